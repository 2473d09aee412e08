#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/brwmem.h"
#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/ui/askreport.h"
#include "platform/database.h"
#include "platform/protectedfile.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowprocedure.h"

using namespace Qt::StringLiterals;

namespace {

// A picker that keeps what it was given and answers when the test says.
class FakePicker final : public WindowProcedure
{
public:
    explicit FakePicker(const ProcedureCall &call) : WindowProcedure(call)
    {
        setGuard(Guard::Register);
        setPresentation(Presentation::TopLevel);
    }

protected:
    bool setUp() override { return true; }
};

// A plain window the dialog opens over.
class HostWindow final : public WindowProcedure
{
public:
    explicit HostWindow(const ProcedureCall &call) : WindowProcedure(call)
    {
        setGuard(Guard::Register);
        setPresentation(Presentation::TopLevel);
    }

protected:
    bool setUp() override { return true; }
};

DayNumber day(int y, int m, int d)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

class AskReportPickers : public ::testing::Test
{
protected:
    void SetUp() override { Launcher::instance().reset(); }
    void TearDown() override
    {
        QApplication::processEvents();
        Launcher::instance().reset();
    }
    void registerPicker(const QString &name)
    {
        Launcher::instance().registerProcedure(name, [this](const ProcedureCall &c) {
            auto *picker = new FakePicker(c);
            picked = picker;
            payload = c.payload;
            return picker;
        });
    }
    AskReport *openDialog()
    {
        ::SetUp variant;
        return AskReport::ask(m_eset, variant, u"Отчет за период"_s, true, day(2024, 3, 1), day(2024, 3, 31), nullptr,
                              [this](int r, DayNumber s, DayNumber e) {
                                  result = r;
                                  start = s;
                                  end = e;
                              });
    }

    ReportOutputSettings m_eset;
    QPointer<FakePicker> picked;
    std::any payload;
    int result = -1;
    DayNumber start = 0;
    DayNumber end = 0;
};

// Without the pickers the period button is off and the date fields keep
// their own popup calendar.
TEST_F(AskReportPickers, WithoutPickersThePeriodButtonIsOff)
{
    AskReport *dialog = openDialog();
    EXPECT_FALSE(dialog->periodButton()->isEnabled());
    EXPECT_TRUE(dialog->startCalendarButton()->isHidden());
    EXPECT_TRUE(dialog->endCalendarButton()->isHidden());
    EXPECT_TRUE(dialog->startField()->calendarPopup());
    dialog->reject();
    QApplication::processEvents();
    EXPECT_EQ(result, 1);
}

// "Выбор периода" hands the period to AskPeriod and takes the chosen one;
// the picker sits over the dialog (which is modal for its window) and the
// dialog waits for it.
TEST_F(AskReportPickers, PeriodButtonAsksAskPeriod)
{
    registerPicker(u"AskPeriod"_s);
    AskReport *dialog = openDialog();
    ASSERT_TRUE(dialog->periodButton()->isEnabled());
    dialog->periodButton()->click();
    ASSERT_TRUE(picked);
    const auto *given = std::any_cast<std::pair<DayNumber, DayNumber>>(&payload);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->first, day(2024, 3, 1));
    EXPECT_EQ(given->second, day(2024, 3, 31));
    EXPECT_EQ(picked->parentWidget(), dialog);
    EXPECT_EQ(dialog->picker(), picked.data());
    EXPECT_FALSE(dialog->periodButton()->isEnabled());
    // OK is held back while the picker is open.
    dialog->accept();
    EXPECT_EQ(result, -1);

    picked->finish(Response::Completed, std::pair<DayNumber, DayNumber>(day(2024, 1, 1), day(2024, 3, 31)));
    QApplication::processEvents();
    EXPECT_EQ(dialog->picker(), nullptr);
    EXPECT_TRUE(dialog->periodButton()->isEnabled());
    EXPECT_EQ(dialog->startField()->date(), QDate(2024, 1, 1));

    // A cancelled picker leaves the period as it was.
    dialog->periodButton()->click();
    ASSERT_TRUE(picked);
    picked->finish(Response::Cancelled, std::pair<DayNumber, DayNumber>(day(2020, 1, 1), day(2020, 1, 31)));
    QApplication::processEvents();
    dialog->accept();
    QApplication::processEvents();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(start, day(2024, 1, 1));
    EXPECT_EQ(end, day(2024, 3, 31));
}

// The calendar buttons ask SelectDate for one date each; a start chosen
// after the end goes back to the end, an end before the start to the start.
TEST_F(AskReportPickers, CalendarButtonsAskSelectDate)
{
    registerPicker(u"SelectDate"_s);
    AskReport *dialog = openDialog();
    EXPECT_FALSE(dialog->startCalendarButton()->isHidden());
    EXPECT_FALSE(dialog->startField()->calendarPopup());

    struct Case
    {
        bool startButton;
        DayNumber given;
        DayNumber answer;
        QDate start, end;
    };
    const Case cases[] = {
        {true, day(2024, 3, 1), day(2024, 2, 10), QDate(2024, 2, 10), QDate(2024, 3, 31)},
        {false, day(2024, 3, 31), day(2024, 4, 30), QDate(2024, 2, 10), QDate(2024, 4, 30)},
        {true, day(2024, 2, 10), day(2024, 5, 15), QDate(2024, 4, 30), QDate(2024, 4, 30)},
        {false, day(2024, 4, 30), day(2024, 1, 1), QDate(2024, 4, 30), QDate(2024, 4, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DayNumbers::toDate(c.answer).toString(u"dd.MM.yyyy"_s).toStdString());
        (c.startButton ? dialog->startCalendarButton() : dialog->endCalendarButton())->click();
        ASSERT_TRUE(picked);
        const auto *given = std::any_cast<DayNumber>(&payload);
        ASSERT_NE(given, nullptr);
        EXPECT_EQ(*given, c.given);
        picked->finish(Response::Completed, c.answer);
        QApplication::processEvents();
        EXPECT_EQ(dialog->startField()->date(), c.start);
        EXPECT_EQ(dialog->endField()->date(), c.end);
    }
    // Closing the dialog closes a picker still open over it.
    dialog->startCalendarButton()->click();
    ASSERT_TRUE(picked);
    QPointer<FakePicker> open = picked;
    dialog->reject();
    QApplication::processEvents();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(open.isNull() || !open->isOpened());
}

// Without a setting variant from its caller the dialog loads the current
// one through the resources of the window it opens over.
TEST(AskReportSetUp, LoadsTheCurrentVariantThroughTheWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataDictionary::setDataFolder(dir.path());
    WindowProcedure::setResourcesFactory(&CoreWindowResources::create);
    {
        TableManagers tables;
        ::SetUp other;
        other.SOTA = u"0000000000"_s;
        ::SetUp current;
        current.SOTA = u"0010002000"_s;
        current.TYPECOPY = 1;
        current.CURRENTX = 1;
        ASSERT_TRUE(tables.table<::SetUp>().value()->insert(other).ok());
        ASSERT_TRUE(tables.table<::SetUp>().value()->insert(current).ok());
        tables.closeAll();
    }

    ProcedureCall call;
    call.name = u"HostWindow"_s;
    QPointer<HostWindow> host = new HostWindow(call);
    ASSERT_TRUE(host->open());
    ReportOutputSettings eset;
    AskReport *dialog = AskReport::ask(eset, u"Отчет"_s, false, 0, 0, host, {});
    EXPECT_EQ(dialog->model().setUp().SOTA, u"0010002000"_s);
    EXPECT_EQ(dialog->model().setUp().TYPECOPY, 1);
    // Its line thickness digit reached ESET when the dialog opened.
    EXPECT_EQ(eset.LINEW, 2);
    // A variant the caller passes is used as it is.
    ::SetUp given;
    given.SOTA = u"0000009000"_s;
    AskReport passed(eset, given, u"Отчет"_s, false, 0, 0);
    EXPECT_EQ(passed.model().setUp().SOTA, u"0000009000"_s);
    // No window procedure: a cleared variant.
    EXPECT_EQ(AskReport::currentSetUp(nullptr).SOTA, QString());
    dialog->reject();
    host->close();
    QApplication::processEvents();

    WindowProcedure::setResourcesFactory({});
    ProtectedFile::closeAll();
    Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
    DataDictionary::setDataFolder({});
}

} // namespace
