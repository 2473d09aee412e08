/*
 * Finds out whether a newer program version is published, shows its date beside the running one,
 * and downloads the installer either to keep or to start at once. startUpdateCheck fetches the
 * information on a worker and passes it as the call's payload to an AskUpdate window. There accept
 * leads to downloadTo, whose worker fills a temporary part file and verifies it, and
 * finishDownload then moves that file to the target. The shared flag m_cancel joins the two sides:
 * setting it tells the worker to stop, and its mere presence means that a download is running.
 */
#include "output/ui/askupdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/backgroundjob.h"
#include "output/backupprogramfile.h"
#include "output/updatedownload.h"
#include "output/updateinstaller.h"
#include "platform/filehelpers.h"
#include "platform/httpclient.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Problem = u"У нас проблема ..."_s;

// A missing, empty or non-numeric first parameter converts to 0 and so counts as silent; "1", or
// any other nonzero number, makes the check speak.
bool interactiveSwitch(const QStringList &params)
{
    return params.value(0).trimmed().toLongLong() != 0;
}

// Where the download goes before its signature is checked: a private
// folder of this user, never the name the user chose.
QString partFileName()
{
    return GetTempFolder() + NewGuidString() + u".part"_s;
}

// What the download worker hands back to the window. The two flags separate endings that need
// different answers: a cancel is passed over in silence, a refused signature gets its own message,
// and other failures go through finishDownload.
struct DownloadOutcome
{
    Result<void> result;
    bool cancelled = false;
    bool signatureRefused = false;   // it came whole, but is not ours
};

} // namespace

void startUpdateCheck(const QStringList &params)
{
    const bool interactive = interactiveSwitch(params);
    const DayNumber running = DayNumber(params.value(1).trimmed().toInt());
    // The setting is read here, before the job starts, and the worker receives its own copy of the
    // host.
    const QString host = UpdateSettings::host().value();
    BackgroundJob::run<UpdateCheckResult>(
        [host]() {
            HttpClient client;
            return fetchUpdateInfo(client, host);
        },
        [params, interactive, running](UpdateCheckResult checked) {
            // Failures are reported before the decision, since information may still have been
            // obtained in spite of some of them. In silent mode they are dropped.
            if (interactive)
                for (const QString &failure : std::as_const(checked.failures))
                    showMessage(u"Ошибка загрузки файла по протоколу HTTP:|"_s + failure, Problem);
            switch (decideUpdate(running, checked.info)) {
            case UpdateDecision::NoInformation:
                if (interactive)
                    showMessage(u"Не удалось получить информацию о наличии обновлений программы !"_s);
                return;
            case UpdateDecision::UpToDate:
                if (interactive)
                    showMessage(u"Вы работаете с современной версией программы Orlam «Кирлепа» !"_s, u"Информация"_s);
                return;
            case UpdateDecision::Newer:
                break;
            }
            // The original parameters travel on unchanged, so the window reads the same
            // interactive switch and running date that were used here.
            ProcedureCall call;
            call.name = u"AskUpdate"_s;
            call.params = params;
            call.payload = checked.info;
            Launcher::instance().call(std::move(call));
        });
}

AskUpdate::AskUpdate(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    // The pointer form of any_cast gives null for an absent or different payload instead of
    // throwing. m_info then keeps its default value, and setUp decides by usable() whether there
    // is anything to show.
    if (const auto *info = std::any_cast<UpdateInfo>(&payload()))
        m_info = *info;
    setPresentation(Presentation::TopLevel);
    setHelpTopic(u"AskUpdate.htm"_s);
}

AskUpdate::~AskUpdate()
{
    // Only raises the flag and does not wait: the worker holds its own reference to it and removes
    // the part file itself.
    if (m_cancel)
        m_cancel->store(true);
}

bool AskUpdate::interactive() const
{
    return interactiveSwitch(params());
}

DayNumber AskUpdate::runningDate() const
{
    return DayNumber(param(1).trimmed().toInt());
}

// Before setUp has created the buttons this answers 1, the choice that installs nothing.
int AskUpdate::operation() const
{
    return m_install && m_install->isChecked() ? 2 : 1;
}

// Reads the enabled state, so it also turns false once downloadTo has locked the options.
bool AskUpdate::installOffered() const
{
    return m_install && m_install->isEnabled();
}

QString AskUpdate::shownDate(int which) const
{
    const QLabel *label = which == 1 ? m_running : m_published;
    return label ? label->text() : QString();
}

QString AskUpdate::dateText(DayNumber day)
{
    // Parsed once, on the first call, and reused for every later date.
    static const Picture picture = Picture::parse(u"d06.b");
    return picture.format(qint64(day)) + u" г."_s;
}

bool AskUpdate::setUp()
{
    // Without usable information no widget is built and the window does not open.
    if (!m_info.usable())
        return false;
    setCaption(u"Выполнить обновление программы ?"_s);
    setWindowIcon(QIcon::fromTheme(u"software-update-available"_s, windowIcon()));
    const QString dateRunning = dateText(runningDate());

    auto *dates = new QGroupBox(u" Даты версий программы "_s, this);
    auto *datesLayout = new QGridLayout(dates);
    m_running = new QLabel(dateRunning, dates);
    m_published = new QLabel(dateText(m_info.date), dates);
    datesLayout->addWidget(new QLabel(u"Сейчас Вы работаете"_s, dates), 0, 0);
    datesLayout->addWidget(m_running, 0, 1);
    datesLayout->addWidget(new QLabel(u"Доступно обновление"_s, dates), 1, 0);
    datesLayout->addWidget(m_published, 1, 1);

    auto *options = new QGroupBox(u" Вариант обновления "_s, this);
    auto *optionsLayout = new QVBoxLayout(options);
    m_saveOnly = new QRadioButton(u"&1. Загрузить установочный комплект"_s, options);
    m_install = new QRadioButton(u"&2. Загрузить и установить"_s, options);
    optionsLayout->addWidget(m_saveOnly);
    optionsLayout->addWidget(m_install);
    // Installing replaces the program's own files: offered only where the
    // user may write the program's folder (a packaged program's is not).
    const QFileInfo program(UpdateInstaller::current().programFile());
    // The folder is tested, not the program file. When it is not writable the second option stays
    // visible but disabled, and the first one is preselected.
    const bool canInstall = QFileInfo(program.absolutePath()).isWritable();
    m_install->setEnabled(canInstall);
    (canInstall ? m_install : m_saveOnly)->setChecked(true);

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    m_yes = new QPushButton(QIcon::fromTheme(u"emblem-ok"_s, QIcon::fromTheme(u"dialog-ok"_s)), u"Да"_s, this);
    m_yes->setToolTip(u"Выполнить операцию"_s);
    m_yes->setDefault(true);
    m_no = new QPushButton(QIcon::fromTheme(u"process-stop"_s, QIcon::fromTheme(u"dialog-cancel"_s)), u"Нет"_s,
                           this);
    m_no->setToolTip(u"Отказаться от выполнения операции"_s);
    connect(m_yes, &QPushButton::clicked, this, &AskUpdate::accept);
    connect(m_no, &QPushButton::clicked, this, &AskUpdate::cancelOrClose);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dates);
    layout->addWidget(options);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    return true;
}

void AskUpdate::tearDown()
{
    if (m_cancel)
        m_cancel->store(true);
}

void AskUpdate::accept()
{
    // The default button is not the only way in, so a running download is checked for here and
    // once more in downloadTo.
    if (downloading())
        return;
    if (operation() == 2) {
        if (!askYesNo(u"Внимание !||После загрузки установочного комплекта, программа будет|автоматически закрыта и "
                      u"запущено обновление версии.||Если у Вас есть открытые окна с несохраненными данными - "
                      u"|обязательно выполните сохранение этих данных до обновления.||Настоятельно рекомендуем до "
                      u"выполнения обновления версии|программы сделать резервную копию папки с программой и БД "
                      u"!||Продолжить загрузку и установку обновления программы ?"_s,
                      u"Вопрос ..."_s))
            return;
        // The installer gets a fresh GUID-based name in the temporary folder, so it cannot collide
        // with a file left from an earlier attempt.
        downloadTo(GetTempFolder() + NewGuidString() + u".exe"_s, 2);
        return;
    }
    const Result<QUrl> url = installerUrl(m_info.link);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The download folder may be unknown or may not exist on disk; the home folder takes its place
    // then.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // A link that does not yield a URL only leaves the proposed name empty here. downloadTo parses
    // the link again and reports the error.
    const QString proposed = QDir(folder).filePath(url ? installerFileName(*url) : QString());
    auto *dialog = new QFileDialog(this, u"Укажите файл для установочного комплекта ..."_s, proposed,
                                   u"Программы (*.exe *.msi);;Все файлы (*)"_s);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog is opened without blocking, so the answer arrives later and the window is checked
    // before it is used.
    QPointer<AskUpdate> self(this);
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString &file) {
        if (self && !file.isEmpty())
            self->downloadTo(file, 1);
    });
    dialog->open();
}

void AskUpdate::cancelOrClose()
{
    // "Нет" during a download stops it; what came is removed when the
    // worker sees the cancel.
    if (m_cancel)
        m_cancel->store(true);
    finish(Response::Cancelled);
}

void AskUpdate::downloadTo(const QString &target, int operation)
{
    if (target.trimmed().isEmpty() || downloading())
        return;
    // An existing target is removed before the transfer starts, so a file that is locked or
    // protected is reported at once and not after a long download. The second exists() catches a
    // removal that reported success but left the file.
    if (QFileInfo::exists(target) && (!QFile::remove(target) || QFileInfo::exists(target))) {
        showMessage(u"Нет доступа к файлу: "_s + target);
        finish(Response::Cancelled);
        return;
    }
    const Result<QUrl> url = installerUrl(m_info.link);
    if (!url) {
        showMessage(url.error().text);
        showMessage(u"Не удалось выполнить загрузку файла с сервера !"_s);
        finish(Response::Cancelled);
        return;
    }
    // The key is decoded before any transfer, so an unusable one ends the attempt without
    // downloading anything. The value 32 is the length asked of the decoder.
    const Result<QByteArray> key =
        decodeBase64Key(UpdateSettings::publicKey().value(), 32, u"ключ проверки подписи"_s);
    if (!key) {
        showMessage(key.error().text);
        finish(Response::Cancelled);
        return;
    }

    // The choices are locked for the whole transfer, while "Нет" stays enabled because it is the
    // way to cancel. They are not unlocked later: a failed download finishes the window.
    m_saveOnly->setEnabled(false);
    m_install->setEnabled(false);
    m_yes->setEnabled(false);
    m_progress->setValue(0);
    m_cancel = std::make_shared<std::atomic_bool>(false);

    DownloadOptions options;
    // qMax keeps a zero or negative setting from becoming a zero timeout: 0 gives 1 second, that
    // is 1000 ms.
    options.timeoutMs = qMax(1, UpdateSettings::downloadTimeoutSeconds().value()) * 1000;
    // The cast comes before the multiplication because the byte count can exceed 32 bits: 2048
    // megabytes are 2147483648 bytes, one more than an int can hold.
    options.maxSize = qint64(qMax(1, UpdateSettings::maxInstallerMegabytes().value())) * 1024 * 1024;
    // This is a bare pointer. It stays valid because the worker's lambda also captures the shared
    // pointer, even if the window is destroyed first.
    options.cancel = m_cancel.get();
    QPointer<QProgressBar> bar(m_progress);
    options.progress = [bar](int percent) {
        // Progress is reported from the worker, and widgets may be touched only on their own
        // thread, so the new value is queued to the bar. The bar is checked again when the queued
        // call runs.
        QMetaObject::invokeMethod(
            bar, [bar, percent]() { if (bar) bar->setValue(percent); }, Qt::QueuedConnection);
    };
    const QString part = partFileName();
    const QUrl address = *url;
    const QByteArray publicKey = *key;
    std::shared_ptr<std::atomic_bool> cancel = m_cancel;
    QPointer<AskUpdate> self(this);
    BackgroundJob::run<DownloadOutcome>(
        [address, part, publicKey, options, cancel]() {
            DownloadOutcome outcome;
            HttpClient client;
            outcome.result = downloadFile(client, address, part, options);
            if (outcome.result) {
                // Nothing unverified is kept: a hash from the same server
                // would prove nothing, the program's key does.
                const Result<QByteArray> signature = fetchSignature(client, address, options);
                outcome.result = signature ? verifyFileSignature(part, *signature, publicKey)
                                           : Result<void>(signature.error());
                // Set only after a complete download, and also when the signature itself could not
                // be fetched: without one the file counts as refused.
                outcome.signatureRefused = !outcome.result;
            }
            // Read after the verification, so a cancel during the signature step still discards a
            // file that passed.
            outcome.cancelled = cancel->load();
            if (!outcome.result || outcome.cancelled)
                QFile::remove(part);
            return outcome;
        },
        [self, target, operation, part](DownloadOutcome outcome) {
            // The removal is repeated for a window that closed after the worker had read the flag:
            // the worker then kept the part file, and nobody is left to use it.
            if (!self || outcome.cancelled) {
                QFile::remove(part);
                return;
            }
            // Handled before finishDownload, which would describe the failure as an HTTP error.
            // Here the message is shown in silent mode too.
            if (outcome.signatureRefused) {
                self->m_cancel.reset();
                showMessage(outcome.result.error().text
                            + u" !||Загруженный файл удален, обновление не выполнено."_s);
                self->finish(Response::Cancelled);
                return;
            }
            self->finishDownload(target, operation, part, outcome.result);
        });
}

void AskUpdate::finishDownload(const QString &target, int operation, const QString &part,
                               const Result<void> &outcome)
{
    // The transfer is over, so downloading() must answer false before any message or finish below.
    m_cancel.reset();
    if (!outcome) {
        if (interactive())
            showMessage(u"Ошибка загрузки файла по протоколу HTTP:|"_s + outcome.error().text, Problem);
        showMessage(u"Не удалось выполнить загрузку файла с сервера !"_s);
        finish(Response::Cancelled);
        return;
    }
    // The verified file reaches its final name only here. If the move fails, the part file is
    // removed so that nothing stays in the temporary folder.
    if (const Result<void> moved = moveFileWhole(part, target); !moved || !QFileInfo::exists(target)) {
        QFile::remove(part);
        showMessage(u"Нет доступа к загруженному файлу !"_s);
        finish(Response::Cancelled);
        return;
    }
    UpdateInstaller &installer = UpdateInstaller::current();
    const QFileInfo program(installer.programFile());
    // Runs for both operations, and before the installer can be started, while the current program
    // file is still in place.
    BackupProgramFile(program.absoluteFilePath(), QDir::currentPath(), runningDate(), m_info.date);

    if (operation == 2) {
        // Runnable by this user only.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A failed start leaves the program running and the installer at the path named in the
        // message.
        if (!installer.startDetached(target, installerArguments(program.absolutePath()))) {
            showMessage(u"Не удалось запустить установку обновления: "_s + target);
            finish(Response::Cancelled);
            return;
        }
        // The window reports its result before the program is asked to close, so it is no longer
        // open when closing begins.
        finish(Response::Completed);
        installer.closeProgram();
        return;
    }
    showMessage(u"Установочный комплект программы успешно загружен|в файл: "_s + target
                + u"||Закройте программу и запустите установку обновления."_s);
    finish(Response::Completed);
}
