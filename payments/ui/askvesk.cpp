/*
 * Asks for the bank date of one document and passes it to SetBankDate(), or removes the date from
 * a document that has one. The constructor copies the caller's row, setUp() decides from its
 * D_BANK which of the two cases applies, and accept() later recognises the case by whether the
 * date field is enabled. The field's state is therefore part of the logic, not just of the look.
 */
#include "payments/ui/askvesk.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "core/corewindowresources.h"
#include "payments/setbankdate.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/ui/keypadpointfilter.h"
#include "platform/ui/launcher.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const Picture &datePicture()
{
    // Parsed once and used both to print and to read dates, so a date the dialog shows can be read
    // back.
    static const Picture p = Picture::parse(u"d6.b");
    return p;
}

} // namespace

AskVesk::AskVesk(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    setHighlightsFocus(true);
    setHelpTopic(u"GoBank.htm"_s);
    if (const auto *row = std::any_cast<TableRow<Vesk>>(&payload()))
        m_row = *row;
}

bool AskVesk::setUp()
{
    // accept() uses the resources without testing them, so the window must not open when they are
    // missing.
    if (!std::any_cast<TableRow<Vesk>>(&payload()) || !resourcesAs<CoreWindowResources>())
        return false;
    setCaption(u"Изменить прохождение банка ?"_s);
    auto *grid = new QGridLayout(this);
    m_yes = new QPushButton(u"Да"_s, this);
    m_yes->setToolTip(u"Выполнить операцию"_s);
    m_yes->setDefault(true);
    m_no = new QPushButton(u"Нет"_s, this);
    m_no->setToolTip(u"Отказаться от изменений"_s);
    m_date = new QLineEdit(this);
    m_date->setMaxLength(10);
    m_date->setToolTip(u"Дата прохождения платежного \nдокумента по выписке из банка"_s);
    KeypadPointFilter::install(m_date);
    m_calendar = new QPushButton(this);
    m_calendar->setIcon(ProgramIcon::named(u"~calendar.ico"_s));
    m_calendar->setToolTip(u"Календарь"_s);
    grid->addWidget(new QLabel(u"Дата по выписке"_s, this), 0, 0);
    grid->addWidget(m_date, 0, 1);
    grid->addWidget(m_calendar, 0, 2);
    grid->addWidget(m_yes, 1, 1);
    grid->addWidget(m_no, 1, 2);

    // D_BANK holds the bank date, and 0 means not wired.
    const bool wired = m_row.rec.D_BANK >= 1;
    m_date->setText(datePicture().formatDate(wired ? m_row.rec.D_BANK : GetWorkDate()).trimmed());
    m_date->setEnabled(!wired);
    // The calendar needs an editable date and a registered SelectDate procedure.
    m_calendar->setEnabled(!wired && Launcher::instance().isRegistered(u"SelectDate"_s));

    connect(m_yes, &QPushButton::clicked, this, &AskVesk::accept);
    connect(m_no, &QPushButton::clicked, this, &AskVesk::reject);
    connect(m_date, &QLineEdit::returnPressed, this, &AskVesk::accept);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &AskVesk::reject);
    connect(m_calendar, &QPushButton::clicked, this, [this] {
        // Text that can't be read as a date opens the calendar on the working date.
        const DayNumber day = datePicture().deformatDate(m_date->text().trimmed()).value_or(GetWorkDate());
        // The day travels as qint32 both ways; an answer of another type leaves the field as it
        // is.
        callProcedure(u"SelectDate"_s, Request::None, qint32(day), [this](const ProcedureResult &r) {
            if (r.response == Response::Completed)
                if (const auto *d = std::any_cast<qint32>(&r.value))
                    m_date->setText(datePicture().formatDate(*d).trimmed());
            // Runs after a cancelled choice too, so typing can go on.
            m_date->setFocus();
        });
    });
    m_date->setFocus();
    m_date->selectAll();
    return true;
}

void AskVesk::accept()
{
    auto *res = resourcesAs<CoreWindowResources>();
    // Stays 0 for a wired document, which asks SetBankDate() to remove the date.
    DayNumber date = 0;
    if (m_date->isEnabled()) {
        const auto typed = datePicture().deformatDate(m_date->text().trimmed());
        // An unreadable date and one outside the limits are treated alike: the dialog stays open
        // with the text selected for retyping.
        if (!typed || *typed < DayNumbers::Min1900 || *typed > DayNumbers::Max2090) {
            showMessage(u"Дата по выписке должна быть в пределах с 01.01.1900 по 01.01.2090 !"_s);
            m_date->setFocus();
            m_date->selectAll();
            return;
        }
        date = *typed;
    }
    // SetBankDate() works on a copy, so m_row keeps what the caller handed over.
    TableRow<Vesk> row = m_row;
    // Any result other than 1 counts as no change, and the caller gets no row back.
    if (SetBankDate(res->tables(), res->setUp(), row, date) == 1)
        finish(Response::Completed, row);
    else
        finish(Response::Cancelled);
}

void AskVesk::reject()
{
    finish(Response::Cancelled);
}
