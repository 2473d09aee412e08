/*
 * Follows a program update from the published version file to the backup of the running program:
 * parse the file, compare dates, vet the link, download, verify the signature, copy the old
 * program. Parsing, deciding and link checks run on plain values and tables of cases. Network
 * steps talk to a local HTTPS server whose canned answers can break off, stall or leave out the
 * length. Signing keys are generated inside the tests, so signatures are checked with real
 * cryptography and no stored key.
 */
#include "output/backupprogramfile.h"
#include "output/updatecheck.h"
#include "output/updatedownload.h"
#include "platform/httpclient.h"
#include "support/cannedhttpsserver.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes day, month, year in the order of the dates in the version file; QDate wants the year
// first.
DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

// A file that cannot be opened and an empty file both give an empty array, so compare the result
// with non-empty content.
QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct KeyPair
{
    // Both buffers get their full size before the constructor body runs, because
    // crypto_sign_keypair writes through raw pointers and does not check lengths.
    QByteArray publicKey{crypto_sign_PUBLICKEYBYTES, '\0'};
    QByteArray secretKey{crypto_sign_SECRETKEYBYTES, '\0'};

    KeyPair()
    {
        // sodium_init returns 1 when the library is already initialised, which happens as soon as
        // a second pair is made; only a negative value is a failure.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    // Gives a detached signature in the text form the server publishes: 64 bytes become 88 base64
    // characters plus a line feed. Code that decodes it has to tolerate that final line feed.
    QByteArray sign(const QByteArray &message) const
    {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return sig.toBase64() + "\n";
    }
};

// The pattern repeats after 251 bytes, so a piece joined at the wrong offset changes the content.
// Byte 70000 is 48 while byte 0 is 0; a resumed download that appended the file from its start
// would not compare equal.
QByteArray installerBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes.append(char(i * 7 % 251));
    return bytes;
}

TEST(UpdateVersionFile, ReadsDateAndLinkOfItsSection)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        DayNumber date;
        QString link;
    };
    const QString link = u"https://h.example/setup.exe"_s;
    // The head alone would parse, so the empty result for this text comes from its size and not
    // from its content.
    const QByteArray big = "[MervoXol]\nDate=05.03.2026\nLink=" + link.toLatin1() + "\n;" + QByteArray(70000, 'x');
    // Date and link are judged separately: an unreadable date gives 0 but keeps the link, and a
    // link that is missing or too long is empty while the date stays. The long one has 18 + 250 =
    // 268 characters, over the limit of 255.
    const Case cases[] = {
        {"plain", "[MervoXol]\r\nDate=05.03.2026\r\nLink=https://h.example/setup.exe\r\n", day(5, 3, 2026), link},
        {"keys and section in any case, blanks around",
         "[other]\nDate=01.01.2030\n[ mervoxol ]\n date = 5.03.2026 \nLINK= https://h.example/setup.exe\n",
         day(5, 3, 2026), link},
        {"other sections only", "[Other]\nDate=05.03.2026\nLink=https://h.example/setup.exe\n", 0, QString()},
        {"unreadable date", "[MervoXol]\nDate=скоро\nLink=https://h.example/setup.exe\n", 0, link},
        {"no link", "[MervoXol]\nDate=05.03.2026\n", day(5, 3, 2026), QString()},
        {"link over 255", "[MervoXol]\nDate=05.03.2026\nLink=https://h.example/" + QByteArray(250, 'a') + "\n",
         day(5, 3, 2026), QString()},
        {"over the size cap", big, 0, QString()},
        {"binary", QByteArray("[MervoXol]\nDate=05.03.2026\n\0\x01\x02", 23), 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateInfo info = readVersionFile(c.text);
        EXPECT_EQ(info.date, c.date);
        EXPECT_EQ(info.link, c.link);
    }
}

TEST(UpdateDecisionTable, NewerOnlyWhenPublishedLater)
{
    // A publication on the same day counts as up to date, so the date must be at least one day
    // later. A missing date or link gives NoInformation, even when the other value looks newer.
    const DayNumber running = day(21, 8, 2026);
    const QString link = u"https://h.example/setup.exe"_s;
    EXPECT_EQ(decideUpdate(running, {running + 1, link}), UpdateDecision::Newer);
    EXPECT_EQ(decideUpdate(running, {running, link}), UpdateDecision::UpToDate);
    EXPECT_EQ(decideUpdate(running, {running - 30, link}), UpdateDecision::UpToDate);
    EXPECT_EQ(decideUpdate(running, {0, link}), UpdateDecision::NoInformation);
    EXPECT_EQ(decideUpdate(running, {running + 1, QString()}), UpdateDecision::NoInformation);
}

TEST(UpdateLink, HttpsOnlyAndOneBareName)
{
    struct Case
    {
        QString link;
        QString name;   // empty: refused
    };
    // The name is judged after percent-decoding: %20 becomes a blank and is accepted, while %2F
    // becomes a slash and is refused because the result is no longer one bare name. A query, a
    // fragment, an empty host or a path without a file name is refused too.
    const Case cases[] = {
        {u"https://h.example/dist/setup.exe"_s, u"setup.exe"_s},
        {u"  https://h.example/Orlam%20Setup.exe "_s, u"Orlam Setup.exe"_s},
        {u"http://h.example/setup.exe"_s, QString()},
        {u"ftp://h.example/setup.exe"_s, QString()},
        {u"https://h.example/../x"_s, QString()},
        {u"https://h.example/a/..%2F..%2Fx"_s, QString()},
        {u"https://h.example/a%2Fb.exe"_s, QString()},
        {u"https://h.example/setup.exe?v=2"_s, QString()},
        {u"https://h.example/setup.exe#top"_s, QString()},
        {u"https://h.example/"_s, QString()},
        {u"https://h.example/."_s, QString()},
        {u"https:///setup.exe"_s, QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const Result<QUrl> url = installerUrl(c.link);
        EXPECT_EQ(bool(url), !c.name.isEmpty());
        // The value is read only after success, since a refused link holds none.
        if (url) {
            EXPECT_EQ(installerFileName(*url), c.name);
        }
    }
}

TEST(UpdateProgress, ByTotalOrByThousandsClampedAt100)
{
    // With a known total the share is computed and capped, so 3000 of 1000 gives 100 rather than
    // 300. With total 0, each 1000 bytes count as one percent: 5500 gives 5, and 900000 would give
    // 900 but stops at 100.
    EXPECT_EQ(downloadPercent(0, 1000), 0);
    EXPECT_EQ(downloadPercent(500, 1000), 50);
    EXPECT_EQ(downloadPercent(1000, 1000), 100);
    EXPECT_EQ(downloadPercent(3000, 1000), 100);
    EXPECT_EQ(downloadPercent(5500, 0), 5);
    EXPECT_EQ(downloadPercent(900000, 0), 100);
}

class UpdateServerTest : public ::testing::Test
{
protected:
    // Starts the server and makes the client accept its certificate through the CA file setting. A
    // failed assertion here leaves only this helper, not the calling test. Tests call it before
    // they build addresses from the server's port.
    void start(const QMap<QByteArray, CannedAnswer> &routes)
    {
        QString error;
        ASSERT_TRUE(m_server.start(routes, &error)) << error.toStdString();
        HttpClient::caFileSetting().setValue(m_server.caFile());
    }
    // The setting outlives the fixture, so it is removed or later clients would keep using this
    // server's CA file.
    void TearDown() override
    {
        HttpClient::caFileSetting().remove();
    }
    QString host() const { return u"127.0.0.1:"_s + QString::number(m_server.port()); }
    QUrl installer() const { return QUrl(m_server.baseUrl() + u"/dist/setup.exe"_s); }

    CannedHttpsServer m_server;
    QTemporaryDir m_dir;
};

TEST_F(UpdateServerTest, VersionAskedAgainOverHttpsAfterAFailure)
{
    CannedAnswer version{200, "[MervoXol]\nDate=05.03.2026\nLink=https://h.example/setup.exe\n", "text/plain"};
    // The first answer breaks off after 4 bytes and the second is complete. That gives one
    // recorded failure, two requests and a usable date.
    version.cutAfter = 4;
    version.cutTimes = 1;
    start({{"/_version", version}});
    HttpClient client;
    const UpdateCheckResult r = fetchUpdateInfo(client, host());
    EXPECT_EQ(r.info.date, day(5, 3, 2026));
    EXPECT_EQ(r.failures.size(), 1);
    const QList<RecordedRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(1).path, "/_version");
}

TEST_F(UpdateServerTest, NoVersionFileAfterBothAttempts)
{
    // The server runs but has no route for the version file, so both attempts fail on the answer
    // and not on the connection.
    start({{"/other", CannedAnswer{}}});
    HttpClient client;
    const UpdateCheckResult r = fetchUpdateInfo(client, host());
    EXPECT_FALSE(r.info.usable());
    EXPECT_EQ(r.failures.size(), 2);
    EXPECT_EQ(decideUpdate(day(1, 1, 2026), r.info), UpdateDecision::NoInformation);
}

TEST_F(UpdateServerTest, DownloadResumesACutTransferAndVerifies)
{
    const QByteArray body = installerBytes();
    const KeyPair keys;
    CannedAnswer file{200, body, "application/octet-stream"};
    // The first transfer stops at 70000 of 200000 bytes. The client must keep that part and ask
    // for the rest with a Range header, and progress must not fall back when the second request
    // starts.
    file.cutAfter = 70000;
    file.cutTimes = 1;
    start({{"/dist/setup.exe", file}, {"/dist/setup.exe.sig", CannedAnswer{200, keys.sign(body), "text/plain"}}});

    HttpClient client;
    const QString target = m_dir.filePath(u"setup.exe"_s);
    QList<int> percents;
    DownloadOptions options;
    options.progress = [&percents](int p) { percents.append(p); };
    ASSERT_TRUE(downloadFile(client, installer(), target, options));
    EXPECT_EQ(readAll(target), body);
    const QList<RecordedRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(1).header("Range"), "bytes=70000-");
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(percents.cbegin(), percents.cend()));

    const Result<QByteArray> sig = fetchSignature(client, installer(), options);
    ASSERT_TRUE(sig);
    // The signature is checked against the joined file on disk, so a bad seam between the two
    // parts would fail here as well.
    EXPECT_TRUE(verifyFileSignature(target, *sig, keys.publicKey));
}

TEST_F(UpdateServerTest, DownloadWithoutALengthAndFailuresLeaveNoFile)
{
    const QByteArray body = installerBytes();
    CannedAnswer noLength{200, body, "application/octet-stream"};
    // Without a length, progress counts by thousands: 200000 bytes would be 200 percent and is
    // capped at 100.
    noLength.noContentLength = true;
    CannedAnswer stall{200, body, "application/octet-stream"};
    stall.delaySeconds = 5;
    start({{"/dist/setup.exe", noLength}, {"/stall.exe", stall}});

    HttpClient client;
    DownloadOptions options;
    QList<int> percents;
    options.progress = [&percents](int p) { percents.append(p); };
    const QString target = m_dir.filePath(u"a.exe"_s);
    ASSERT_TRUE(downloadFile(client, installer(), target, options));
    EXPECT_EQ(readAll(target), body);
    EXPECT_EQ(percents.last(), 100);

    const QString missing = m_dir.filePath(u"b.exe"_s);
    EXPECT_FALSE(downloadFile(client, QUrl(m_server.baseUrl() + u"/nothing.exe"_s), missing, options));
    // The limit is shorter than the server's delay of 5 seconds, so both attempts run out of time.
    options.timeoutMs = 1200;
    options.attempts = 2;
    EXPECT_FALSE(downloadFile(client, QUrl(m_server.baseUrl() + u"/stall.exe"_s), missing, options));
    EXPECT_FALSE(downloadFile(client, QUrl(u"http://127.0.0.1:"_s + QString::number(m_server.port()) + u"/x.exe"_s),
                              missing, options));
    // The missing file, the stalled transfer and the plain http address shared one target name.
    // Neither that name nor a partial file may remain beside the good download.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"a.exe"_s});
}

TEST(UpdateSignature, RefusesTamperedFilesForeignKeysAndBadTexts)
{
    QTemporaryDir dir;
    const KeyPair ours;
    const KeyPair theirs;
    const QByteArray body = "installer";
    const QString file = dir.filePath(u"setup.exe"_s);
    {
        // The inner block closes the file, so its bytes are on disk before the signature check
        // reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    // Dereferences the result without a test, so it suits only texts made by sign(), which decode
    // to the full signature length.
    const auto sig = [](const QByteArray &text) {
        return *decodeBase64Key(QString::fromLatin1(text), crypto_sign_BYTES, u"подпись"_s);
    };
    EXPECT_TRUE(verifyFileSignature(file, sig(ours.sign(body)), ours.publicKey));
    // Signing one extra byte has the same effect as altering the file after signing: the signature
    // is genuine but belongs to other content.
    EXPECT_FALSE(verifyFileSignature(file, sig(ours.sign(body + "!")), ours.publicKey));
    EXPECT_FALSE(verifyFileSignature(file, sig(theirs.sign(body)), ours.publicKey));
    // Valid base64 is not enough, the decoded length must match too: these four characters give 3
    // bytes instead of 64, and the 31-byte key below is one short.
    EXPECT_FALSE(decodeBase64Key(u"AAAA"_s, crypto_sign_BYTES, u"подпись"_s));
    EXPECT_FALSE(decodeBase64Key(u"not base64 at all!"_s, 32, u"ключ"_s));
    EXPECT_FALSE(decodeBase64Key(QString::fromLatin1(QByteArray(31, 'k').toBase64()), 32, u"ключ"_s));
    EXPECT_TRUE(decodeBase64Key(QString::fromLatin1(ours.publicKey.toBase64()), 32, u"ключ"_s));
}

TEST(UpdateBackup, CopiesTheProgramAndWritesBothDates)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(u"bin/mervo"_s);
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"bin"_s));
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("program bytes");
    }
    const QString data = dir.filePath(u"data"_s);
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"data"_s));
    // The test makes the data folder but not Undo, so the call has to create it. The third
    // argument ends up as DateOld and the fourth as DateNew, with CRLF line ends compared byte for
    // byte.
    ASSERT_TRUE(BackupProgramFile(program, data, 90000, 90001));
    EXPECT_EQ(readAll(data + u"/Undo/mervo"_s), "program bytes");
    EXPECT_EQ(readAll(data + u"/Undo/UndoInfo.ini"_s), "[Version]\r\nDateOld=90000\r\nDateNew=90001\r\n");

    // A plain file where Undo should be: reported, nothing thrown, nothing written.
    const QString blocked = dir.filePath(u"blocked"_s);
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"blocked"_s));
    {
        QFile f(blocked + u"/Undo"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(BackupProgramFile(program, blocked, 1, 2));
    // A missing program file is reported as a failure too, even though the Undo folder from the
    // first call already exists.
    EXPECT_FALSE(BackupProgramFile(dir.filePath(u"missing"_s), data, 1, 2));
}

} // namespace
