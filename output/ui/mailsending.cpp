/*
 * Carries one mail from password lookup to final answer as a chain of callbacks around one Send
 * record. sendMailFrom() goes straight to run() when no stored password is needed; otherwise it
 * reads the keyring and continues with run() or askPassword(), which leads to run() or a cancelled
 * finish(). The handlers that continue the chain hold the shared pointer, so the record survives
 * between the asynchronous steps. The window pointer is tested at each step because the window can
 * go meanwhile.
 */
#include "output/ui/mailsending.h"

#include <atomic>
#include <memory>

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>

#include "core/backgroundjob.h"
#include "output/mailaccount.h"
#include "platform/secretstore.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Done = std::function<void(const MailSendResult &)>;

// One send: lives until its answer is handed over.
struct Send
{
    QPointer<QWidget> window;
    MailParams params;
    MailFileList files;
    Done done;
    QPointer<SecretStore> store;    // a child of the window, gone with it
    // Tells where PASS came from: true lets a refused login remove the stored password, false lets
    // a successful one save it.
    bool fromKeyring = false;
};

// The flow's own windows (the password question, the wait window) hold
// the calling window and nothing else: over a window of its own they are
// window-modal; over a window inside the frame they stand beside it, non-modal
// in the frame, and the calling window is disabled meanwhile (a disabled
// parent would disable them too).
void hold(QWidget *window, QDialog *dialog)
{
    if (window->isWindow()) {
        // The flags are passed again because setParent() with a parent alone would clear them and
        // turn the dialog into an embedded child.
        dialog->setParent(window, dialog->windowFlags());
        dialog->setWindowModality(Qt::WindowModal);
    } else {
        window->setEnabled(false);
        dialog->setParent(window->window(), dialog->windowFlags());
        dialog->setWindowModality(Qt::NonModal);
    }
}

void finish(const std::shared_ptr<Send> &send, const MailSendResult &result)
{
    if (send->store)
        send->store->deleteLater();
    if (send->window) {
        // Enabling comes first, so that done gets a window that can take the focus again.
        send->window->setEnabled(true);
        if (send->done)
            send->done(result);
    }
}

void run(const std::shared_ptr<Send> &send)
{
    QWidget *window = send->window;
    if (!window)
        return;
    // Set on the GUI thread and handed to the worker, hence atomic; shared because the wait window
    // and the job end at different times.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    auto *wait = new QProgressDialog(u"Отправка сообщения на "_s + send->params.POSTTO.trimmed() + u" ..."_s,
                                     u"Отменить"_s, 0, 0);
    wait->setObjectName(u"MailWait"_s);
    wait->setWindowTitle(u"Отправка почты"_s);
    wait->setAttribute(Qt::WA_DeleteOnClose);
    wait->setMinimumDuration(0);
    hold(window, wait);
    QObject::connect(wait, &QProgressDialog::canceled, wait, [cancel]() { cancel->store(true); });
    wait->show();
    QPointer<QProgressDialog> waitWindow(wait);

    // The worker gets its own copies and leaves the Send record to the GUI thread.
    const MailParams params = send->params;
    const MailFileList files = send->files;
    BackgroundJob::run<MailSendResult>(
        [params, files, cancel]() {
            MailSendOptions options;
            options.cancel = cancel.get();
            return SendMailMessage(params, files, options);
        },
        [send, waitWindow](MailSendResult result) {
            // Closing emits canceled as well, which has no effect now that the worker has
            // returned.
            if (waitWindow)
                waitWindow->close();
            const QString key = MailSettings::passwordKey(send->params.USER);
            // A keyring password that is refused is removed, so the next send asks for one. A
            // typed password is written only after it has worked; a refused one leaves the keyring
            // as it is.
            if (result.loginRefused && send->fromKeyring && send->store)
                send->store->remove(key, [](const SecretStore::Outcome &) {});
            else if (result.ok && !send->fromKeyring && send->store && !send->params.USER.trimmed().isEmpty())
                send->store->write(key, send->params.PASS, [](const SecretStore::Outcome &) {});
            finish(send, result);
        });
}

void askPassword(const std::shared_ptr<Send> &send, const QString &reason)
{
    QWidget *window = send->window;
    if (!window)
        return;
    auto *dialog = new QInputDialog;
    hold(window, dialog);
    dialog->setObjectName(u"MailPassword"_s);
    dialog->setWindowTitle(u"Пароль почты"_s);
    dialog->setLabelText(reason + u"\nПароль для входа на почтовый сервер ("_s + send->params.USER.trimmed()
                         + u"):"_s);
    dialog->setTextEchoMode(QLineEdit::Password);
    dialog->setOkButtonText(u"Да"_s);
    dialog->setCancelButtonText(u"Нет"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QInputDialog::textValueSelected, dialog, [send](const QString &password) {
        send->params.PASS = password;
        send->fromKeyring = false;
        run(send);
    });
    QObject::connect(dialog, &QInputDialog::rejected, dialog, [send]() {
        MailSendResult cancelled;
        cancelled.cancelled = true;
        finish(send, cancelled);
    });
    dialog->open();
}

} // namespace

void sendMailFrom(QWidget *window, MailParams params, MailFileList files, Done done)
{
    auto send = std::make_shared<Send>();
    send->window = window;
    send->params = std::move(params);
    send->files = std::move(files);
    send->done = std::move(done);
    // Without a user name there is no password to look up, and a given password takes precedence.
    // In both cases no store is created, so the keyring is neither read nor changed.
    if (send->params.USER.trimmed().isEmpty() || !send->params.PASS.isEmpty()) {
        run(send);
        return;
    }
    send->store = new SecretStore(QStringLiteral("Mervo"), window);
    send->store->read(MailSettings::passwordKey(send->params.USER), [send](const SecretStore::Outcome &o) {
        if (!send->window)
            return;
        // An empty secret counts as missing and leads to the question too.
        if (o.ok() && !o.secret.isEmpty()) {
            send->params.PASS = o.secret;
            send->fromKeyring = true;
            run(send);
            return;
        }
        const QString reason = o.status == SecretStore::Status::NotFound || o.ok()
            ? u"Пароль почты не сохранён в системном хранилище паролей."_s
            : SecretStore::statusText(o.status);
        askPassword(send, reason);
    });
}
