/*
 * Runs LibreOfficeRunner against small shell scripts that take the place of soffice, so that
 * arguments, failures and time-outs can be checked without the real program. The fixture makes a
 * temporary folder with an input file, and useStandIn() writes a script there and points the
 * program setting at it. Scripts report back through the file named in STANDIN_LOG, which
 * loggedLines() reads after the run. convert() is tested as a blocking call; start() needs an
 * event loop, which waitFinished() provides. The last test uses the installed program and is
 * skipped where there is none.
 */
#include "platform/libreofficerunner.h"

#include <csignal>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/filehelpers.h"
#include "platform/settings.h"
#include "platform/zippackage.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The tests change these two settings through the same group and key that the runner is expected
// to read; TearDown() removes both, so no value leaks into the next test.
const Setting<QString> kProgram{u"Program"_s, QString(), u"LibreOffice"_s, SettingKind::Config};
const Setting<int> kTimeout{u"ConvertTimeout"_s, 120, u"LibreOffice"_s, SettingKind::Config};

// The stand-ins log their arguments one a line to $STANDIN_LOG; the hanging
// one leaves a child behind and writes the child's pid there instead.
const char kWrites[] = R"(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done > "$STANDIN_LOG"
prev=""; for a in "$@"; do [ "$prev" = "--outdir" ] && out="$a"; prev="$a"; last="$a"; done
name=$(basename "$last")
printf 'converted' > "$out/${name%.*}.csv"
)";
const char kWritesNothing[] = "#!/bin/sh\nexit 0\n";
const char kWritesEmpty[] = R"(#!/bin/sh
prev=""; for a in "$@"; do [ "$prev" = "--outdir" ] && out="$a"; prev="$a"; done
: > "$out/empty.csv"
)";
const char kHangs[] = "#!/bin/sh\nsleep 60 &\necho $! > \"$STANDIN_LOG\"\nwait\n";

// Waits for the runner's finished() and counts how often it came.
int waitFinished(LibreOfficeRunner &runner, int timeoutMs)
{
    // Returns 0 when the time runs out first. The connection is made here, after start(), so a
    // signal sent from inside start() would be missed and counted as 0.
    int count = 0;
    QEventLoop loop;
    // The loop is the context object, so the connection ends with it and the lambda can't touch
    // count or loop after the return.
    QObject::connect(&runner, &LibreOfficeRunner::finished, &loop, [&] {
        ++count;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Delivers what is still queued once the loop has quit, so that a second finished() would
    // raise the count to 2 and fail the caller's check for 1.
    QCoreApplication::processEvents();
    return count;
}

class LibreOfficeRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_log = m_dir.filePath(u"args.log"_s);
        // The script is a separate process and learns the log's path only from the inherited
        // environment.
        qputenv("STANDIN_LOG", QFile::encodeName(m_log));
        // The leading dash, the blank and the Cyrillic letters would each show a fault in passing
        // the name: read as an option, split in two, or wrongly encoded.
        m_input = m_dir.filePath(u"-x Клиенты.xlsx"_s);
        QFile input(m_input);
        ASSERT_TRUE(input.open(QIODevice::WriteOnly));
        input.write("PK");
    }
    void TearDown() override
    {
        kProgram.remove();
        kTimeout.remove();
        qunsetenv("STANDIN_LOG");
    }

    void useStandIn(const char *script)
    {
        const QString path = m_dir.filePath(u"soffice-standin"_s);
        QFile file(path);
        // A test may call this several times with scripts of different length; Truncate keeps the
        // tail of a longer one from staying behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
        // Closing flushes the script and must come before the run, because Linux refuses to
        // execute a file that is still open for writing.
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        kProgram.setValue(path);
    }

    QStringList loggedLines() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The child the hanging stand-in left must end with it.
    static bool processGone(qint64 pid)
    {
        // Polls up to 40 times with 50 ms between, about two seconds, because a killed process
        // doesn't vanish at once.
        for (int i = 0; i < 40; ++i) {
            QFile stat(u"/proc/%1/stat"_s.arg(pid));
            // No stat file means the process is gone. The state letter follows the bracketed
            // command name, so ") Z " marks a zombie: it has ended and only waits for its parent
            // to collect it.
            if (!stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z "))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QString m_log;
    QString m_input;
};

TEST_F(LibreOfficeRunnerTest, PassesAbsolutePathsAsSeparateArguments)
{
    useStandIn(kWrites);
    // Kept outside the block below, because the folder's path is needed after the result that
    // keeps the folder alive has been destroyed.
    QString outputFolder;
    {
        const Result<ConvertedFile> result = LibreOfficeRunner::convert({m_input, u"csv:Text - txt - csv (StarCalc):59,34,76,1"_s, u"Calc MS Excel 2007 XML"_s});
        ASSERT_TRUE(result.ok()) << result.error().text.toStdString();
        EXPECT_EQ(*result->bytes(), QByteArray("converted"));
        // The script names its output after the input with the extension replaced, so this also
        // shows that the name arrived whole.
        EXPECT_EQ(QFileInfo(result->path()).fileName(), u"-x Клиенты.csv"_s);
        outputFolder = QFileInfo(result->path()).absolutePath();
        EXPECT_TRUE(outputFolder.startsWith(GetTempFolder()));
    }
    EXPECT_FALSE(QFileInfo::exists(outputFolder)); // gone with the last holder

    const QStringList args = loggedLines();
    // One profile argument, five fixed ones, the input filter, --outdir with its value and the
    // input make ten. The assertion also guards the indexing below.
    ASSERT_EQ(args.size(), 10);
    EXPECT_TRUE(args[0].startsWith(u"-env:UserInstallation=file:///"_s)) << args[0].toStdString();
    EXPECT_EQ(args.mid(1, 5), (QStringList{u"--headless"_s, u"--norestore"_s, u"--nolockcheck"_s, u"--convert-to"_s,
                                           u"csv:Text - txt - csv (StarCalc):59,34,76,1"_s}));
    EXPECT_EQ(args[6], u"--infilter=Calc MS Excel 2007 XML"_s);
    EXPECT_EQ(args[7], u"--outdir"_s);
    EXPECT_EQ(args[8], outputFolder);
    // An absolute path starts with a slash, so the dash at the start of the file name can't be
    // read as an option.
    EXPECT_EQ(args[9], QFileInfo(m_input).absoluteFilePath());
    // Each run gets a profile of its own, removed afterwards.
    const QString profile = QUrl(args[0].mid(args[0].indexOf(u'=') + 1)).toLocalFile();
    EXPECT_TRUE(profile.startsWith(GetTempFolder()));
    EXPECT_FALSE(QFileInfo::exists(profile));
}

// One row of the failure table: how to set up the run and which failure must come back.
struct FailureCase
{
    const char *name;
    const char *script; // nullptr: the program setting names a missing file
    bool missingInput;
    LibreOfficeRunner::Failure failure;
};

TEST_F(LibreOfficeRunnerTest, FailsWithoutAWrittenFile)
{
    const FailureCase cases[] = {
        {"writes nothing", kWritesNothing, false, LibreOfficeRunner::Failure::Failed},
        {"writes an empty file", kWritesEmpty, false, LibreOfficeRunner::Failure::Failed},
        {"not installed", nullptr, false, LibreOfficeRunner::Failure::NotInstalled},
        {"no input", kWrites, true, LibreOfficeRunner::Failure::NoInput},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The program setting is written anew in every round, so no case depends on the one before
        // it.
        if (c.script)
            useStandIn(c.script);
        else
            kProgram.setValue(m_dir.filePath(u"no-such-soffice"_s));
        // In the missing input case the script would work, so only the input can cause the
        // failure.
        const QString input = c.missingInput ? m_dir.filePath(u"gone.xls"_s) : m_input;
        const Result<ConvertedFile> result = LibreOfficeRunner::convert({input, u"xls"_s, {}});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(LibreOfficeRunner::failureOf(result.error()), c.failure);
        EXPECT_FALSE(result.error().text.isEmpty());
    }
    // The last round left a working script in the setting, so the missing path has to be set
    // again.
    kProgram.setValue(m_dir.filePath(u"no-such-soffice"_s));
    EXPECT_FALSE(LibreOfficeRunner::isInstalled());
    EXPECT_TRUE(LibreOfficeRunner::convert({m_input, u"xls"_s, {}}).error().text.contains(u"не установлен"_s));
}

TEST_F(LibreOfficeRunnerTest, TimeOutEndsTheWholeProcessTree)
{
    useStandIn(kHangs);
    // One second is far below the 60 seconds the script's child sleeps, so the run can end in time
    // only by being stopped.
    kTimeout.setValue(1);
    const Result<ConvertedFile> result = LibreOfficeRunner::convert({m_input, u"xls"_s, {}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(LibreOfficeRunner::failureOf(result.error()), LibreOfficeRunner::Failure::TimedOut);
    const QStringList pid = loggedLines();
    // The hanging script writes just its child's pid, so one line proves that the child was
    // started before the time-out and that there is a process to look for.
    ASSERT_EQ(pid.size(), 1);
    EXPECT_TRUE(processGone(pid[0].toLongLong()));
}

TEST_F(LibreOfficeRunnerTest, AsynchronousFormReportsBySignal)
{
    struct Case
    {
        const char *name;
        const char *script;
        LibreOfficeRunner::Failure failure;
    };
    const Case cases[] = {
        {"writes", kWrites, LibreOfficeRunner::Failure::None},
        {"hangs", kHangs, LibreOfficeRunner::Failure::TimedOut},
        {"writes nothing", kWritesNothing, LibreOfficeRunner::Failure::Failed},
    };
    // The limit holds for all three cases, but only the hanging script reaches it. The 10 seconds
    // given to waitFinished() leave room for stopping that process.
    kTimeout.setValue(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useStandIn(c.script);
        // A new runner for each case keeps an earlier result or a late signal out of the next one.
        LibreOfficeRunner runner;
        runner.start({m_input, u"csv"_s, {}});
        // Must hold straight after start(): the outcome has to come later, through the event loop.
        EXPECT_TRUE(runner.isRunning());
        ASSERT_EQ(waitFinished(runner, 10000), 1);
        EXPECT_FALSE(runner.isRunning());
        if (c.failure == LibreOfficeRunner::Failure::None) {
            ASSERT_TRUE(runner.result().ok()) << runner.result().error().text.toStdString();
            EXPECT_EQ(*runner.result()->bytes(), QByteArray("converted"));
        } else {
            ASSERT_FALSE(runner.result().ok());
            EXPECT_EQ(LibreOfficeRunner::failureOf(runner.result().error()), c.failure);
        }
    }
}

TEST_F(LibreOfficeRunnerTest, AsynchronousFormWithoutProgramStillFinishes)
{
    kProgram.setValue(m_dir.filePath(u"no-such-soffice"_s));
    LibreOfficeRunner runner;
    runner.start({m_input, u"xls"_s, {}});
    // Even a start that can't succeed has to report from the event loop. If finished() came from
    // within start(), nobody would be connected yet and the count would be 0.
    ASSERT_EQ(waitFinished(runner, 5000), 1);
    EXPECT_EQ(LibreOfficeRunner::failureOf(runner.result().error()), LibreOfficeRunner::Failure::NotInstalled);
}

// The real program: a UTF-8 CSV becomes an ODS that holds the same Cyrillic cells.
TEST_F(LibreOfficeRunnerTest, RealConversionOfCsvToOds)
{
    if (!LibreOfficeRunner::isInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the real conversion is not tested";
    const QString csv = m_dir.filePath(u"-клиенты.csv"_s);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(u"Наименование,ИНН\nООО «Ромашка»,7707083893\n"_s.toUtf8());
    // The text must be on disk before another process reads the file.
    file.close();

    const Result<ConvertedFile> result = LibreOfficeRunner::convert({csv, u"ods"_s, u"CSV:44,34,76"_s});
    ASSERT_TRUE(result.ok()) << result.error().text.toStdString();
    EXPECT_TRUE(result->path().endsWith(u".ods"_s));
    // An ODS file is a ZIP package whose cell texts are in content.xml, so the check looks there
    // instead of relying on the extension.
    ZipPackageReader reader;
    ASSERT_TRUE(reader.open(result->path()).ok());
    const QString content = QString::fromUtf8(*reader.read(u"content.xml"_s));
    EXPECT_TRUE(content.contains(u"ООО «Ромашка»"_s));
    EXPECT_TRUE(content.contains(u"Наименование"_s));
}

} // namespace
