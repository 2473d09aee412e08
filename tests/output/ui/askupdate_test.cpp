/*
 * Runs the update window against two local HTTPS servers, one with the version file and one with
 * the installer and its signature. Each test makes its own key pair, publishes the public half
 * through the settings and signs what it serves, so the signature check runs for real. serve()
 * must come before openWindow(), since it sets the host and the certificate file that the download
 * needs. The outcome is then read from the recorded installer start, the message boxes and the
 * files on disk.
 */
#include "output/ui/askupdate.h"
#include "output/updateinstaller.h"
#include "output/ui/outputprocedures.h"
#include "platform/filehelpers.h"
#include "platform/httpclient.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowregistry.h"
#include "support/cannedhttpsserver.h"
#include "support/scriptedmessagebox.h"
#include "support/windowreset.h"

#include <functional>

#include <sodium.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Records what would be started instead of starting it.
class RecordingInstaller final : public UpdateInstaller
{
public:
    // Reads the permissions at the moment of the start, so the test sees the mode the file had
    // when it would have been run. Returning true makes the caller go on as after a successful
    // start.
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        startedMode = QFile::permissions(program);
        return true;
    }
    // Only counted, as really closing the program would end the test run.
    void closeProgram() override { ++closes; }
    QString programFile() const override { return program; }

    QString program;
    QList<QPair<QString, QStringList>> started;
    QFileDevice::Permissions startedMode;
    int closes = 0;
};

// Network replies and windows arrive through the event loop, so the wait has to keep processing
// events instead of sleeping. The condition is tested before the deadline, so one that already
// holds succeeds even with ms at 0.
bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Takes day, month, year, as the dates are written on screen; QDate wants them the other way
// round.
DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

class AskUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // sodium_init() gives 1 when the library is already initialised, as it is from the second
        // test on; only a negative value is a failure.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(m_public.data()),
                            reinterpret_cast<unsigned char *>(m_secret.data()));
        resetWindows();
        registerOutputProcedures();
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"bin"_s));
        // A stand-alone program file in a temporary bin folder: its folder is expected in the
        // installer's /DIR argument, and the file itself is what gets backed up.
        m_installer.program = m_dir.filePath(u"bin/mervo"_s);
        QFile program(m_installer.program);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("old program");
        program.close();
        UpdateInstaller::setCurrent(&m_installer);
        UpdateSettings::publicKey().setValue(QString::fromLatin1(m_public.toBase64()));
        m_oldCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"data"_s));
        // The backup is looked for in data/Undo, under the current folder, so the tests move there
        // and TearDown moves back.
        QDir::setCurrent(m_dir.filePath(u"data"_s));
    }
    void TearDown() override
    {
        // Windows go first, while the installer and the servers they may still use exist.
        closeAllWindows();
        UpdateInstaller::setCurrent(nullptr);
        UpdateSettings::publicKey().remove();
        UpdateSettings::host().remove();
        HttpClient::caFileSetting().remove();
        QDir::setCurrent(m_oldCurrent);
    }

    // Gives the detached signature as Base64 text, the form served in the .sig file: 64 bytes
    // become 88 characters. The length pointer may be null because the size is fixed.
    QByteArray sign(const QByteArray &bytes) const
    {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(bytes.constData()), quint64(bytes.size()),
                             reinterpret_cast<const unsigned char *>(m_secret.constData()));
        return sig.toBase64();
    }

    // The version file publishes 22.08.2026 on one server; the installer,
    // signed over `signedBytes`, lies on another host, as a mirror would:
    // the signature, not the host, makes it trusted.
    void serve(const QByteArray &signedBytes, const QByteArray &date = "22.08.2026")
    {
        QString error;
        // The file server starts first, since the version file needs its address for Link. The
        // body served is m_body in every case; only the signature follows signedBytes, so passing
        // other bytes gives a signature that does not match. A failed ASSERT here leaves serve()
        // only, not the test that called it.
        ASSERT_TRUE(m_files.start({{"/dist/setup.exe", CannedAnswer{200, m_body, "application/octet-stream"}},
                                   {"/dist/setup.exe.sig", CannedAnswer{200, sign(signedBytes), "text/plain"}}},
                                  &error))
            << error.toStdString();
        const QByteArray version = "[MervoXol]\r\nDate=" + date + "\r\nLink=" + m_files.baseUrl().toLatin1()
            + "/dist/setup.exe\r\n";
        ASSERT_TRUE(m_server.start({{"/_version", CannedAnswer{200, version, "text/plain"}}}, &error))
            << error.toStdString();
        // Both servers' certificates are trusted.
        const QString bundle = m_dir.filePath(u"ca.pem"_s);
        QFile out(bundle);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // PEM certificates can simply be written one after another, which lets a single setting
        // cover both servers.
        for (const QString &ca : {m_server.caFile(), m_files.caFile()}) {
            QFile in(ca);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            out.write(in.readAll());
        }
        out.close();
        HttpClient::caFileSetting().setValue(bundle);
        UpdateSettings::host().setValue(u"127.0.0.1:"_s + QString::number(m_server.port()));
    }

    // The window opens only after the version file has been fetched, so it is looked for among the
    // open windows and not taken from start(). Gives nullptr if it has not appeared in time, which
    // callers check before using it.
    AskUpdate *openWindow(const QString &mode)
    {
        Launcher::instance().start(u"AskUpdate"_s, {mode, QString::number(m_running)});
        AskUpdate *window = nullptr;
        waitFor([&window]() {
            for (WindowProcedure *w : Launcher::instance().openWindows())
                if ((window = qobject_cast<AskUpdate *>(w)))
                    return true;
            return false;
        });
        return window;
    }

    QPushButton *button(QWidget *window, const QString &text)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // The folder may hold files of others, so a test compares the list before and after instead of
    // expecting it to be empty.
    QStringList tempFiles() const { return QDir(GetTempFolder()).entryList(QDir::Files); }

    QByteArray m_public{crypto_sign_PUBLICKEYBYTES, '\0'};
    QByteArray m_secret{crypto_sign_SECRETKEYBYTES, '\0'};
    // Larger than one TLS record, which holds at most 16,384 bytes, so the download comes in at
    // least ten records and has to be put together correctly.
    QByteArray m_body = QByteArray(150000, 'i');
    // One day before the date serve() publishes by default, so an update is on offer unless a test
    // passes another date.
    DayNumber m_running = day(21, 8, 2026);
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    RecordingInstaller m_installer;
    CannedHttpsServer m_server;
    CannedHttpsServer m_files;
};

TEST_F(AskUpdateTest, UpToDateIsSaidOnlyWhenAsked)
{
    // Published and running dates are equal, so there is nothing to install.
    serve(m_body, "21.08.2026");
    {
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        // No window comes back: the answer arrives later, as a message box. Mode 1 reports it,
        // mode 0 below stays silent.
        EXPECT_EQ(Launcher::instance().start(u"AskUpdate"_s, {u"1"_s, QString::number(m_running)}), nullptr);
        ASSERT_TRUE(waitFor([&boxes]() { return boxes.count() == 1; }));
        EXPECT_EQ(boxes.last().text, u"Вы работаете с современной версией программы Orlam «Кирлепа» !"_s);
        EXPECT_EQ(boxes.last().caption, u"Информация"_s);
    }
    {
        // Quiet: nothing at all, not even for a missing version file.
        ScriptedMessageBox boxes;
        const qsizetype before = m_server.requests().size();
        Launcher::instance().start(u"AskUpdate"_s, {u"0"_s, QString::number(m_running)});
        // The host may change only after the first quiet check has reached the server, otherwise
        // both checks would go to the dead address.
        ASSERT_TRUE(waitFor([&]() { return m_server.requests().size() == before + 1; }));
        UpdateSettings::host().setValue(u"127.0.0.1:1"_s);
        Launcher::instance().start(u"AskUpdate"_s, {u"0"_s, QString::number(m_running)});
        // That nothing happens cannot be waited for as a condition, so events are processed for
        // the full three seconds before looking.
        QDeadlineTimer settle(3000);
        while (!settle.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_TRUE(Launcher::instance().openWindows().isEmpty());
    }
}

TEST_F(AskUpdateTest, InstallStartsTheVerifiedInstallerAndClosesTheProgram)
{
    serve(m_body);
    ScriptedMessageBox boxes;
    AskUpdate *window = openWindow(u"0"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->shownDate(1), u"21.08.2026 г."_s);
    EXPECT_EQ(window->shownDate(2), u"22.08.2026 г."_s);
    EXPECT_TRUE(window->installOffered());
    EXPECT_EQ(window->operation(), 2);

    boxes.answer(MessageAnswer::Yes);
    QPushButton *yes = button(window, u"Да"_s);
    ASSERT_NE(yes, nullptr);
    yes->click();
    ASSERT_TRUE(waitFor([this]() { return !m_installer.started.isEmpty(); }));
    ASSERT_EQ(m_installer.started.size(), 1);
    const QString installer = m_installer.started.first().first;
    EXPECT_TRUE(installer.startsWith(GetTempFolder()));
    EXPECT_TRUE(installer.endsWith(u".exe"_s));
    EXPECT_EQ(m_installer.started.first().second,
              (QStringList{u"/SILENT"_s, u"/DIR="_s + m_dir.filePath(u"bin"_s) + u"/"_s}));
    // The group may not run the file and others may neither read nor run it.
    EXPECT_EQ(m_installer.startedMode & (QFileDevice::ExeOther | QFileDevice::ReadOther | QFileDevice::ExeGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(m_installer.closes, 1);
    QFile copied(installer);
    // The recorder runs nothing, so the downloaded file is still there to compare, and the test
    // removes it itself at the end.
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), m_body);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(u"data/Undo/mervo"_s)));
    EXPECT_TRUE(QFile::exists(m_dir.filePath(u"data/Undo/UndoInfo.ini"_s)));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.requests().first().text.startsWith(u"Внимание !"_s));
    QFile::remove(installer);
}

TEST_F(AskUpdateTest, AForeignSignatureStartsNothingAndLeavesNoFile)
{
    // The signature covers m_body with extra bytes, while the server still delivers plain m_body,
    // so verification has to fail.
    serve(m_body + "tampered");
    const QStringList before = tempFiles();
    ScriptedMessageBox boxes;
    AskUpdate *window = openWindow(u"1"_s);
    ASSERT_NE(window, nullptr);
    // Yes confirms the installation, Ok closes the message about the signature.
    boxes.answer(MessageAnswer::Yes).answer(MessageAnswer::Ok);
    button(window, u"Да"_s)->click();
    ASSERT_TRUE(waitFor([&boxes]() { return boxes.count() == 2; }));
    EXPECT_TRUE(boxes.last().text.startsWith(u"Подпись установочного комплекта не прошла проверку"_s));
    EXPECT_TRUE(m_installer.started.isEmpty());
    EXPECT_EQ(m_installer.closes, 0);
    EXPECT_EQ(tempFiles(), before);
    // A rejected installer must not even leave a backup folder behind.
    EXPECT_FALSE(QDir(m_dir.filePath(u"data/Undo"_s)).exists());
}

TEST_F(AskUpdateTest, SaveOnlyKeepsTheFileUnderTheChosenNameEvenWhenTheBackupFails)
{
    serve(m_body);
    // A plain file where the backup folder should be: the backup fails, the
    // update goes on.
    QFile blocker(m_dir.filePath(u"data/Undo"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedMessageBox boxes;
    AskUpdate *window = openWindow(u"1"_s);
    ASSERT_NE(window, nullptr);
    const QString target = m_dir.filePath(u"Загрузки setup.exe"_s);
    boxes.answer(MessageAnswer::Ok);
    // Called directly with the path, so no save dialog has to be operated. The name holds a space
    // and Cyrillic letters, and both must survive in the saved file and in the message.
    window->downloadTo(target, 1);
    ASSERT_TRUE(waitFor([&boxes]() { return boxes.count() == 1; }));
    EXPECT_TRUE(boxes.last().text.startsWith(u"Установочный комплект программы успешно загружен|в файл: "_s + target));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), m_body);
    EXPECT_TRUE(m_installer.started.isEmpty());
    // Shows that the backup really failed, so the success message above was given in spite of it.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(u"data/Undo/UndoInfo.ini"_s)));
}

} // namespace
