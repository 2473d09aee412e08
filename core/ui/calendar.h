#pragma once

#include <QPointer>
#include <QRect>

#include "core/calendarmonth.h"
#include "platform/ui/windowprocedure.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

// The small month calendar. The payload is the caller's date (0: the working
// date is shown); the answer is Completed with the chosen date (a DayNumber)
// or Cancelled, and the caller changes its value only on Completed.
//
// Keys: Enter takes the date, Esc closes, Home the working date, PgUp/PgDn
// a month, Ctrl+PgUp/PgDn a year, Left/Right (and keypad minus/plus) a day,
// Up/Down a week, Shift+Up/Down the week's Monday/Sunday, Shift+PgUp/PgDn
// the month's first/last day, Alt+Up/Down (also Alt+PgUp/PgDn) the
// quarter's, Shift+Home/End the year's. The right mouse button gives the
// same commands in a menu.
class Calendar final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Calendar(const ProcedureCall &call, QWidget *parent = nullptr);

    DayNumber selectedDate() const;
    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }
    DayNumber today() const { return m_today; }
    // The cell of the selected day and of the working date (0 when not shown).
    int selectedCell() const;
    int todayCell() const;
    // Cell 1 to 42 of the day grid.
    QLabel *cellLabel(int number) const;
    QComboBox *monthList() const { return m_monthList; }
    QComboBox *yearList() const { return m_yearList; }
    QPushButton *button(const QString &id) const;
    QWidget *grid() const { return m_grid; }

    // Shows `date`'s month with `date` selected.
    void moveTo(DayNumber date);
    void take();

    // The commands of the menu, in its order: text and shortcut text; an
    // empty text is a separator.
    static const QList<std::pair<QString, QString>> &menuItems();
    // The menu as it pops up (built for each right click).
    QMenu *buildMenu(QWidget *parent);

protected:
    bool setUp() override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showMonth(int year, int month);
    void runCommand(int index);
    void place();

    QPointer<WindowProcedure> m_caller;
    QRect m_anchor;        // the caller's focused control, global
    QRect m_callerRect;    // the calling window, global
    bool m_placed = false;

    DayNumber m_start = 0;
    DayNumber m_today = 0;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    QList<QLabel *> m_cells;
    QWidget *m_grid = nullptr;
    QComboBox *m_monthList = nullptr;
    QComboBox *m_yearList = nullptr;
    QList<QPushButton *> m_buttons;
};
