/*
 * Shows one month as a grid of day cells and lets the user pick a date by key, mouse, button, list
 * or menu. Buttons, menu entries and keys become commands for runCommand(), which works out a new
 * date from the selected one and passes it to moveTo(); that stores the day and has showMonth()
 * redraw the lists and cells. The selection is kept as year, month and day, and the date is
 * rebuilt from them on demand. The widgets are created in setUp(), so drawing has to wait for it.
 * The window ends through finish(), with the date or as cancelled.
 */
#include "core/ui/calendar.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// These bounds limit the year list, not the calendar: keys and menu commands can move past them.
// The list index is the year less FirstYear, so 2009 is index 19 of 51 entries.
constexpr int FirstYear = 1990;
constexpr int LastYear = 2040;

// Commands travel as plain int. None is negative, which leaves -1 free for a separator in
// menuCommands() and for "no command" in keyPressEvent().
enum Command {
    Take, Close, Today, PrevMonth, NextMonth, PrevYear, NextYear, PrevWeek, NextWeek,
    WeekStart, WeekEnd, MonthStart, MonthEnd, QuarterStart, QuarterEnd, YearStart, YearEnd,
};

// The menu's entries by command; -1 stands for a separator.
const QList<int> &menuCommands()
{
    // Must match Calendar::menuItems() in length and order, because buildMenu() pairs the two
    // lists by index. Index 4 is PrevMonth here and the PgUp entry there; an entry added to one
    // list alone would put the later commands under the wrong texts.
    static const QList<int> commands{
        Take, Close, Today, -1, PrevMonth, NextMonth, PrevYear, NextYear, -1, PrevWeek, NextWeek, -1,
        WeekStart, WeekEnd, MonthStart, MonthEnd, QuarterStart, QuarterEnd, YearStart, YearEnd,
    };
    return commands;
}

} // namespace

Calendar::Calendar(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    setHighlightsFocus(true);
    m_caller = call.caller;
    // The pointer form of any_cast gives null on another payload type instead of throwing, so
    // m_start then stays 0 and setUp() falls back to the working date.
    if (const auto *date = std::any_cast<DayNumber>(&call.payload))
        m_start = *date;
    // Where the caller's focus is now: it moves once the caller is disabled.
    if (m_caller) {
        // Both rectangles are kept in global coordinates because this is a top-level window, and
        // place() compares them with its own position.
        m_callerRect = QRect(m_caller->mapToGlobal(QPoint(0, 0)), m_caller->size());
        if (QWidget *focus = m_caller->focusWidget())
            m_anchor = QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size());
    }
}

const QList<std::pair<QString, QString>> &Calendar::menuItems()
{
    // The second text of a pair is for display only. The keys themselves are handled in
    // keyPressEvent(), so a changed shortcut has to be changed in both places.
    static const QList<std::pair<QString, QString>> items{
        {u"Выбрать дату"_s, u"Enter"_s},
        {u"Закрыть"_s, u"Esc"_s},
        {u"Сегодня"_s, u"Home"_s},
        {{}, {}},
        {u"Предыдущий месяц"_s, u"PgUp"_s},
        {u"Следующий месяц"_s, u"PgDn"_s},
        {u"Предыдущий год"_s, u"Ctrl+PgUp"_s},
        {u"Следующий год"_s, u"Ctrl+PgDn"_s},
        {{}, {}},
        {u"Предыдущяя неделя"_s, u"Up"_s},
        {u"Следующяя неделя"_s, u"Down"_s},
        {{}, {}},
        {u"Начало недели"_s, u"Shift+Up"_s},
        {u"Конец недели"_s, u"Shift+Down"_s},
        {u"Начало месяца"_s, u"Shift+PgUp"_s},
        {u"Конец месяца"_s, u"Shift+PgDn"_s},
        {u"Начало квартала"_s, u"Alt+PgUp"_s},
        {u"Конец квартала"_s, u"Alt+PgDn"_s},
        {u"Начало года"_s, u"Shift+Home"_s},
        {u"Конец года"_s, u"Shift+End"_s},
    };
    return items;
}

// Builds the widgets first and fills them last through moveTo(), since showMonth() writes to both
// lists and to every cell.
bool Calendar::setUp()
{
    setCaption(u"Календарь"_s);
    m_today = GetWorkDate();
    const DayNumber shown = m_start > 0 ? m_start : m_today;

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // Each button is recorded in m_buttons under its object name, which is how button() finds it;
    // the window owns it as parent.
    auto makeButton = [this](const QString &id, const QString &icon, const QString &text, const QString &tip) {
        auto *b = new QPushButton(ProgramIcon::named(icon), text, this);
        b->setObjectName(id);
        b->setToolTip(tip);
        // Buttons and lists take no focus, so a click on them leaves the keyboard with the grid,
        // and the arrow and page keys keep reaching keyPressEvent().
        b->setFocusPolicy(Qt::NoFocus);
        m_buttons.append(b);
        return b;
    };
    QPushButton *prev = makeButton(u"B1"_s, {}, u"<"_s, u"Предыдущий месяц [PageUp]"_s);
    QPushButton *next = makeButton(u"B2"_s, {}, u">"_s, u"Следующий месяц [PageDown]"_s);
    m_monthList = new QComboBox(this);
    m_monthList->setObjectName(u"LISTMONTH"_s);
    // The months go in from 1 to 12, so the list index is the month less one; showMonth() and the
    // activated handler rely on this.
    for (int m = 1; m <= 12; ++m)
        m_monthList->addItem(MonthName(m, 5), m);
    m_yearList = new QComboBox(this);
    m_yearList->setObjectName(u"LISTYEAR"_s);
    for (int y = FirstYear; y <= LastYear; ++y)
        m_yearList->addItem(QString::number(y), y);
    for (QComboBox *c : {m_monthList, m_yearList})
        c->setFocusPolicy(Qt::NoFocus);
    top->addWidget(prev);
    top->addWidget(m_monthList, 1);
    top->addWidget(m_yearList);
    top->addWidget(next);
    layout->addLayout(top);

    m_grid = new QWidget(this);
    m_grid->setObjectName(u"GRID"_s);
    m_grid->setFocusPolicy(Qt::StrongFocus);
    auto *cells = new QGridLayout(m_grid);
    cells->setSpacing(1);
    cells->setContentsMargins(2, 2, 2, 2);
    static const char16_t *heads[7] = {u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб", u"Вс"};
    for (int c = 0; c < 7; ++c) {
        auto *head = new QLabel(QString::fromUtf16(heads[c]), m_grid);
        head->setAlignment(Qt::AlignCenter);
        QFont f = head->font();
        f.setBold(true);
        head->setFont(f);
        cells->addWidget(head, 0, c);
    }
    // Row 0 holds the weekday heads, so the cells begin in row 1, seven to a row from Monday. With
    // i = 8 the cell is named cell9 and stands in row 2 under "Вт".
    for (int i = 0; i < CalendarMonth::CellCount; ++i) {
        auto *cell = new QLabel(m_grid);
        cell->setObjectName(u"cell%1"_s.arg(i + 1));
        cell->setAlignment(Qt::AlignCenter);
        cell->setMinimumSize(28, 22);
        cell->setAutoFillBackground(true);
        // A label has no click signal, so eventFilter() picks up the mouse presses on the cells.
        cell->installEventFilter(this);
        cells->addWidget(cell, 1 + i / 7, i % 7);
        m_cells.append(cell);
    }
    layout->addWidget(m_grid);

    auto *bottom = new QHBoxLayout;
    QPushButton *ok = makeButton(u"OKBTN"_s, u"ok.ico"_s, u"Выбрать"_s, u"Выбрать дату [Enter]"_s);
    QPushButton *today = makeButton(u"TODAYBTN"_s, u"default.ico"_s, u"Сегодня"_s, u"Сегодня [Home]"_s);
    QPushButton *cancel = makeButton(u"CANCELBTN"_s, u"Cancel.ico"_s, u"Закрыть"_s, u"Закрыть [Esc]"_s);
    bottom->addWidget(ok);
    bottom->addWidget(today);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    connect(prev, &QPushButton::clicked, this, [this] { runCommand(PrevMonth); });
    connect(next, &QPushButton::clicked, this, [this] { runCommand(NextMonth); });
    connect(ok, &QPushButton::clicked, this, [this] { runCommand(Take); });
    connect(today, &QPushButton::clicked, this, [this] { runCommand(Today); });
    connect(cancel, &QPushButton::clicked, this, [this] { runCommand(Close); });
    // The activated signal comes only from a choice by the user. The setCurrentIndex() calls in
    // showMonth() don't raise it, so redrawing can't call back into itself.
    connect(m_monthList, &QComboBox::activated, this, [this](int index) {
        showMonth(m_year, index + 1);
        m_grid->setFocus();
    });
    connect(m_yearList, &QComboBox::activated, this, [this](int index) {
        showMonth(FirstYear + index, m_month);
        m_grid->setFocus();
    });

    moveTo(shown);
    m_grid->setFocus();
    return true;
}

QPushButton *Calendar::button(const QString &id) const
{
    for (QPushButton *b : m_buttons)
        if (b->objectName() == id)
            return b;
    return nullptr;
}

// Numbers count from 1 as in CalendarMonth; a number outside the grid gives null.
QLabel *Calendar::cellLabel(int number) const
{
    return number >= 1 && number <= m_cells.size() ? m_cells.at(number - 1) : nullptr;
}

// Relies on showMonth() keeping m_day within the shown month.
DayNumber Calendar::selectedDate() const
{
    return CalendarMonth(m_year, m_month).dateOfDay(m_day);
}

int Calendar::selectedCell() const
{
    return CalendarMonth(m_year, m_month).cellOf(selectedDate());
}

// Gives 0 when the working date lies outside the shown grid.
int Calendar::todayCell() const
{
    return CalendarMonth(m_year, m_month).cellOf(m_today);
}

// The common way in for every date change by command, key or cell. A day number that makes no
// valid date is ignored, and the selection stays as it was.
void Calendar::moveTo(DayNumber date)
{
    const QDate d = DayNumbers::toDate(date);
    if (!d.isValid())
        return;
    // The day is set before the call because showMonth() checks m_day against the new month and
    // draws it as selected.
    m_day = d.day();
    showMonth(d.year(), d.month());
}

// Redraws everything for the given month and keeps the selected day number where the month has it.
// Impossible years and months are dropped before any state changes.
void Calendar::showMonth(int year, int month)
{
    if (year < 1 || month < 1 || month > 12)
        return;
    const CalendarMonth grid(year, month);
    m_year = year;
    m_month = month;
    // A day the month lacks becomes its last one: with the 31st selected, choosing February 2023
    // from the list selects the 28th. The 28th then stays selected on moving to March.
    if (m_day <= 0 || m_day > grid.daysInMonth())
        m_day = grid.daysInMonth();

    m_monthList->setCurrentIndex(month - 1);
    if (year >= FirstYear && year <= LastYear) {
        m_yearList->setCurrentIndex(year - FirstYear);
    } else {
        // A year past the list still shows its month.
        m_yearList->setCurrentIndex(-1);
        m_yearList->setPlaceholderText(QString::number(year));
    }

    const int selected = grid.cellOf(grid.dateOfDay(m_day));
    // Cells are numbered from 1, so a result of 0 matches none of them and no cell gets the sunken
    // frame.
    const int todayCell = grid.cellOf(m_today);
    const QPalette base = palette();
    for (int i = 1; i <= CalendarMonth::CellCount; ++i) {
        QLabel *label = m_cells.at(i - 1);
        const CalendarMonth::Cell c = grid.cell(i);
        label->setText(QString::number(c.day));
        // Each cell starts again from the window's palette, which clears the blue left by the
        // previous selection. Days of the neighbouring months get the darker text colour unless
        // selected.
        QPalette p = base;
        QColor text = c.kind == CalendarMonth::CellKind::Current ? base.color(QPalette::WindowText)
                                                                  : base.color(QPalette::Dark);
        if (i == selected) {
            p.setColor(QPalette::Window, QColor(0, 0, 255));
            text = Qt::white;
        }
        p.setColor(QPalette::WindowText, text);
        label->setPalette(p);
        label->setFrameStyle(i == todayCell ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
        label->setLineWidth(i == todayCell ? 2 : 0);
    }
}

void Calendar::take()
{
    finish(Response::Completed, selectedDate());
}

// The single place where commands act, shared by buttons, menu and keys. All moves start from the
// selected date, not from the first of the shown month; an unknown number does nothing.
void Calendar::runCommand(int command)
{
    const DayNumber d = selectedDate();
    switch (command) {
    case Take: take(); return;
    case Close: finish(Response::Cancelled); return;
    case Today: moveTo(m_today); return;
    case PrevMonth: moveTo(CalendarMonth::addMonths(d, -1)); return;
    case NextMonth: moveTo(CalendarMonth::addMonths(d, 1)); return;
    case PrevYear: moveTo(CalendarMonth::addYears(d, -1)); return;
    case NextYear: moveTo(CalendarMonth::addYears(d, 1)); return;
    // Day numbers count single days, so a week is plain addition, and moveTo() changes the month
    // when the result falls in another one.
    case PrevWeek: moveTo(d - 7); return;
    case NextWeek: moveTo(d + 7); return;
    case WeekStart: moveTo(CalendarMonth::weekStart(d)); return;
    case WeekEnd: moveTo(CalendarMonth::weekEnd(d)); return;
    case MonthStart: moveTo(CalendarMonth::monthStart(d)); return;
    case MonthEnd: moveTo(CalendarMonth::monthEnd(d)); return;
    case QuarterStart: moveTo(CalendarMonth::quarterStart(d)); return;
    case QuarterEnd: moveTo(CalendarMonth::quarterEnd(d)); return;
    case YearStart: moveTo(CalendarMonth::yearStart(d)); return;
    case YearEnd: moveTo(CalendarMonth::yearEnd(d)); return;
    default: return;
    }
}

void Calendar::keyPressEvent(QKeyEvent *event)
{
    // Keys on the number pad carry an extra modifier flag. Without removing it, the exact
    // comparisons below would fail for them.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    int command = -1;
    // Single-day steps have no command of their own, so they go straight to moveTo() and accept
    // the event here.
    auto step = [&](int days) {
        moveTo(selectedDate() + days);
        event->accept();
    };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: command = Take; break;
    case Qt::Key_Escape: command = Close; break;
    case Qt::Key_Home: command = mods == Qt::ShiftModifier ? YearStart : Today; break;
    case Qt::Key_End:
        if (mods == Qt::ShiftModifier)
            command = YearEnd;
        break;
    case Qt::Key_PageUp:
        // Modifiers are compared as a whole, so a combination such as Ctrl+Shift matches none of
        // the three and moves by a month.
        command = mods == Qt::ControlModifier ? PrevYear
                  : mods == Qt::ShiftModifier ? MonthStart
                  : mods == Qt::AltModifier   ? QuarterStart
                                              : PrevMonth;
        break;
    case Qt::Key_PageDown:
        command = mods == Qt::ControlModifier ? NextYear
                  : mods == Qt::ShiftModifier ? MonthEnd
                  : mods == Qt::AltModifier   ? QuarterEnd
                                              : NextMonth;
        break;
    case Qt::Key_Up:
        command = mods == Qt::ShiftModifier ? WeekStart : mods == Qt::AltModifier ? QuarterStart : PrevWeek;
        break;
    case Qt::Key_Down:
        command = mods == Qt::ShiftModifier ? WeekEnd : mods == Qt::AltModifier ? QuarterEnd : NextWeek;
        break;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        step(-1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // The equals key counts as plus only with Shift held. Otherwise command stays -1 and the
        // key goes to the base class.
        if (key == Qt::Key_Equal && !(mods & Qt::ShiftModifier))
            break;
        step(1);
        return;
    default: break;
    }
    if (command < 0) {
        WindowProcedure::keyPressEvent(event);
        return;
    }
    event->accept();
    runCommand(command);
}

// Walks both lists by one index; an empty text makes a separator and its -1 is never connected.
QMenu *Calendar::buildMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const auto &items = menuItems();
    const QList<int> &commands = menuCommands();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).first.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        // Text after the tab is shown in the shortcut column of the menu but registers no
        // shortcut, so the key isn't handled twice.
        QAction *a = menu->addAction(items.at(i).first + u'\t' + items.at(i).second);
        const int command = commands.at(i);
        connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
    }
    return menu;
}

void Calendar::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = buildMenu(this);
    // popup() returns at once, so the menu must outlive this method; the attribute frees it on
    // closing. Otherwise every right click would leave another menu with the window.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool Calendar::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // The cast serves only to compare addresses. An object that is not a cell gives -1 and
        // falls through to the base class.
        const int index = int(m_cells.indexOf(static_cast<QLabel *>(watched)));
        if (index >= 0) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Other buttons pass through unhandled, so a right click on a cell can still open the
            // context menu.
            if (mouse->button() != Qt::LeftButton)
                return false;
            // A grey day shows its own month with that day selected.
            moveTo(CalendarMonth(m_year, m_month).cell(index + 1).date);
            m_grid->setFocus();
            if (type == QEvent::MouseButtonDblClick)
                take();
            return true;
        }
    }
    return WindowProcedure::eventFilter(watched, event);
}

// Places the window on its first showing only, so a later show doesn't undo a move by the user.
void Calendar::showEvent(QShowEvent *event)
{
    WindowProcedure::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        place();
    }
}

// Puts the window near the caller's focused control, or over the middle of the caller if it would
// stick out. With no caller both rectangles are null and the position is left alone.
void Calendar::place()
{
    if (m_anchor.isNull() && m_callerRect.isNull())
        return;
    const QSize size = frameGeometry().size();
    // The corner goes a third across and two thirds down the control: for one at (300, 200) sized
    // 90 by 24 that is (330, 216), so part of the control stays visible.
    QRect r(QPoint(m_anchor.left() + m_anchor.width() / 3, m_anchor.top() + m_anchor.height() * 2 / 3), size);
    // Only the right and bottom edges need a check here, as the offset runs right and down from a
    // control of the caller.
    if (m_anchor.isNull() || r.right() > m_callerRect.right() || r.bottom() > m_callerRect.bottom())
        r.moveCenter(m_callerRect.center());
    move(r.topLeft());
}
