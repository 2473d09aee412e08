/*
 * Drives the date windows with simulated keys and clicks: the two calendars behind SelectDate, the
 * working date dialog, the period picker and the interval calculator. A picker opens over a
 * caller, disables it, and hands its answer to a callback when accepted; cancelling leaves the
 * caller's data alone. The working date, the stored settings and the registry's multi-window block
 * are shared state, so a test sets what it relies on before it opens a window. Expected dates are
 * fixed wherever possible, and the few that follow the computer's clock are compared with today's
 * date.
 */
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "core/ui/askcalcinterval.h"
#include "core/ui/askcurdate.h"
#include "core/ui/askperiod.h"
#include "core/ui/calendar.h"
#include "core/ui/calendarbig.h"
#include "core/ui/datespinbox.h"
#include "core/ui/selectdate.h"
#include "platform/ui/keypadpointfilter.h"
#include "setupwindowsfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using CalendarTest = SetupWindowsTest;

// The key steps form one chain, each starting from the date the last one left, so a changed step
// shifts every expectation after it until the next moveTo().
TEST_F(CalendarTest, TheSmallCalendarMovesByKeysAndAnswersOnEnter)
{
    PickerCaller *caller = openCaller();
    std::optional<DayNumber> taken;
    SelectDate::open(caller, day(2024, 3, 15), [&](DayNumber d) { taken = d; });
    auto *cal = newest<Calendar>();
    ASSERT_NE(cal, nullptr);
    EXPECT_FALSE(caller->isEnabled());
    EXPECT_EQ(cal->windowTitle(), u"Календарь"_s);
    EXPECT_EQ(cal->selectedDate(), day(2024, 3, 15));

    // Alt with Up or Down goes to the first or last day of the quarter: 15 March gives 1 January,
    // then 31 March.
    QTest::keyClick(cal->grid(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(cal->selectedDate(), day(2024, 1, 1));
    QTest::keyClick(cal->grid(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(cal->selectedDate(), day(2024, 3, 31));
    cal->moveTo(day(2024, 3, 15));
    // Shift+Up goes to the Monday of the week; 15 March 2024 is a Friday, so the result is the
    // 11th.
    QTest::keyClick(cal->grid(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(cal->selectedDate(), day(2024, 3, 11));
    QTest::keyClick(cal->grid(), Qt::Key_PageDown);   // April has no 31st: stays the 11th
    EXPECT_EQ(cal->selectedDate(), day(2024, 4, 11));
    // Ctrl turns the month step of PageUp into a year step. After it, keypad minus goes back one
    // day and plain Down goes forward one week, 10 to 17 April.
    QTest::keyClick(cal->grid(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(cal->selectedDate(), day(2023, 4, 11));
    QTest::keyClick(cal->grid(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(cal->selectedDate(), day(2023, 4, 10));
    QTest::keyClick(cal->grid(), Qt::Key_Down);
    EXPECT_EQ(cal->selectedDate(), day(2023, 4, 17));
    QTest::keyClick(cal->grid(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(cal->selectedDate(), day(2023, 12, 31));
    // The month list counts from 0, so December is 11. Both lists must follow a move made by key.
    EXPECT_EQ(cal->monthList()->currentIndex(), 11);
    EXPECT_EQ(cal->yearList()->currentText(), u"2023"_s);

    // A grey day of the next month shows that month with the day selected.
    const CalendarMonth dec(2023, 12);
    // The cell of the 1st plus the 31 days of December is the first cell past the month.
    const int grey = dec.firstCell() + dec.daysInMonth();   // 1 January 2024
    QTest::mouseClick(cal->cellLabel(grey), Qt::LeftButton);
    EXPECT_EQ(cal->shownMonth(), 1);
    EXPECT_EQ(cal->selectedDate(), day(2024, 1, 1));
    // The click redraws the grid for January, so the selected cell is asked for again instead of
    // reusing the old index.
    EXPECT_EQ(cal->cellLabel(cal->selectedCell())->text(), u"1"_s);

    // Moving and clicking only select; the callback runs on Enter and has already run when
    // keyClick() returns.
    EXPECT_FALSE(taken.has_value());
    QTest::keyClick(cal->grid(), Qt::Key_Return);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, day(2024, 1, 1));
    EXPECT_TRUE(caller->isEnabled());
}

TEST_F(CalendarTest, EscapeLeavesTheCallersDateAndTodayIsTheWorkingDate)
{
    SetWorkDate(day(2024, 6, 5));
    PickerCaller *caller = openCaller();
    bool called = false;
    // A date of 0 means the caller has none, and the calendar then starts at the working date.
    SelectDate::open(caller, 0, [&](DayNumber) { called = true; });
    auto *cal = newest<Calendar>();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->selectedDate(), day(2024, 6, 5));
    EXPECT_EQ(cal->todayCell(), cal->selectedCell());
    EXPECT_EQ(cal->cellLabel(cal->todayCell())->frameShape(), QFrame::Panel);
    cal->moveTo(day(2050, 7, 2));
    EXPECT_EQ(cal->shownYear(), 2050);
    // The year list has no entry for 2050, so nothing is selected in it, yet the calendar still
    // shows that year. todayCell() is 0 because the working date lies outside the shown month.
    // Home brings it back.
    EXPECT_EQ(cal->yearList()->currentIndex(), -1);
    EXPECT_EQ(cal->todayCell(), 0);
    QTest::keyClick(cal->grid(), Qt::Key_Home);
    EXPECT_EQ(cal->selectedDate(), day(2024, 6, 5));
    QTest::keyClick(cal->grid(), Qt::Key_Escape);
    EXPECT_FALSE(called);
    EXPECT_TRUE(caller->isEnabled());
}

TEST_F(CalendarTest, TheMenuListsTheCommandsWithTheirKeys)
{
    PickerCaller *caller = openCaller();
    SelectDate::open(caller, day(2024, 3, 15), {});
    auto *cal = newest<Calendar>();
    ASSERT_NE(cal, nullptr);
    // Built without a parent, so the test owns the menu and must delete it.
    std::unique_ptr<QMenu> menu(cal->buildMenu(nullptr));
    QStringList texts;
    // Separators are kept as "-" so that list positions equal action positions; the last command
    // is therefore 19, with the separators counted.
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? u"-"_s : a->text());
    ASSERT_EQ(texts.size(), 20);
    EXPECT_EQ(texts.at(0), u"Выбрать дату\tEnter"_s);
    EXPECT_EQ(texts.at(3), u"-"_s);
    EXPECT_EQ(texts.at(8), u"-"_s);
    EXPECT_EQ(texts.at(11), u"-"_s);
    EXPECT_EQ(texts.at(16), u"Начало квартала\tAlt+PgUp"_s);
    menu->actions().at(19)->trigger();   // "Конец года"
    EXPECT_EQ(cal->selectedDate(), day(2024, 12, 31));
}

TEST_F(CalendarTest, TheBigCalendarWhenTheVariantAsksForIt)
{
    // The variant has to be stored before the picker opens, since it decides which of the two
    // calendars SelectDate shows.
    addVariant(u"Текущая"_s, 1, u"0000000100"_s);
    PickerCaller *caller = openCaller();
    EXPECT_TRUE(SelectDate::usesBigCalendar(caller));
    std::optional<DayNumber> taken;
    SelectDate::open(caller, day(2024, 1, 31), [&](DayNumber d) { taken = d; });
    auto *big = newest<CalendarBig>();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->windowTitle(), u"Изменить дату ?"_s);
    EXPECT_EQ(big->dateLabel()->text(), u"\"31\"  января  2024 г."_s);
    EXPECT_EQ(big->weekDayLabel()->text(), u"Среда"_s);

    // A step into a shorter month or year falls back to its last day: 31 January becomes 29
    // February 2024, and a year down from there becomes 28 February 2023.
    QTest::mouseClick(big->button(u"B2"_s), Qt::LeftButton);   // month up
    EXPECT_EQ(big->date(), day(2024, 2, 29));
    EXPECT_EQ(big->button(u"BMONTH"_s)->text(), u"02"_s);
    QTest::mouseClick(big->button(u"B9"_s), Qt::LeftButton);   // year down
    EXPECT_EQ(big->date(), day(2023, 2, 28));
    // 1 January 2100 can still be reached, but one more day up does not go past it: the date
    // returns to today.
    big->setDate(day(2099, 12, 31));
    QTest::mouseClick(big->button(u"B1"_s), Qt::LeftButton);   // day up
    EXPECT_EQ(big->date(), day(2100, 1, 1));
    QTest::mouseClick(big->button(u"B1"_s), Qt::LeftButton);
    EXPECT_EQ(big->date(), DayNumbers::today());
    big->setDate(day(2024, 1, 15));
    // Stepping down from January must also lower the year.
    QTest::mouseClick(big->button(u"B8"_s), Qt::LeftButton);   // month down
    EXPECT_EQ(big->date(), day(2023, 12, 15));
    QTest::mouseClick(big->button(u"BYEAR"_s), Qt::LeftButton);
    EXPECT_EQ(DayNumbers::toDate(big->date()).year(), QDate::currentDate().year());

    // The year button left a date that depends on the day of the run, so a fixed one is set before
    // the answer is checked.
    big->setDate(day(2023, 3, 31));
    QTest::mouseClick(big->button(u"OK"_s), Qt::LeftButton);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, day(2023, 3, 31));
}

TEST_F(CalendarTest, AskCurDateFixesAndReleasesTheWorkingDate)
{
    Launcher::instance().start(u"AskCurDate"_s);
    auto *ask = newest<AskCurDate>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->windowTitle(), u"Изменение текущей даты работы"_s);
    // This holds only if no working date is fixed when the test begins; the date field stays
    // hidden until the fixed choice is taken.
    EXPECT_TRUE(ask->computerDateRadio()->isChecked());
    EXPECT_TRUE(ask->dateSpin()->isHidden());
    EXPECT_EQ(ask->dateSpin()->maximumDate(), DayNumbers::Max2090);
    // The menu opens it once.
    WindowRegistry::instance().setBlockMulti(true);

    clickCheck(ask->fixedDateRadio());
    EXPECT_FALSE(ask->dateSpin()->isHidden());
    // Emptied first so that the typed characters make up the whole text.
    ask->dateSpin()->editor()->clear();
    // The keypad's decimal key types "." whatever the layout gives.
    QTest::keyClicks(ask->dateSpin(), u"15"_s);
    QTest::keyClick(ask->dateSpin(), Qt::Key_Comma, Qt::KeypadModifier);
    QTest::keyClicks(ask->dateSpin(), u"03"_s);
    QTest::keyClick(ask->dateSpin(), Qt::Key_Comma, Qt::KeypadModifier);
    QTest::keyClicks(ask->dateSpin(), u"2024"_s);
    EXPECT_EQ(ask->dateSpin()->editor()->text(), u"15.03.2024"_s);
    QTest::mouseClick(ask->okButton(), Qt::LeftButton);
    EXPECT_EQ(GetWorkDate(), day(2024, 3, 15));

    // Opened again: the fixed date is shown; a date past 2090 stops at 01.01.2090.
    Launcher::instance().start(u"AskCurDate"_s);
    // OK closed the earlier window, so the pointer must be fetched again after each start.
    ask = newest<AskCurDate>();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->fixedDateRadio()->isChecked());
    EXPECT_EQ(ask->dateSpin()->date(), day(2024, 3, 15));
    // The text is set without Enter or a focus change, so OK itself has to read and limit what is
    // in the editor.
    ask->dateSpin()->editor()->setText(u"05.09.2211"_s);
    QTest::mouseClick(ask->okButton(), Qt::LeftButton);
    EXPECT_EQ(GetWorkDate(), DayNumbers::Max2090);

    // Today's date fixed follows the computer's date.
    Launcher::instance().start(u"AskCurDate"_s);
    ask = newest<AskCurDate>();
    ASSERT_NE(ask, nullptr);
    ask->dateSpin()->setDate(DayNumbers::today());
    QTest::mouseClick(ask->okButton(), Qt::LeftButton);
    EXPECT_EQ(GetWorkDate(), DayNumbers::today());
    SetWorkDate(day(2024, 3, 15));
    // Zero releases the fixed date, and GetWorkDate() follows the computer's date again.
    SetWorkDate(0);
    EXPECT_EQ(GetWorkDate(), DayNumbers::today());
}

// Two levels are open here: Enter in the calendar changes only the dialog's field, 15 to 16 March,
// and Cancel in the dialog then leaves the working date as it was.
TEST_F(CalendarTest, AskCurDateTakesADateFromTheCalendar)
{
    SetWorkDate(day(2024, 3, 15));
    Launcher::instance().start(u"AskCurDate"_s);
    auto *ask = newest<AskCurDate>();
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->calendarButton(), Qt::LeftButton);
    auto *cal = newest<Calendar>();
    ASSERT_NE(cal, nullptr);
    QTest::keyClick(cal->grid(), Qt::Key_Right);
    QTest::keyClick(cal->grid(), Qt::Key_Enter);
    EXPECT_EQ(ask->dateSpin()->date(), day(2024, 3, 16));
    QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(GetWorkDate(), day(2024, 3, 15));
}

TEST_F(CalendarTest, AskPeriodRestoresItsChoiceAndAnswersThePeriod)
{
    SetWorkDate(day(2025, 8, 19));
    // Stored before the window opens, because it restores its choice from them: setting 1 is the
    // period kind, 2 the month and 4 the year. Kind 6 with month 2 and year 2024 gives 1 to 29
    // February.
    Setting<int>{u"AskPeriod1_Orlam"_s, 0}.setValue(6);
    Setting<int>{u"AskPeriod2_Orlam"_s, 0}.setValue(2);
    Setting<int>{u"AskPeriod4_Orlam"_s, 0}.setValue(2024);
    PickerCaller *caller = openCaller();
    std::optional<std::pair<DayNumber, DayNumber>> answer;
    caller->callProcedure(u"AskPeriod"_s, Request::Select, std::pair<DayNumber, DayNumber>(0, 0),
                          [&](const ProcedureResult &r) {
                              // The value is cast only for a completed answer; with any other
                              // response the optional stays empty and the later assertion fails.
                              if (r.response == Response::Completed)
                                  answer = std::any_cast<std::pair<DayNumber, DayNumber>>(r.value);
                          });
    auto *ask = newest<AskPeriod>();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->kindRadio(6)->isChecked());
    EXPECT_FALSE(ask->monthList()->isHidden());
    EXPECT_TRUE(ask->quarterList()->isHidden());
    EXPECT_EQ(ask->windowTitle(), u"Выбрать период с 01.02.2024 г. по 29.02.2024 г. ?"_s);
    EXPECT_EQ(ask->daysText()->text(), u"Кол-во дней: 29"_s);
    EXPECT_EQ(ask->kindRadio(1)->text(), u"&1. Сегодня 19.08.2025 г."_s);

    clickCheck(ask->kindRadio(7));
    EXPECT_TRUE(ask->monthList()->isHidden());
    EXPECT_FALSE(ask->quarterList()->isHidden());
    // The list counts from 0 and the stored setting from 1, so index 3 is the fourth quarter and
    // is saved as 4. Down on the year takes 2024 to 2023.
    ask->quarterList()->setCurrentIndex(3);
    QTest::keyClick(ask->yearSpin(), Qt::Key_Down);
    EXPECT_EQ(ask->windowTitle(), u"Выбрать период с 01.10.2023 г. по 31.12.2023 г. ?"_s);
    QTest::mouseClick(ask->okButton(), Qt::LeftButton);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->first, day(2023, 10, 1));
    EXPECT_EQ(answer->second, day(2023, 12, 31));
    EXPECT_EQ(Setting<QString>(u"AskPeriod1_Orlam"_s, {}).value(), u"7"_s);
    EXPECT_EQ(Setting<QString>(u"AskPeriod3_Orlam"_s, {}).value(), u"4"_s);
    EXPECT_EQ(Setting<QString>(u"AskPeriod4_Orlam"_s, {}).value(), u"2023"_s);
}

// With no stored kind the first one is checked, whatever period the caller passes. The setting
// must be absent at the start, or the last check could not show that Cancel saved nothing.
TEST_F(CalendarTest, AskPeriodCancelChangesNothing)
{
    PickerCaller *caller = openCaller();
    int response = 0;
    caller->callProcedure(u"AskPeriod"_s, Request::Select, std::pair<DayNumber, DayNumber>(5, 6),
                          [&](const ProcedureResult &r) { response = r.response; });
    auto *ask = newest<AskPeriod>();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->kindRadio(1)->isChecked());
    clickCheck(ask->kindRadio(8));
    QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(response, Response::Cancelled);
    EXPECT_FALSE(Setting<int>(u"AskPeriod1_Orlam"_s, 0).exists());
}

TEST_F(CalendarTest, AskCalcIntervalCountsAndKeepsTheStartBeforeTheEnd)
{
    const WindowProcedure *w = Launcher::instance().start(
        u"AskCalcInterval"_s, {QString::number(day(2024, 1, 1)), QString::number(day(2024, 1, 31))});
    auto *calc = newest<AskCalcInterval>();
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(w, calc);
    EXPECT_EQ(calc->totalText()->text(), u"Кол-во дней в периоде: 31"_s);
    // Both ends count, so January 2024 has 31 days: four weeks plus Monday to Wednesday. Those
    // three weekdays occur 5 times, the others 4. Five-day work is 3 × 5 + 2 × 4 = 23; adding the
    // 4 Saturdays gives 27 for six days.
    EXPECT_EQ(calc->weekdayCount(1)->text(), u"5"_s);
    EXPECT_EQ(calc->weekdayCount(4)->text(), u"4"_s);
    EXPECT_EQ(calc->fiveDayWork()->text(), u"23"_s);
    EXPECT_EQ(calc->fiveDayRest()->text(), u"8"_s);
    EXPECT_EQ(calc->sixDayWork()->text(), u"27"_s);
    EXPECT_EQ(calc->sixDayRest()->text(), u"4"_s);
    EXPECT_TRUE(calc->button(u"BPERIOD"_s)->isHidden());

    // An end typed before the start becomes the start.
    calc->endSpin()->setFocus();
    calc->endSpin()->editor()->setText(u"01.12.2023"_s);
    QTest::keyClick(calc->endSpin(), Qt::Key_Return);
    // Only the end moves. The period shrinks to its start, Monday 1 January, which leaves a single
    // day and a single Monday.
    EXPECT_EQ(calc->endSpin()->date(), day(2024, 1, 1));
    EXPECT_EQ(calc->totalText()->text(), u"Кол-во дней в периоде: 1"_s);
    EXPECT_EQ(calc->weekdayCount(1)->text(), u"1"_s);

    // A second calculator with a period given may open beside it.
    EXPECT_NE(Launcher::instance().start(u"AskCalcInterval"_s, {u"1"_s, u"2"_s}), nullptr);
}

TEST_F(CalendarTest, AskCalcIntervalFromTheMenuShowsTheLastWeekAndAsksForAPeriod)
{
    SetWorkDate(day(2024, 1, 7));   // a Sunday
    WindowRegistry::instance().setBlockMulti(true);
    // Empty parameters stand for no period: the calculator takes the seven days ending on the
    // working date, here 7 - 6 = 1 January, so each weekday occurs once.
    Launcher::instance().start(u"AskCalcInterval"_s, {QString(), QString()});
    auto *calc = newest<AskCalcInterval>();
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->startSpin()->date(), day(2024, 1, 1));
    EXPECT_EQ(calc->counts().weekdays, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(Launcher::instance().start(u"AskCalcInterval"_s, {QString(), QString()}), nullptr);

    // The stored kind differs from the one clicked below, so the answer comes from the click and
    // not from the restored choice. The multi-window block stops a second calculator but not the
    // period picker opened over the first.
    Setting<int>{u"AskPeriod1_Orlam"_s, 0}.setValue(3);
    QTest::mouseClick(calc->button(u"BPERIOD"_s), Qt::LeftButton);
    auto *ask = newest<AskPeriod>();
    ASSERT_NE(ask, nullptr);
    EXPECT_FALSE(calc->isEnabled());
    clickCheck(ask->kindRadio(2));
    QTest::mouseClick(ask->okButton(), Qt::LeftButton);
    EXPECT_TRUE(calc->isEnabled());
    EXPECT_EQ(calc->startSpin()->date(), day(2024, 1, 1));
    EXPECT_EQ(calc->endSpin()->date(), day(2024, 1, 7));
    EXPECT_EQ(calc->counts().total, 7);
}

TEST_F(CalendarTest, TheKeypadFilterLeavesOtherKeysAlone)
{
    QLineEdit edit;
    KeypadPointFilter::install(&edit);
    // Installing twice must leave one filter, so callers need not track whether a field already
    // has it.
    KeypadPointFilter::install(&edit);
    EXPECT_EQ(edit.findChildren<KeypadPointFilter *>().size(), 1);
    QTest::keyClick(&edit, Qt::Key_Comma);                       // the main keyboard's comma
    QTest::keyClick(&edit, Qt::Key_Comma, Qt::KeypadModifier);    // the keypad's decimal key
    QTest::keyClick(&edit, Qt::Key_5, Qt::KeypadModifier);
    // Only the middle key is changed: the plain comma stays, the keypad comma becomes a point, and
    // the keypad digit passes through.
    EXPECT_EQ(edit.text(), u",.5"_s);
}

} // namespace
