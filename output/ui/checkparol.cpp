/*
 * Guards the viewing of a protected report: ask() sends the entry through the launcher as payload,
 * the window takes the password, and a background job compares it with the entry. Control passes
 * from ask() to create(), setUp() and, on OK, confirm(), whose job ends in finish(). The
 * completion set up in ask() turns that result into the caller's bool.
 */
#include "output/ui/checkparol.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/backgroundjob.h"
#include "core/ui/dialogkeys.h"
#include "output/reportarchive.h"
#include "platform/ui/launcher.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

void CheckParol::ask(WindowProcedure *caller, const RArchive &entry, Answer answer)
{
    if (!ReportArchive::isProtected(entry)) {
        answer(true);
        return;
    }
    ProcedureCall c;
    c.name = u"CheckParol"_s;
    c.payload = entry;
    c.caller = caller;
    // The pointer form of any_cast yields null when the value holds no bool, so a result without
    // one answers false instead of throwing.
    c.completion = [answer = std::move(answer)](const ProcedureResult &result) {
        const bool *right = std::any_cast<bool>(&result.value);
        answer(result.response == Response::Completed && right && *right);
    };
    // The name is registered on first use, before the call that has to find it.
    if (!Launcher::instance().isRegistered(c.name))
        Launcher::instance().registerProcedure(c.name, &CheckParol::create);
    Launcher::instance().call(std::move(c));
}

WindowProcedure *CheckParol::create(const ProcedureCall &call)
{
    return new CheckParol(call);
}

CheckParol::CheckParol(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    setHighlightsFocus(true);
    // A payload of another type leaves m_entry default-constructed.
    if (const auto *entry = std::any_cast<RArchive>(&call.payload))
        m_entry = *entry;
}

bool CheckParol::setUp()
{
    setCaption(u"Для просмотра отчета введите пароль"_s);
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    auto *form = new QFormLayout(page);
    m_password = new QLineEdit(page);
    m_password->setObjectName(u"LOC:PAROL"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(ReportArchive::PasswordWidth);
    form->addRow(u"Пароль"_s, m_password);
    tabs->addTab(page, u"Пароль"_s);
    layout->addWidget(tabs);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(ProgramIcon::named(u"Ok.ico"_s), u"Да"_s, this);
    m_ok->setObjectName(u"OK"_s);
    m_ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CheckParol::confirm);
    m_password->setFocus();
    return true;
}

void CheckParol::confirm()
{
    // m_checking is never set back, so a second click or key press starts no further check.
    if (m_checking)
        return;
    m_checking = true;
    m_ok->setEnabled(false);
    m_password->setEnabled(false);
    // Read before the field is cleared; the worker compares this copy.
    const QString typed = m_password->text();
    m_password->clear();
    // Checking a hash takes about a tenth of a second: not on the GUI thread.
    QPointer<CheckParol> self(this);
    // The job captures the entry and the text by value, so the worker thread never touches the
    // window.
    BackgroundJob::run<bool>([entry = m_entry, typed] { return ReportArchive::passwordMatches(entry, typed); },
                             [self](bool right) {
                                 if (self)
                                     self->finish(Response::Completed, right);
                             });
}

void CheckParol::tearDown()
{
    // The field is null when setUp() has not run.
    if (m_password)
        m_password->clear();
}

void CheckParol::keyPressEvent(QKeyEvent *event)
{
    if (DialogKeys::handle(this, event, [this] { finish(Response::Cancelled); }, [this] { confirm(); }))
        return;
    WindowProcedure::keyPressEvent(event);
}
