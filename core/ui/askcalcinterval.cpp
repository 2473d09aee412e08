/*
 * Counts how the days of a period spread over the weekdays and over working and rest days. Two
 * date spins hold the period. A change in either one, whether made there, from the calendar or by
 * the period dialog, first restores the order of the dates and then runs recount(), which
 * refreshes the counts and all the labels together. The constructor reads the parameters and
 * chooses the guard; setUp() builds the widgets that setPeriod() and recount() rely on.
 * m_adjusting marks the changes the window makes itself, so that their signals are ignored.
 */
#include "core/ui/askcalcinterval.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/datespinbox.h"
#include "core/ui/selectdate.h"
#include "platform/ui/launcher.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Empty or non-numeric text gives 0, which the constructor takes as "no date given".
DayNumber dayParam(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

AskCalcInterval::AskCalcInterval(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    m_givenStart = dayParam(call.params.value(0));
    m_givenEnd = dayParam(call.params.value(1));
    // One date is enough for a given period: with the parameters 0 and 80000 this is false, and
    // setUp() then uses 80000 for both ends.
    m_fromMenu = m_givenStart == 0 && m_givenEnd == 0;
    setGuard(m_fromMenu ? Guard::OneWindow : Guard::Register);
    setHighlightsFocus(true);
}

bool AskCalcInterval::setUp()
{
    setCaption(u"Расчет кол-ва дней в периоде"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Выполнить расчет количества дней в периоде"_s, this));

    auto makeButton = [this](const QString &id, const QString &icon, const QString &theme, const QString &tip) {
        auto *b = new QPushButton(ProgramIcon::named(icon), QString(), this);
        if (b->icon().isNull())
            b->setIcon(QIcon::fromTheme(theme));
        b->setObjectName(id);
        b->setToolTip(tip);
        m_buttons.append(b);
        return b;
    };
    auto *row = new QHBoxLayout;
    m_start = new DateSpinBox(this);
    m_start->setObjectName(u"LOC:DATE_S"_s);
    m_start->setToolTip(u"Укажите дату начала периода"_s);
    m_end = new DateSpinBox(this);
    m_end->setObjectName(u"LOC:DATE_E"_s);
    m_end->setToolTip(u"Укажите дату завершения периода"_s);
    QPushButton *cal1 = makeButton(u"BCALEND1"_s, u"calendar.ico"_s, u"x-office-calendar"_s, u"Выбор даты из календаря"_s);
    QPushButton *cal2 = makeButton(u"BCALEND2"_s, u"calendar.ico"_s, u"x-office-calendar"_s, u"Выбор даты из календаря"_s);
    QPushButton *period = makeButton(u"BPERIOD"_s, u"period.ico"_s, u"appointment-new"_s, u"Выбор периода"_s);
    row->addWidget(new QLabel(u"с"_s, this));
    row->addWidget(m_start, 1);
    row->addWidget(cal1);
    row->addWidget(new QLabel(u"по"_s, this));
    row->addWidget(m_end, 1);
    row->addWidget(cal2);
    row->addWidget(period);
    layout->addLayout(row);
    m_total = new QLabel(this);
    m_total->setObjectName(u"LOC:STR"_s);
    layout->addWidget(m_total);

    auto *groups = new QHBoxLayout;
    auto *week = new QGroupBox(u"Дни недели"_s, this);
    auto *weekForm = new QFormLayout(week);
    static const char16_t *names[7] = {u"Понедельник", u"Вторник", u"Среда", u"Четверг",
                                       u"Пятница",     u"Суббота", u"Воскресенье"};
    // The labels run from Monday at index 0, the order in which recount() reads m_counts.weekdays,
    // so the names, the labels and the counts must keep the same index.
    for (int i = 0; i < 7; ++i) {
        m_weekdays[i] = new QLabel(week);
        // DN_1 is Sunday, DN_2 Monday ... DN_7 Saturday.
        m_weekdays[i]->setObjectName(u"LOC:DN_%1"_s.arg(i == 6 ? 1 : i + 2));
        weekForm->addRow(QString::fromUtf16(names[i]), m_weekdays[i]);
    }
    // work and rest are references to the member pointers, so each call leaves its new labels in
    // the members that recount() writes to. The id W5 gives the object names LOC:W51 for working
    // days and LOC:W52 for rest days.
    auto makeCounts = [this](const QString &title, QLabel *&work, QLabel *&rest, const QString &id) {
        auto *box = new QGroupBox(title, this);
        auto *form = new QFormLayout(box);
        work = new QLabel(box);
        work->setObjectName(u"LOC:"_s + id + u"1"_s);
        rest = new QLabel(box);
        rest->setObjectName(u"LOC:"_s + id + u"2"_s);
        form->addRow(u"Рабочие"_s, work);
        form->addRow(u"Выходные"_s, rest);
        return box;
    };
    auto *side = new QVBoxLayout;
    side->addWidget(makeCounts(u"Для 5-ти дневки"_s, m_fiveWork, m_fiveRest, u"W5"_s));
    side->addWidget(makeCounts(u"Для 6-ти дневки"_s, m_sixWork, m_sixRest, u"W6"_s));
    side->addStretch(1);
    groups->addWidget(week);
    groups->addLayout(side);
    layout->addLayout(groups);

    if (m_fromMenu) {
        // Both ends belong to the period, so w - 6 to w makes seven days: a working date of 80006
        // gives 80000 to 80006.
        const DayNumber w = GetWorkDate();
        m_start->setDate(w - 6);
        m_end->setDate(w);
    } else {
        m_start->setDate(m_givenStart > 0 ? m_givenStart : m_givenEnd);
        m_end->setDate(m_givenEnd > 0 ? m_givenEnd : m_givenStart);
        period->hide();
        // The handlers that keep the dates in order are not connected yet, so a reversed pair is
        // settled here: 80010 and 80000 become 80010 to 80010.
        if (m_end->date() < m_start->date())
            m_end->setDate(m_start->date());
    }
    period->setEnabled(Launcher::instance().isRegistered(u"AskPeriod"_s));

    // Connected only after the dates are filled in, so that the filling does not run the handlers;
    // the recount() below makes the first count.
    connect(m_start, &DateSpinBox::dateChanged, this, &AskCalcInterval::startChanged);
    connect(m_end, &DateSpinBox::dateChanged, this, &AskCalcInterval::endChanged);
    connect(cal1, &QPushButton::clicked, this, [this] { pickDate(m_start, true); });
    connect(cal2, &QPushButton::clicked, this, [this] { pickDate(m_end, false); });
    connect(period, &QPushButton::clicked, this, &AskCalcInterval::pickPeriod);
    recount();
    m_start->setFocus();
    return true;
}

// Searches by object name, such as BCALEND1. The answer is null for an unknown name, and also
// before setUp() has filled the list.
QPushButton *AskCalcInterval::button(const QString &id) const
{
    for (QPushButton *b : m_buttons)
        if (b->objectName() == id)
            return b;
    return nullptr;
}

QLabel *AskCalcInterval::weekdayCount(int weekday) const
{
    // The parameter counts from 1 and the array from 0, so 7 reads m_weekdays[6]; 0 or 8 gives
    // null instead of reading outside the array.
    return weekday >= 1 && weekday <= 7 ? m_weekdays[weekday - 1] : nullptr;
}

void AskCalcInterval::setPeriod(DayNumber start, DayNumber end)
{
    // Both dates change as one step. Without the flag, moving from 100-110 to 200-210 would run
    // startChanged() while the end is still 110, and the new start would be pulled back to 110.
    m_adjusting = true;
    m_start->setDate(start);
    m_end->setDate(qMax(start, end));
    m_adjusting = false;
    recount();
}

void AskCalcInterval::startChanged()
{
    if (m_adjusting)
        return;
    // A start after the end is set back to the end.
    if (m_start->date() > m_end->date()) {
        // The correction changes the spin again, and the flag makes the nested call return early.
        // With 80000 to 80010, a start of 80020 becomes 80010, so the end the user had is kept.
        m_adjusting = true;
        m_start->setDate(m_end->date());
        m_adjusting = false;
    }
    recount();
}

void AskCalcInterval::endChanged()
{
    if (m_adjusting)
        return;
    // An end before the start is set to the start.
    if (m_end->date() < m_start->date()) {
        // Here the end gives way, not the start: with 80000 to 80010, an end of 79990 becomes
        // 80000.
        m_adjusting = true;
        m_end->setDate(m_start->date());
        m_adjusting = false;
    }
    recount();
}

void AskCalcInterval::recount()
{
    // Expects the start not to be after the end, which the callers settle first. The result stays
    // in m_counts, so counts() agrees with what the labels show.
    m_counts = PeriodDayCounts::count(m_start->date(), m_end->date());
    m_total->setText(u"Кол-во дней в периоде: "_s + QString::number(m_counts.total));
    for (int i = 0; i < 7; ++i)
        m_weekdays[i]->setText(QString::number(m_counts.weekdays[size_t(i)]));
    m_fiveWork->setText(QString::number(m_counts.fiveDayWork));
    m_fiveRest->setText(QString::number(m_counts.fiveDayRest));
    m_sixWork->setText(QString::number(m_counts.sixDayWork));
    m_sixRest->setText(QString::number(m_counts.sixDayRest));
}

void AskCalcInterval::pickDate(DateSpinBox *spin, bool)
{
    // The answer comes through a callback, which may run after the spin is gone; the pointer is
    // then null and the date is dropped.
    QPointer<DateSpinBox> target(spin);
    SelectDate::open(this, spin->date(), [target](DayNumber d) {
        // The spin's own signal applies the start-not-after-end rule.
        if (target)
            target->setDate(d);
    });
}

void AskCalcInterval::pickPeriod()
{
    QPointer<AskCalcInterval> self(this);
    callProcedure(u"AskPeriod"_s, Request::Select,
                  std::pair<DayNumber, DayNumber>(m_start->date(), m_end->date()),
                  [self](const ProcedureResult &result) {
                      if (!self)
                          return;
                      // Given a pointer, any_cast returns null for another type instead of
                      // throwing, so a cancelled or unexpected answer leaves the period as it was.
                      if (result.response == Response::Completed)
                          if (const auto *p = std::any_cast<std::pair<DayNumber, DayNumber>>(&result.value))
                              self->setPeriod(p->first, p->second);
                      self->recount();
                  });
}
