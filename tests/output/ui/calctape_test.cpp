/*
 * Checks the calculator with a paper tape: which calculator a stored option selects, what
 * keyboard, buttons and clipboard do to the display, what the caller receives, and how the tape
 * looks on screen and on paper. Windows are opened by name through the launcher, and their
 * completion callback leaves response and value in the fixture, which the tests read after
 * processing events. The data folder is a temporary directory for each test, so option rows
 * written by one test do not reach the next.
 */
#include "output/ui/calctape.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/brwmem.h"
#include "core/datadictionary.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "output/ui/calcbig.h"
#include "output/ui/calctapeprint.h"
#include "output/ui/outputprocedures.h"
#include "platform/database.h"
#include "platform/protectedfile.h"
#include "platform/settings.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/qtprinters.h"
#include "tests/support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CalcTapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Has to come before a table is opened, so that the tables are created in the temporary
        // directory.
        DataDictionary::setDataFolder(m_dir.path());
        resetWindows();
        // The tape switch outlives a window. Removing it lets each test start with the tape
        // hidden.
        Setting<int>{u"_CalcType2_"_s, 0}.remove();
        registerOutputProcedures();
    }
    // The order matters: windows that may use the tables close first, then the files and the
    // shared database are released, and the folder setting is reset last. The temporary directory
    // itself goes later, with the fixture object.
    void TearDown() override
    {
        closeAllWindows();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }

    WindowProcedure *open(const QString &name, const QStringList &params)
    {
        ProcedureCall c;
        c.name = name;
        c.params = params;
        c.completion = [this](const ProcedureResult &r) {
            m_response = r.response;
            if (const double *v = std::any_cast<double>(&r.value))
                m_value = *v;
        };
        return Launcher::instance().call(std::move(c));
    }
    // Gives null when the launcher opened nothing or opened the other calculator, hence the
    // ASSERT_NE after the calls.
    CalcTape *openTape(const QString &value) { return qobject_cast<CalcTape *>(open(u"RunCalculator"_s, {value})); }

    void key(QWidget *w, Qt::Key k, const QString &text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Click sends a press and then a release to the widget directly, so the window does not
        // need the keyboard focus.
        QTest::sendKeyEvent(QTest::Click, w, k, text, mods);
    }

    QTemporaryDir m_dir;
    int m_response = 0;
    double m_value = -1;
};

TEST_F(CalcTapeTest, TheSettingVariantChoosesTheCalculator)
{
    struct Case { const char *name; QString sota; bool big; };
    // The eighth character of the option string decides. In 0000000100 it is 1 and the big
    // calculator opens; 1111111011 has ones everywhere but in the two zero places, the eighth
    // among them... and opens the tape, as does a 2 in that place.
    const Case cases[] = {
        {"no variant", QString(), false},
        {"8th option 1", u"0000000100"_s, true},
        {"8th option 0", u"1111111011"_s, false},
        {"8th option 2", u"0000000200"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A null string writes no row, which covers the empty table. That case has to stay first,
        // because the rows of the later ones remain until the next clear.
        if (!c.sota.isNull()) {
            TableManagers tables;
            auto t = tables.table<::SetUp>();
            ASSERT_TRUE(t.ok());
            // Leaves the row inserted below as the only one, so the previous case cannot decide
            // the result.
            ASSERT_TRUE(t.value()->clear().ok());
            ::SetUp s;
            s.AUTOX = 1;
            s.CURRENTX = 1;
            s.SOTA = c.sota;
            ASSERT_TRUE(t.value()->insert(s).ok());
        }
        WindowProcedure *w = open(u"RunCalculator"_s, {u"125.50"_s});
        ASSERT_NE(w, nullptr);
        if (c.big) {
            auto *big = qobject_cast<CalcBig *>(w);
            ASSERT_NE(big, nullptr);
            // The big calculator is compared as a number and the tape calculator as text, since
            // the tape must show 125.50 exactly as it was handed in.
            EXPECT_DOUBLE_EQ(CalcBigEngine::valueOf(big->engine().field(CalcBigEngine::Total)), 125.5);
        } else {
            auto *tape = qobject_cast<CalcTape *>(w);
            ASSERT_NE(tape, nullptr);
            EXPECT_EQ(tape->engine().display(), u"125.50"_s);
        }
        w->close();
        // Gives an answer that comes through the event loop the chance to arrive before it is
        // checked.
        QApplication::processEvents();
        EXPECT_EQ(m_response, Response::Cancelled);
        EXPECT_DOUBLE_EQ(m_value, 125.5);
    }
    WindowProcedure *menu = open(u"Menu_Calculator"_s, {});
    ASSERT_NE(menu, nullptr);
    auto *free = qobject_cast<CalcTape *>(menu);   // the last variant asks for the tape
    ASSERT_NE(free, nullptr);
    // No starting value is passed from the menu, so the display begins at 0.
    EXPECT_EQ(free->engine().display(), u"0"_s);
    EXPECT_TRUE(free->isEnabled());
    menu->close();
}

TEST_F(CalcTapeTest, KeysOfTheKeyboardAnswerTheCaller)
{
    CalcTape *calc = openTape(u"1500"_s);
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->displayLabel()->text(), u"1500"_s);
    // The first digit replaces the 1500 instead of extending it. The asterisk then closes 5 + 3 as
    // 8, which is the base for the percent.
    key(calc, Qt::Key_5, u"5"_s);
    key(calc, Qt::Key_Plus, u"+"_s, Qt::ShiftModifier);
    key(calc, Qt::Key_3, u"3"_s, Qt::KeypadModifier);
    key(calc, Qt::Key_Asterisk, u"*"_s, Qt::ShiftModifier);
    key(calc, Qt::Key_2, u"2"_s);
    key(calc, Qt::Key_Percent, u"%"_s, Qt::ShiftModifier);   // 8 * 2 % = 0.16
    EXPECT_EQ(calc->displayLabel()->text(), u"0.16"_s);
    key(calc, Qt::Key_C, u"c"_s);   // the letter clears the entry
    EXPECT_EQ(calc->displayLabel()->text(), u"0"_s);
    key(calc, Qt::Key_7, u"7"_s);
    // Control with Return answers with the number on display, here the 7 typed after clearing, and
    // not with an earlier result.
    key(calc, Qt::Key_Return, {}, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(m_response, Response::Completed);
    EXPECT_DOUBLE_EQ(m_value, 7.0);
}

TEST_F(CalcTapeTest, CancelAndEscapeGiveBackTheValueHandedIn)
{
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_End}) {
        SCOPED_TRACE(int(k));
        // Cleared so that the second key does not start with the response left by the first.
        m_response = 0;
        // The group space is accepted: the text 1 500.00 comes back as the number 1500, and the 2
        // typed meanwhile is dropped.
        CalcTape *calc = openTape(u"1 500.00"_s);
        ASSERT_NE(calc, nullptr);
        calc->button(CalcTape::Key::Digit2)->click();
        EXPECT_EQ(calc->displayLabel()->text(), u"2"_s);
        key(calc, k);
        QApplication::processEvents();
        EXPECT_EQ(m_response, Response::Cancelled);
        EXPECT_DOUBLE_EQ(m_value, 1500.0);
    }
}

TEST_F(CalcTapeTest, TheTapeSwitchIsRememberedAndSizesTheWindow)
{
    Setting<QString>{u"_CalcType2_"_s, {}}.setValue(u"широко"_s);   // unreadable: narrow
    CalcTape *calc = openTape(u"0"_s);
    ASSERT_NE(calc, nullptr);
    const int narrow = calc->width();
    EXPECT_FALSE(calc->engine().tapeShown());
    key(calc, Qt::Key_T, u"T"_s, Qt::ShiftModifier);
    EXPECT_TRUE(calc->engine().tapeShown());
    // Compares with one and a half times the narrow width, so the check holds whatever the exact
    // pixel sizes are.
    EXPECT_GT(calc->width(), narrow * 3 / 2);
    EXPECT_TRUE(calc->tapeList()->geometry().right() < calc->width());
    calc->close();
    QApplication::processEvents();
    // The switch is stored as 1 under the same key, replacing the text written above.
    EXPECT_EQ(Setting<int>(u"_CalcType2_"_s, 0).value(), 1);

    // No key is pressed for the tape this time: the stored switch alone has to open the window
    // wide.
    CalcTape *again = openTape(u"0"_s);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->engine().tapeShown());
    EXPECT_GT(again->width(), narrow * 3 / 2);
    for (CalcTape::Key k : {CalcTape::Key::Digit2, CalcTape::Key::Add, CalcTape::Key::Digit3, CalcTape::Key::Equals})
        again->button(k)->click();
    // Column 0 takes the sign and column 1 the number. For 2 + 3 = the plus is therefore in row 1
    // and the sum 5 in row 3.
    ASSERT_EQ(again->tapeList()->rowCount(), 5);
    EXPECT_EQ(again->tapeList()->item(1, 0)->text(), u"+"_s);
    EXPECT_EQ(again->tapeList()->item(3, 1)->text(), u"5"_s);
    again->clearTapeButton()->click();
    EXPECT_EQ(again->tapeList()->rowCount(), 0);
}

TEST_F(CalcTapeTest, ClipboardCopiesTheDisplayAndPastesNumbersOnly)
{
    CalcTape *calc = openTape(u"42.5"_s);
    ASSERT_NE(calc, nullptr);
    key(calc, Qt::Key_C, u"c"_s, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"42.5"_s);
    QApplication::clipboard()->setText(u"не число"_s);
    // Text that is not a number leaves the display as it was.
    key(calc, Qt::Key_V, u"v"_s, Qt::ControlModifier);
    EXPECT_EQ(calc->displayLabel()->text(), u"42.5"_s);
    // Surrounding spaces are dropped and the decimal comma becomes a point, so this pastes as
    // 17.25.
    QApplication::clipboard()->setText(u" 17,25 "_s);
    key(calc, Qt::Key_V, u"v"_s, Qt::ControlModifier);
    EXPECT_EQ(calc->displayLabel()->text(), u"17.25"_s);
}

TEST_F(CalcTapeTest, EveryButtonShowsItsCaptionOrPicture)
{
    CalcTape *calc = openTape(u"0"_s);
    ASSERT_NE(calc, nullptr);
    QList<QPushButton *> buttons = calc->findChildren<QPushButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QPushButton *b : buttons) {
        SCOPED_TRACE(b->toolTip().toStdString());
        // A caption or a picture is enough, but the tooltip below is required in both cases.
        EXPECT_FALSE(b->text().isEmpty() && b->icon().isNull());
        EXPECT_FALSE(b->toolTip().isEmpty());
        // Measured with the button's own font. A button with just a picture has a text width of 0
        // and passes.
        const int textWidth = QFontMetrics(b->font()).horizontalAdvance(b->text());
        EXPECT_LE(textWidth, b->width());
    }
}

TEST_F(CalcTapeTest, TheTapeIsPrintedAsItsLines)
{
    CalcTapeEngine e;
    // 10 % is taken of the 200 before it, so 20 is added and the total is 220. The 7 that follows
    // starts a new calculation, 7 * 3 = 21.
    e.pressAll(u"2 0 0 + 1 0 % 7 * 3 ="_s);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(u"tape.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(CalcTapePrint::isUsable(printer));
    QPrinter nameless(QPrinter::HighResolution);
    nameless.setOutputFormat(QPrinter::PdfFormat);
    EXPECT_FALSE(CalcTapePrint::isUsable(nameless));   // a file printer without a file
    const Result<void> done = CalcTapePrint::print(printer, e.tape());
    ASSERT_TRUE(done.ok()) << done.error().text.toStdString();

    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    // Also fails when pdftotext is not installed, because a process that did not start cannot
    // finish.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The layout mode pads columns with spaces. Collapsing them and dropping blank lines leaves
    // text that does not depend on print positions.
    QStringList words;
    for (const QString &l : lines)
        if (!l.simplified().isEmpty())
            words.append(l.simplified());
    ASSERT_FALSE(words.isEmpty());
    EXPECT_EQ(words.first(), u"Лента калькулятора"_s);
    const QStringList expected{u"200"_s, u"+ % 10"_s, u"+ 20"_s, QString(26, u'-'), u"= 220"_s,
                               u"7"_s, u"* 3"_s, QString(26, u'-'), u"= 21"_s};
    // The heading was checked above, so the comparison starts at the second line.
    EXPECT_EQ(words.mid(1), expected);
}

} // namespace
