/*
 * Asks for a period and a typed code, then deletes the payment documents of that period on a
 * worker thread while the window stays open. setUp() builds the widgets and fills in a default
 * range, accept() checks the code, asks once more and starts the job, and done() closes the window
 * with the outcome. They share m_erasing: while it is set, accept() and reject() do nothing and
 * the window refuses to close. Progress and result come back through a guarded pointer, because
 * the window may be gone by then.
 */
#include "payments/ui/erase_document.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "core/backgroundjob.h"
#include "core/datadictionary.h"
#include "payments/ui/periodpickers.h"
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
    static const Picture p = Picture::parse(u"d06.b");
    return p;
}

// Text that does not parse as a date gives 0.
DayNumber dateOf(const QLineEdit *field)
{
    return datePicture().deformatDate(field->text().trimmed()).value_or(0);
}

} // namespace

Erase_Document::Erase_Document(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setHighlightsFocus(true);
}

QPushButton *Erase_Document::calendarFor(QLineEdit *field)
{
    auto *button = new QPushButton(this);
    button->setIcon(ProgramIcon::named(u"~calendar.ico"_s));
    button->setToolTip(u"Календарь"_s);
    button->setEnabled(Launcher::instance().isRegistered(u"SelectDate"_s));
    connect(button, &QPushButton::clicked, this, [this, field] {
        // Read at the click, so the calendar starts from the date as edited by then; a 0 is
        // replaced by the work date.
        const DayNumber day = dateOf(field);
        PeriodPickers::pickDate(
            *this, day ? day : GetWorkDate(),
            [field](DayNumber d) { field->setText(datePicture().formatDate(d).trimmed()); },
            [field] { field->setFocus(); });
    });
    return button;
}

bool Erase_Document::setUp()
{
    setCaption(u"Выполнить очистку платежных документов ?"_s);
    // Kept as a member because accept() must compare the typed text with the very code shown here.
    m_codeText = EraseDocuments::confirmationCode().value();

    m_yes = new QPushButton(u"Да"_s, this);
    m_yes->setToolTip(u"Выполнить операцию"_s);
    m_no = new QPushButton(u"Нет"_s, this);
    m_no->setToolTip(u"Отказаться от выполнения операции"_s);
    m_date1 = new QLineEdit(this);
    m_date1->setToolTip(u"Дата начала периода"_s);
    m_date2 = new QLineEdit(this);
    m_date2->setToolTip(u"Дата завершения периода"_s);
    for (QLineEdit *e : {m_date1, m_date2}) {
        e->setMaxLength(10);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(u"00.00.00000"_s) + 12);
        KeypadPointFilter::install(e);
    }
    m_code = new QLineEdit(this);
    m_code->setMaxLength(10);
    m_code->setToolTip(u"Введите пароль для выполнения операции удаления документов"_s);
    m_code->setMinimumWidth(m_code->fontMetrics().horizontalAdvance(QString(12, u'W')));
    m_unwired = new QCheckBox(u"Удаление только документов без проводки"_s, this);
    m_bar = new QProgressBar(this);
    // The range 0 to 1 draws an empty, idle bar. Qt shows 0 to 0 as a busy bar, which accept()
    // uses.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);

    auto *layout = new QVBoxLayout(this);
    auto *warning = new QLabel(u"Внимание !!!"_s, this);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    layout->addWidget(warning, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(u"При выполнении операции будут безвозвратно"_s, this), 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(u"удалены платежные документы за период"_s, this), 0, Qt::AlignHCenter);
    auto *period = new QHBoxLayout;
    period->addStretch(1);
    period->addWidget(new QLabel(u"с"_s, this));
    period->addWidget(m_date1);
    period->addWidget(calendarFor(m_date1));
    period->addWidget(new QLabel(u"по"_s, this));
    period->addWidget(m_date2);
    period->addWidget(calendarFor(m_date2));
    period->addStretch(1);
    layout->addLayout(period);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(u"Пароль:  "_s + m_codeText, this));
    codeRow->addWidget(m_code, 1);
    layout->addLayout(codeRow);
    layout->addWidget(m_unwired);
    layout->addWidget(m_bar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    layout->addLayout(buttons);

    const EraseDocuments::Range range = EraseDocuments::defaultRange(GetWorkDate());
    m_date1->setText(datePicture().formatDate(range.first).trimmed());
    m_date2->setText(datePicture().formatDate(range.last).trimmed());

    connect(m_yes, &QPushButton::clicked, this, &Erase_Document::accept);
    connect(m_no, &QPushButton::clicked, this, &Erase_Document::reject);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &Erase_Document::reject);
    m_code->setFocus();
    return true;
}

void Erase_Document::accept()
{
    // A second call while the job runs would start another deletion.
    if (m_erasing)
        return;
    // A wrong code ends the window as cancelled; there is no second try.
    if (!EraseDocuments::codeMatches(m_code->text(), m_codeText)) {
        showMessage(u"Неправильный пароль - операция отменена !"_s);
        finish(Response::Cancelled);
        return;
    }
    if (!askYesNo(u"Выполнение данной операции приведет к безвозвратному|удалению платежных документов из БД "
                  u"программы !||Рекомендуем отменить выполнение операции и создать|резервную копию БД (файл "
                  u"VESK.DAT в папке программы).||Выполнить удаление платежных документов в банк ?"_s,
                  u"Предупреждение"_s, DefaultAnswer::Yes)) {
        finish(Response::Cancelled);
        return;
    }
    // Widgets may be read on the GUI thread only, so the range is collected here and copied into
    // the job.
    const EraseDocuments::Range range{dateOf(m_date1), dateOf(m_date2), m_unwired->isChecked()};
    m_erasing = true;
    for (QWidget *w : std::initializer_list<QWidget *>{m_yes, m_no, m_date1, m_date2, m_code, m_unwired})
        w->setEnabled(false);
    // Busy display until the first progress report brings the total.
    m_bar->setRange(0, 0);
    // Qt stacks override cursors, so this one needs exactly one restore: in done(), or in the
    // result callback if the window is gone.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    const QString path = DataDictionary::filePath(Vesk::table());
    QPointer<Erase_Document> self(this);
    // The deletion calls this from the worker. It posts to qApp, which outlives the window, and
    // the pointer is tested only once the posted call runs on the GUI thread.
    auto progress = [self](int deleted, int total) {
        QMetaObject::invokeMethod(
            qApp,
            [self, deleted, total] {
                if (!self)
                    return;
                // A total of 0 would bring the busy bar back, so the maximum is at least 1: total
                // 0 gives 0 to 1, total 40 gives 0 to 40.
                self->m_bar->setRange(0, std::max(total, 1));
                self->m_bar->setValue(deleted);
            },
            Qt::QueuedConnection);
    };
    BackgroundJob::run<EraseDocuments::Result>(
        [path, range, progress, hook = m_beforeDelete] { return EraseDocuments::erase(path, range, progress, hook); },
        [self](EraseDocuments::Result result) {
            if (self)
                self->done(result);
            else
                QApplication::restoreOverrideCursor();
        });
}

void Erase_Document::done(const EraseDocuments::Result &result)
{
    // The cursor is restored before a message box can appear, and m_erasing is cleared before
    // finish() so that closing is allowed again.
    QApplication::restoreOverrideCursor();
    m_erasing = false;
    if (result.outcome == EraseDocuments::Outcome::Locked)
        showMessage(u"Нет доступа к данным для выполнения операции !"_s);
    else if (result.outcome == EraseDocuments::Outcome::Failed)
        showMessage(u"Не удалось выполнить операцию !"_s);
    // Locked and Failed have told the user why and count as cancelled for the caller.
    finish(result.outcome == EraseDocuments::Outcome::Done ? Response::Completed : Response::Cancelled);
}

void Erase_Document::reject()
{
    if (!m_erasing)
        finish(Response::Cancelled);
}
