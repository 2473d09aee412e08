/*
 * Lets the user choose a period by kind: one that ends or starts relative to the working date, or
 * a named month, quarter or year. The widgets hold the choice; choice() reads them, period() turns
 * that into two dates, and recompute() shows the result after each change. The working date is
 * read once in setUp() and used for every calculation, so the period shown and the one returned
 * rest on the same day. accept() saves the choice, and the next opening starts from it.
 */
#include "core/ui/askperiod.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ui/dialogkeys.h"
#include "platform/picture.h"
#include "platform/ui/launcher.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString shortDate(DayNumber d)
{
    // Parsed on the first call and kept, since recompute() formats two dates at every change.
    static const Picture picture = Picture::parse(u"@d06."_s);
    return picture.formatDate(d);
}

} // namespace

AskPeriod::AskPeriod(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    setHighlightsFocus(true);
}

bool AskPeriod::setUp()
{
    m_workDate = GetWorkDate();
    const PeriodChoice restored = PeriodChoice::load(m_workDate);
    setCaption(u"Выбрать период ?"_s);

    auto *layout = new QVBoxLayout(this);
    auto *option = new QGroupBox(this);
    option->setObjectName(u"LOC:PERIOD"_s);
    auto *grid = new QGridLayout(option);
    m_kinds = new QButtonGroup(this);
    static const char16_t *texts[8] = {
        u"&1.  Сегодня", u"&2.  С начала текущей декады", u"&3.  С начала текущего месяца",
        u"&4.  С начала текущего квартала", u"&5.  С начала текущего года", u"&6.  Месяц",
        u"&7.  Квартал", u"&8.  Год",
    };
    for (int k = 1; k <= 8; ++k) {
        auto *radio = new QRadioButton(QString::fromUtf16(texts[k - 1]), option);
        radio->setObjectName(u"PERIOD%1"_s.arg(k));
        m_kinds->addButton(radio, k);
        // Kind k stands in row k - 1, so the month list in row 5 and the quarter list in row 6
        // line up with kinds 6 and 7. Moving a kind means moving its list as well.
        grid->addWidget(radio, k - 1, 0);
    }
    // Replaces the plain text from the table, because the date is known only at run time; the &
    // keeps the keyboard shortcut.
    kindRadio(1)->setText(u"&1. Сегодня "_s + shortDate(m_workDate) + u" г."_s);

    m_month = new QComboBox(option);
    m_month->setObjectName(u"LOC:MONTH"_s);
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(u" %1 - %2"_s.arg(m, 2, 10, QChar(u'0')).arg(MonthName(m, 5)), m);
    m_quarter = new QComboBox(option);
    m_quarter->setObjectName(u"LOC:KV"_s);
    for (int q = 1; q <= 4; ++q)
        m_quarter->addItem(u" %1 квартал"_s.arg(q, 2, 10, QChar(u'0')), q);
    m_year = new QSpinBox(option);
    m_year->setObjectName(u"LOC:YEAR"_s);
    m_year->setRange(2000, 2070);
    m_year->setSingleStep(1);
    m_yearLabel = new QLabel(u"г."_s, option);
    grid->addWidget(m_month, 5, 1);
    grid->addWidget(m_quarter, 6, 1);
    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(m_year);
    yearRow->addWidget(m_yearLabel);
    // Spans the three rows of kinds 6 to 8, which all need a year.
    grid->addLayout(yearRow, 5, 2, 3, 1);
    layout->addWidget(option);

    auto *bottom = new QHBoxLayout;
    m_stat = new QPushButton(ProgramIcon::named(u"z_About.ico"_s), QString(), this);
    m_stat->setObjectName(u"STAT"_s);
    m_stat->setToolTip(u"Информация по дням в периоде"_s);
    if (m_stat->icon().isNull())
        m_stat->setIcon(QIcon::fromTheme(u"dialog-information"_s));
    m_stat->setEnabled(Launcher::instance().isRegistered(u"AskCalcInterval"_s));
    m_days = new QLabel(this);
    m_days->setObjectName(u"LOC:STR"_s);
    m_ok = new QPushButton(ProgramIcon::named(u"Ok.ico"_s), u"Да"_s, this);
    m_ok->setObjectName(u"OK"_s);
    m_ok->setToolTip(u"Выполнить операцию"_s);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(ProgramIcon::named(u"Cancel.ico"_s), u"Нет"_s, this);
    m_cancel->setObjectName(u"CANCEL"_s);
    m_cancel->setToolTip(u"Отказаться от выполнения операции"_s);
    bottom->addWidget(m_stat);
    bottom->addWidget(m_days, 1);
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    layout->addLayout(bottom);

    // The lists count from 0 and the choice from 1, so month 3 selects index 2. This runs before
    // the signals are connected, so recompute() does not see a half-restored choice.
    m_month->setCurrentIndex(restored.month - 1);
    m_quarter->setCurrentIndex(restored.quarter - 1);
    m_year->setValue(restored.year);
    kindRadio(restored.kind)->setChecked(true);

    // A switch between two kinds toggles both buttons, one off and one on; reacting only to the
    // one turned on avoids a second recomputation.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            recompute();
    });
    connect(m_month, &QComboBox::currentIndexChanged, this, &AskPeriod::recompute);
    connect(m_quarter, &QComboBox::currentIndexChanged, this, &AskPeriod::recompute);
    connect(m_year, &QSpinBox::valueChanged, this, &AskPeriod::recompute);
    connect(m_ok, &QPushButton::clicked, this, &AskPeriod::accept);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
    connect(m_stat, &QPushButton::clicked, this, [this] {
        const Period p = period();
        // The dates travel as text day numbers, the form AskCalcInterval reads. As they are given,
        // that window opens under its Register guard and without its own period button.
        Launcher::instance().start(u"AskCalcInterval"_s, {QString::number(p.first), QString::number(p.second)});
    });

    recompute();
    kindRadio(restored.kind)->setFocus();
    return true;
}

QRadioButton *AskPeriod::kindRadio(int kind) const
{
    // An id outside 1 to 8 has no button and gives null.
    return qobject_cast<QRadioButton *>(m_kinds->button(kind));
}

PeriodChoice AskPeriod::choice() const
{
    PeriodChoice c;
    // checkedId() is -1 when no button is checked, and the choice then falls back to kind 1.
    c.kind = qMax(1, m_kinds->checkedId());
    c.month = m_month->currentIndex() + 1;
    c.quarter = m_quarter->currentIndex() + 1;
    c.year = m_year->value();
    return c;
}

AskPeriod::Period AskPeriod::period() const
{
    return choice().period(m_workDate);
}

void AskPeriod::recompute()
{
    const int kind = choice().kind;
    // The month and the quarter belong to one kind each, while the year serves kinds 6, 7 and 8.
    m_month->setVisible(kind == 6);
    m_quarter->setVisible(kind == 7);
    m_year->setVisible(kind >= 6);
    m_yearLabel->setVisible(kind >= 6);
    const Period p = period();
    setCaption(u"Выбрать период с "_s + shortDate(p.first) + u" г. по "_s + shortDate(p.second) + u" г. ?"_s);
    // Both ends belong to the period, hence the 1: from 80000 to 80006 there are 7 days, and a
    // single day gives 1 rather than 0.
    m_days->setText(u"Кол-во дней: "_s + QString::number(p.second - p.first + 1));
}

void AskPeriod::accept()
{
    // Takes in a year that has been typed but not yet turned into the spin's value; otherwise
    // confirming from the keyboard could use the previous year.
    m_year->interpretText();
    const PeriodChoice c = choice();
    c.save();
    // Uses the same choice that was just saved, so the answer and the stored choice cannot differ.
    finish(Response::Completed, c.period(m_workDate));
}

void AskPeriod::keyPressEvent(QKeyEvent *event)
{
    // Keyboard confirmation goes through accept() as the OK button does, so it also saves the
    // choice.
    if (DialogKeys::handle(this, event, [this] { finish(Response::Cancelled); }, [this] { accept(); }))
        return;
    WindowProcedure::keyPressEvent(event);
}
