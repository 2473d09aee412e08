/*
 * Converts a document by running an office program as a child process and picking up the one file
 * it leaves in a private folder. The blocking convert() and the signal-driven start() share the
 * same steps: prepare() checks program and input and builds folders and arguments, configure()
 * sets up the process, and evaluate() turns the outcome into a ConvertedFile or an error. Errors
 * built by conversionError() carry a Failure number that failureOf() reads back. The asynchronous
 * path keeps its state in m_run, m_process and m_timer, which complete() clears before it emits
 * finished().
 */
#include "platform/libreofficerunner.h"

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "platform/filehelpers.h"
#include "platform/runtimeerrors.h"
#include "platform/settings.h"
#include "platform/wholefile.h"
#include "platform/zippackage.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const Setting<QString> &programSetting()
{
    static const Setting<QString> setting{u"Program"_s, QString(), u"LibreOffice"_s, SettingKind::Config};
    return setting;
}

const Setting<int> &timeoutSetting()
{
    static const Setting<int> setting{u"ConvertTimeout"_s, 120, u"LibreOffice"_s, SettingKind::Config};
    return setting;
}

// Name of the error argument that carries the Failure as a number: TimedOut travels as "3".
const QString kReason = u"Reason"_s;

Error conversionError(LibreOfficeRunner::Failure failure, const QString &text)
{
    return Error(0, 0, text).arg(kReason, QString::number(int(failure)));
}

Error notInstalled()
{
    return conversionError(LibreOfficeRunner::Failure::NotInstalled,
                           u"LibreOffice не установлен: программа soffice не найдена. Установите LibreOffice и повторите."_s);
}

// The process runs in a session of its own, so that a time-out ends the whole
// tree soffice starts (its launcher and the office process), not the launcher alone.
void killGroup(QProcess *process)
{
    const qint64 pid = process->processId();
    // The child's setsid() makes its pid the id of its group, and a negative pid signals that
    // whole group. Without a running process the pid is 0, and kill(0, ...) would hit this
    // program's own group.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process->kill();
}

} // namespace

// One conversion's program, arguments and folders.
struct LibreOfficeRun
{
    QString program;
    QString input;
    QStringList arguments;
    // Shared, because a successful ConvertedFile keeps the folder alive after the run is gone.
    std::shared_ptr<QTemporaryDir> output;
    std::unique_ptr<QTemporaryDir> profile;
    int timeoutMs = 0;
};

namespace {

// The program is looked up before the input, so a missing installation is reported even when the
// file is missing too. On an error return the folders made so far are removed together with `run`.
Result<std::shared_ptr<LibreOfficeRun>> prepare(const Conversion &conversion)
{
    auto run = std::make_shared<LibreOfficeRun>();
    run->program = LibreOfficeRunner::programPath();
    if (run->program.isEmpty())
        return notInstalled();
    const QFileInfo input(conversion.input);
    run->input = input.absoluteFilePath();
    if (!input.isFile())
        return conversionError(LibreOfficeRunner::Failure::NoInput, u"Файл %1 не найден."_s.arg(run->input));

    const QString base = GetTempFolder();
    run->output = std::make_shared<QTemporaryDir>(base + u"convert-XXXXXX"_s);
    run->profile = std::make_unique<QTemporaryDir>(base + u"profile-XXXXXX"_s);
    if (!run->output->isValid() || !run->profile->isValid())
        return conversionError(LibreOfficeRunner::Failure::Failed,
                               u"Не удалось создать временную папку в %1 для преобразования файла."_s.arg(base));

    // The profile goes in as an encoded file URL, so blanks and non-ASCII letters in the temporary
    // path survive. Its own profile keeps this run apart from an office the user already has open.
    run->arguments = {u"-env:UserInstallation="_s + QUrl::fromLocalFile(run->profile->path()).toString(QUrl::FullyEncoded),
                      u"--headless"_s, u"--norestore"_s, u"--nolockcheck"_s, u"--convert-to"_s, conversion.filter};
    if (!conversion.inFilter.isEmpty())
        run->arguments << u"--infilter="_s + conversion.inFilter;
    // The input is an absolute path, so even a name that begins with "-" is never read as an option.
    run->arguments << u"--outdir"_s << run->output->path() << run->input;
    // A setting of 0 or less counts as 1 second (1000 ms); 120 gives 120000.
    run->timeoutMs = qMax(1, LibreOfficeRunner::timeoutSeconds()) * 1000;
    return run;
}

void configure(QProcess &process, const LibreOfficeRun &run)
{
    process.setProgram(run.program);
    process.setArguments(run.arguments);
    process.setWorkingDirectory(run.output->path());
    // Merged, so that one readAll() also returns the error output, which evaluate() quotes when
    // the conversion fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child before the program is executed; killGroup() relies on it.
    process.setChildProcessModifier([] { ::setsid(); });
}

// `detail` is the process's error string when it did not start, and its printed output otherwise.
// The time-out is checked before the folder, because a killed run may have left a half-written
// file there.
Result<ConvertedFile> evaluate(const LibreOfficeRun &run, bool started, bool timedOut, const QString &detail)
{
    const QString name = QFileInfo(run.input).fileName();
    if (!started)
        return conversionError(LibreOfficeRunner::Failure::NotInstalled,
                               u"LibreOffice не запускается (%1): %2"_s.arg(run.program, detail));
    if (timedOut)
        return conversionError(LibreOfficeRunner::Failure::TimedOut,
                               u"LibreOffice не преобразовал файл %1 за %2 с."_s.arg(name).arg(run.timeoutMs / 1000));
    // The output name is not predicted but taken from the folder, which was empty before the run.
    // No file, several files or one empty file count as a failure.
    const QFileInfoList written = QDir(run.output->path()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    if (written.size() == 1 && written.first().size() > 0)
        return ConvertedFile(run.output, written.first().absoluteFilePath());
    QString text = u"LibreOffice не смог преобразовать файл %1."_s.arg(name);
    const QString said = detail.trimmed().right(400);
    if (!said.isEmpty())
        text += u' ' + said;
    return conversionError(LibreOfficeRunner::Failure::Failed, text);
}

} // namespace

ConvertedFile::ConvertedFile(std::shared_ptr<QTemporaryDir> folder, QString path) : m_folder(std::move(folder)), m_path(std::move(path))
{
}

Result<QByteArray> ConvertedFile::bytes() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return ZipPackageReader::loadError(m_path, RuntimeError::NoFileError, file.errorString());
    return file.readAll();
}

// Reads the whole file into memory before the target is touched. A read error is restated as a
// failure of `target` with the same ErrorText.
Result<void> ConvertedFile::saveAs(const QString &target) const
{
    Result<QByteArray> data = bytes();
    if (!data)
        return WholeFile::failure(target, data.error().argValue(u"ErrorText"_s));
    return WholeFile::write(target, *data);
}

LibreOfficeRunner::LibreOfficeRunner(QObject *parent) : QObject(parent), m_result(Error())
{
}

LibreOfficeRunner::~LibreOfficeRunner()
{
    // Disconnected first, so that the end of the killed process does not call complete() on an
    // object being destroyed. The wait comes before m_run removes the folders the process uses.
    if (m_process) {
        m_process->disconnect(this);
        killGroup(m_process);
        m_process->waitForFinished(5000);
    }
}

// A configured name without a slash is searched on PATH like the default; one with a slash must be
// an executable file, or the result is empty.
QString LibreOfficeRunner::programPath()
{
    const QString configured = programSetting().value().trimmed();
    if (configured.isEmpty())
        return QStandardPaths::findExecutable(u"soffice"_s);
    if (!configured.contains(u'/'))
        return QStandardPaths::findExecutable(configured);
    const QFileInfo info(configured);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

int LibreOfficeRunner::timeoutSeconds()
{
    return timeoutSetting().value();
}

LibreOfficeRunner::Failure LibreOfficeRunner::failureOf(const Error &error)
{
    const QString reason = error.argValue(kReason);
    return reason.isEmpty() ? Failure::None : Failure(reason.toInt());
}

Result<ConvertedFile> LibreOfficeRunner::convert(const Conversion &conversion)
{
    Result<std::shared_ptr<LibreOfficeRun>> prepared = prepare(conversion);
    if (!prepared)
        return prepared.error();
    const LibreOfficeRun &run = **prepared;
    // Declared after `prepared`, so it is destroyed first, while its folders still exist.
    QProcess process;
    configure(process, run);
    process.start();
    if (!process.waitForStarted(30000))
        return evaluate(run, false, false, process.errorString());
    bool timedOut = false;
    bool cancelled = false;
    QElapsedTimer clock;
    clock.start();
    // With a cancel flag the wait is cut into short slices that look at it.
    const int slice = conversion.cancel ? 200 : run.timeoutMs;
    // waitForFinished() also returns false for a process that has already ended, hence the state
    // check. The cancel flag is looked at before the clock, so when both are due the run counts as
    // cancelled.
    while (!process.waitForFinished(slice) && process.state() != QProcess::NotRunning) {
        if (conversion.cancel && conversion.cancel->load()) {
            cancelled = true;
            break;
        }
        if (clock.elapsed() >= run.timeoutMs) {
            timedOut = true;
            break;
        }
    }
    if (timedOut || cancelled) {
        killGroup(&process);
        process.waitForFinished(5000);
    }
    if (cancelled)
        return conversionError(Failure::Cancelled, u"Преобразование отменено"_s);
    return evaluate(run, true, timedOut, QString::fromLocal8Bit(process.readAll()));
}

void LibreOfficeRunner::start(const Conversion &conversion)
{
    if (m_process)
        return;
    Result<std::shared_ptr<LibreOfficeRun>> prepared = prepare(conversion);
    if (!prepared) {
        const Error error = prepared.error();
        // Deferred to the event loop, so that finished() comes after start() has returned; the
        // call is dropped if this object is destroyed first.
        QTimer::singleShot(0, this, [this, error] { complete(error); });
        return;
    }
    m_run = std::make_unique<LibreOfficeRun>(std::move(**prepared));
    m_timedOut = false;
    m_process = new QProcess(this);
    configure(*m_process, *m_run);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // The time-out only marks the run and kills it; the result is delivered by the process's
    // finished signal.
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        killGroup(m_process);
    });
    // A program that fails to start sends no finished signal, so it is completed here. A crash
    // does send one, and completing it here too would report it twice.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            complete(evaluate(*m_run, false, false, m_process->errorString()));
    });
    connect(m_process, &QProcess::finished, this,
            [this] { complete(evaluate(*m_run, true, m_timedOut, QString::fromLocal8Bit(m_process->readAll()))); });
    m_process->start();
    m_timer->start(m_run->timeoutMs);
}

bool LibreOfficeRunner::isRunning() const
{
    return m_process != nullptr;
}

// Returns without waiting; the process's finished signal leads to complete(). Failure::Cancelled
// comes only from convert(), not from here.
void LibreOfficeRunner::cancel()
{
    if (m_process)
        killGroup(m_process);
}

// Runs inside signal handlers of the process, so the process is released with deleteLater(), not
// deleted. The pointers are cleared before finished() is emitted, so a slot may call start() again
// at once.
void LibreOfficeRunner::complete(Result<ConvertedFile> result)
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->deleteLater();
        m_process = nullptr;
    }
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_result = std::move(result);
    // Removes the profile folder; the output folder stays if m_result shares it.
    m_run.reset();
    emit finished();
}
