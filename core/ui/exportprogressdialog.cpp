/*
 * Lets a job drive a progress window from whichever thread it runs on. Each setter packs its
 * change into a function for post(), which runs it at once on the window's thread or queues it
 * there. The label text itself holds the state: page line, percentage line and status, which
 * setStatus() and setPages() split and join again.
 */
#include "core/ui/exportprogressdialog.h"

#include <QApplication>
#include <QMetaObject>
#include <QProgressDialog>
#include <QThread>

using namespace Qt::StringLiterals;

std::shared_ptr<ExportProgressDialog> ExportProgressDialog::create(const QString &title, QWidget *parent)
{
    // The constructor is private, so make_shared can't be used.
    std::shared_ptr<ExportProgressDialog> progress(new ExportProgressDialog);
    auto *dialog = new QProgressDialog(parent ? parent : QApplication::activeWindow());
    // Closing deletes the dialog and m_dialog turns null; later reports then do nothing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(title);
    dialog->setCancelButtonText(u"Отменить"_s);
    dialog->setMinimumDuration(300);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setRange(0, 0);
    progress->m_dialog = dialog;
    // The job sees the cancel through the flag it polls.
    std::weak_ptr<ExportProgressDialog> weak = progress;
    // A shared pointer here would keep the object alive as long as its dialog.
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [weak]() {
        if (auto p = weak.lock())
            p->cancel();
    });
    return progress;
}

QProgressDialog *ExportProgressDialog::dialog() const
{
    return m_dialog.data();
}

ExportProgressDialog::~ExportProgressDialog()
{
    // Released on another thread, the object leaves the dialog alone; finish() closes it from
    // there.
    if (m_dialog && QThread::currentThread() == m_dialog->thread())
        m_dialog->close();
}

void ExportProgressDialog::post(std::function<void(QProgressDialog &)> change)
{
    QPointer<QProgressDialog> dialog = m_dialog;
    if (!dialog)
        return;
    auto apply = [dialog, change = std::move(change)]() {
        // The dialog may be gone by the time a queued change runs.
        if (dialog)
            change(*dialog);
    };
    if (QThread::currentThread() == dialog->thread())
        apply();
    else
        QMetaObject::invokeMethod(dialog.data(), apply, Qt::QueuedConnection);
}

void ExportProgressDialog::setTitle(const QString &title)
{
    post([title](QProgressDialog &d) { d.setWindowTitle(title); });
}

void ExportProgressDialog::setStatus(const QString &text)
{
    post([text](QProgressDialog &d) {
        const QStringList lines = d.labelText().split(u'\n');
        d.setLabelText(lines.size() > 1 ? lines.mid(0, 2).join(u'\n') + u'\n' + text : text);
    });
}

void ExportProgressDialog::setPages(int done, int total)
{
    const int percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
    // Of 300 pages, pages 1 and 2 are both 0%, so the second is not posted; the first and last
    // reports get through.
    if (percent == m_lastPercent && done != 0 && done != total)
        return;
    m_lastPercent = percent;
    post([done, total, percent](QProgressDialog &d) {
        const QStringList lines = d.labelText().split(u'\n');
        const QString status = lines.size() > 2 ? lines.at(2) : (lines.size() == 1 ? lines.at(0) : QString());
        // With 2 of 5 pages done, page 3 is shown; after the last it stays at 5.
        const int shown = std::max(1, std::min(done + 1, total));
        d.setLabelText(u"Формирование страницы %1 из %2\nВыполнено %3%\n"_s.arg(shown).arg(total).arg(percent, 3) +
                       status);
        d.setRange(0, std::max(1, total));
        d.setValue(std::min(done, total));
    });
}

void ExportProgressDialog::finish()
{
    post([](QProgressDialog &d) { d.close(); });
}
