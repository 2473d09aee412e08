/*
 * Lets the user choose between following the computer's date and working on a fixed one. setUp()
 * shows the choice now in force, and showFlag() keeps the date controls visible only for the fixed
 * choice. Nothing is changed until accept(), which the OK button and the keyboard share; it stores
 * the choice and answers with the resulting working date. Cancelling leaves the working date
 * alone.
 */
#include "core/ui/askcurdate.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ui/datespinbox.h"
#include "core/ui/dialogkeys.h"
#include "core/ui/selectdate.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

AskCurDate::AskCurDate(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::OneWindow);
    setPresentation(Presentation::TopLevel);
    setHelpTopic(u"ChangeCurDate.htm"_s);
    setHighlightsFocus(true);
}

bool AskCurDate::setUp()
{
    setCaption(u"Изменение текущей даты работы"_s);
    auto *layout = new QVBoxLayout(this);

    auto *flag = new QGroupBox(u" Использовать для всех операций и отчетов "_s, this);
    flag->setObjectName(u"LOC:FLAG"_s);
    auto *flagLayout = new QVBoxLayout(flag);
    m_computer = new QRadioButton(u"Текущую дату компьютера"_s, flag);
    m_computer->setToolTip(u"Использовать текущую дату компьютера"_s);
    m_fixed = new QRadioButton(u"Фиксированную дату"_s, flag);
    m_fixed->setToolTip(u"Установить фиксированную дату работы"_s);
    auto *group = new QButtonGroup(this);
    group->addButton(m_computer, 1);
    group->addButton(m_fixed, 2);
    flagLayout->addWidget(m_computer);
    flagLayout->addWidget(m_fixed);

    auto *dateRow = new QHBoxLayout;
    m_date = new DateSpinBox(flag);
    m_date->setObjectName(u"LOC:DATE"_s);
    m_date->setRange(FirstDate, DayNumbers::Max2090);
    m_date->setBlankForZero(true);
    m_date->setToolTip(u"Укажите дату для работы по умолчанию"_s);
    m_calendar = new QPushButton(ProgramIcon::named(u"calendar.ico"_s), QString(), flag);
    m_calendar->setObjectName(u"BCALEND1"_s);
    m_calendar->setToolTip(u"Календарь"_s);
    if (m_calendar->icon().isNull())
        m_calendar->setIcon(QIcon::fromTheme(u"x-office-calendar"_s));
    dateRow->addWidget(m_date, 1);
    dateRow->addWidget(m_calendar);
    flagLayout->addLayout(dateRow);
    layout->addWidget(flag);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(ProgramIcon::named(u"Ok.ico"_s), u"Да"_s, this);
    m_ok->setObjectName(u"OK"_s);
    m_ok->setToolTip(u"Изменить рабочую дату"_s);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(ProgramIcon::named(u"Cancel.ico"_s), u"Нет"_s, this);
    m_cancel->setObjectName(u"CANCEL"_s);
    m_cancel->setToolTip(u"Отказаться от изменений"_s);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    const DayNumber today = DayNumbers::today();
    const DayNumber work = GetWorkDate();
    // The choice is worked out from the dates alone: a working date equal to today is shown as
    // following the computer. The spin gets today's date even while hidden, so switching to the
    // fixed choice starts from there.
    if (work == today) {
        m_computer->setChecked(true);
        m_date->setDate(today);
    } else {
        m_fixed->setChecked(true);
        m_date->setDate(work);
    }
    // Checking a radio button in code does not emit idClicked, so the first state of the date
    // controls has to be set by hand.
    showFlag();

    connect(group, &QButtonGroup::idClicked, this, [this](int) { showFlag(); });
    connect(m_calendar, &QPushButton::clicked, this, &AskCurDate::pickDate);
    connect(m_ok, &QPushButton::clicked, this, &AskCurDate::accept);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
    (m_computer->isChecked() ? m_computer : m_fixed)->setFocus();
    return true;
}

void AskCurDate::showFlag()
{
    const bool fixed = m_fixed->isChecked();
    m_date->setVisible(fixed);
    m_calendar->setVisible(fixed);
}

void AskCurDate::pickDate()
{
    // The calendar answers through a callback, which may run after this window is gone; the
    // guarded pointer then drops the date.
    QPointer<AskCurDate> self(this);
    SelectDate::open(this, m_date->date(), [self](DayNumber d) {
        if (!self)
            return;
        self->m_date->setDate(d);
        self->m_date->setFocus();
    });
}

void AskCurDate::accept()
{
    const DayNumber date = m_date->date();
    const bool followComputer = m_computer->isChecked() || date == DayNumbers::today();
    // 0 releases the working date. If today is 80000, a fixed 80000 is stored as 0, while a fixed
    // 79990 is stored as it stands.
    SetWorkDate(followComputer ? 0 : date);
    // The date is read back after it is set, because the stored value may be 0 while the caller
    // needs the actual day.
    finish(Response::Completed, GetWorkDate());
}

void AskCurDate::keyPressEvent(QKeyEvent *event)
{
    // The keys of the dialog come first and lead to the same two endings as the buttons; a key not
    // handled there goes on to the base class.
    if (DialogKeys::handle(this, event, [this] { finish(Response::Cancelled); }, [this] { accept(); }))
        return;
    WindowProcedure::keyPressEvent(event);
}
