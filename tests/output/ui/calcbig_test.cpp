/*
 * Drives the big calculator window through the launcher and checks what its caller gets back. A
 * test opens the window with a parameter list, presses keys by their captions and, where it
 * expects an answer, processes events before reading the response and value that the completion
 * callback left in the fixture.
 */
#include "output/ui/calcbig.h"
#include "output/ui/outputprocedures.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/windowreset.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class CalcBigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetWindows();
        registerOutputProcedures();
    }
    void TearDown() override
    {
        closeAllWindows();
    }

    CalcBig *open(const QStringList &params)
    {
        ProcedureCall c;
        c.name = u"CalcBig"_s;
        c.params = params;
        c.completion = [this](const ProcedureResult &r) {
            m_response = r.response;
            // The pointer form of any_cast gives null instead of throwing when the answer holds no
            // double, and m_value then keeps what it had.
            if (const double *v = std::any_cast<double>(&r.value))
                m_value = *v;
        };
        return qobject_cast<CalcBig *>(Launcher::instance().call(std::move(c)));
    }

    int m_response = 0;
    // No test expects -1, so an answer that never arrived fails the comparison.
    double m_value = -1;
};

TEST_F(CalcBigTest, AnswersTheTotalOnOk)
{
    // The fifth parameter is the starting value: 9, then + and 3, must answer 12 on OK without a
    // press of equals.
    CalcBig *calc = open({QString(), QString(), QString(), u"Высота"_s, u"9"_s, u"0"_s, u"0"_s});
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->windowTitle(), u"Калькулятор"_s);
    calc->press(u"+"_s);
    calc->press(u"3"_s);
    EXPECT_EQ(calc->shownText(3), u"3"_s);
    calc->press(u"OK"_s);
    QApplication::processEvents();
    EXPECT_EQ(m_response, Response::Completed);
    EXPECT_DOUBLE_EQ(m_value, 12.0);
}

TEST_F(CalcBigTest, ClosingOtherwiseAnswersTheInitialValue)
{
    CalcBig *calc = open({u"Сумма платежа"_s, QString(), QString(), QString(), u"125.50"_s});
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->windowTitle(), u"Сумма платежа"_s);
    calc->press(u"7"_s);
    calc->close();
    QApplication::processEvents();
    EXPECT_EQ(m_response, Response::Cancelled);
    EXPECT_DOUBLE_EQ(m_value, 125.5);
}

TEST_F(CalcBigTest, PasswordCaptionHidesTheDigits)
{
    CalcBig *calc = open({QString(), QString(), QString(), u"Пароль на вход"_s, u"0"_s});
    ASSERT_NE(calc, nullptr);
    calc->press(u"4"_s);
    calc->press(u"2"_s);
    // The engine keeps the typed digits in field 3; the caption masks just the shown text.
    EXPECT_EQ(calc->engine().field(3), u"42"_s);
    EXPECT_NE(calc->shownText(3), u"42"_s);
}

} // namespace
