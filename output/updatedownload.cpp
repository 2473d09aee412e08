/*
 * Gets an installer from its published link to its final place in separate steps: check the link,
 * download the file, fetch and check its signature, move it. The functions share no state; what
 * one returns or writes is handed to the next by the caller, and the signature check works on a
 * file already on disk. Failures come back as errors whose text is meant for the user. The
 * HttpClient is borrowed, and its cancel flag and progress handler are set here for the requests.
 */
#include "output/updatedownload.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sodium.h>

#include <QFile>
#include <QFileInfo>

#include "platform/httpclient.h"
#include "platform/runtimeerrors.h"
#include "platform/wholefile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

Error downloadError(const QString &text)
{
    return Error(RuntimeError::AccessDenied, 0, text);
}

} // namespace

Result<QUrl> installerUrl(const QString &link)
{
    const QString trimmed = link.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid())
        return downloadError(u"Неправильный адрес установочного комплекта: "_s + trimmed);
    if (url.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0)
        return downloadError(u"Установочный комплект загружается только по защищенному протоколу https: "_s
                             + trimmed);
    // A name or password in the address is refused too. Without query and fragment, the ".sig"
    // that fetchSignature appends lands on the path.
    if (url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return downloadError(u"Неправильный адрес установочного комплекта: "_s + trimmed);
    if (installerFileName(url).isEmpty())
        return downloadError(u"В адресе установочного комплекта нет имени файла: "_s + trimmed);
    return url;
}

QString installerFileName(const QUrl &url)
{
    // The path as sent, still encoded, so an encoded separator is seen.
    const QString encoded = url.path(QUrl::FullyEncoded);
    const QStringList segments = encoded.split(u'/');
    // Every segment is decoded before the comparison, so ".." is found in any folder of the path
    // and also when its dots are percent-encoded.
    for (const QString &segment : segments)
        if (QUrl::fromPercentEncoding(segment.toLatin1()) == u".."_s)
            return {};
    const QString name = QUrl::fromPercentEncoding(segments.isEmpty() ? QByteArray() : segments.last().toLatin1());
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return {};
    // Splitting was done on the encoded path, so "a%2Fb.exe" is still one segment and decodes to
    // "a/b.exe" here. Used as a file name it would reach into a folder, hence the refusal.
    for (const QChar ch : name)
        if (ch == u'/' || ch == u'\\' || ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return {};
    return name;
}

int downloadPercent(qint64 received, qint64 total)
{
    if (received <= 0)
        return 0;
    // 300 of 1200 bytes give 25. With no total, 45000 bytes give 45 and the figure stays at 100
    // from 100000 bytes on.
    const qint64 percent = total > 0 ? received * 100 / total : received / 1000;
    return int(std::clamp<qint64>(percent, 0, 100));
}

Result<void> downloadFile(HttpClient &client, const QUrl &url, const QString &target,
                          const DownloadOptions &options)
{
    auto file = std::make_unique<WholeFile>(target);
    if (auto opened = file->open(); !opened)
        return opened.error();
    // Counts the bytes in the current temporary file, which makes it the offset at which the next
    // attempt resumes. It has to change together with `file`.
    qint64 written = 0;
    qint64 expected = 0;       // the whole size, once a server said it
    QString lastError;
    client.setCancelFlag(options.cancel);

    // At least one attempt is made, even when `attempts` is zero or negative.
    for (int attempt = 0; attempt < qMax(1, options.attempts); ++attempt) {
        const qint64 from = written;
        bool restarted = false;
        bool writeFailed = false;
        HttpRequest request;
        request.url = url.toString(QUrl::FullyEncoded);
        request.httpsOnly = true;
        request.followRedirects = true;
        request.connectTimeoutMs = options.connectTimeoutMs;
        request.timeoutMs = options.timeoutMs;
        request.maxResponseSize = options.maxSize;
        request.rangeFrom = from;
        request.sink = [&](int status, QByteArrayView chunk) {
            if (status < 200 || status >= 300)
                return true;   // an error page: not the installer, dropped
            // Only a 200 in answer to a resumed request means a restart; a 206 brings the missing
            // rest and is appended. `restarted` limits this to the first chunk, otherwise each
            // later chunk would throw away the one before it.
            if (from > 0 && status == 200 && !restarted) {
                // The server ignored the range: the whole file comes again.
                restarted = true;
                file = std::make_unique<WholeFile>(target);
                if (!file->open()) {
                    writeFailed = true;
                    return false;
                }
                written = 0;
            }
            if (!file->write(chunk)) {
                writeFailed = true;
                return false;
            }
            written += chunk.size();
            return true;
        };
        client.setProgress([&](qint64 now, qint64 total, qint64, qint64) {
            // The total covers this response only. Resumed at byte 400 with 600 still to come, the
            // whole is 1000; after a restart the response is the whole file and nothing is added.
            if (total > 0)
                expected = (restarted ? 0 : from) + total;
            if (options.progress)
                options.progress(downloadPercent(written, expected));
            Q_UNUSED(now);
        });
        const HttpResponse response = client.perform(request);
        // The handler refers to variables of this round of the loop, so it is taken off before
        // they go out of scope.
        client.setProgress({});
        // Asked first, because a sink that returns false also ends the transfer, and the reason
        // from the file says more than the resulting transfer error.
        if (writeFailed)
            return file->error();
        // A cancelled transfer is incomplete as well and would otherwise be resumed by the next
        // round.
        if (response.cancelled)
            return downloadError(u"Загрузка отменена"_s);
        if (response.transferred() && response.ok()) {
            if (options.progress)
                options.progress(100);
            // Only here does the file appear under its target name; every other way out leaves
            // without a commit.
            return file->commit();
        }
        if (response.transferred()) {
            // An HTTP error (404, 500...): trying again would not help.
            return downloadError(response.errorText);
        }
        lastError = response.errorText;
        // A time-out after some bytes have come is resumed like any other cut transfer.
        if (response.timedOut && written == from)
            break;   // nothing came at all in a whole attempt
        if (response.curlCode == 1 /* CURLE_UNSUPPORTED_PROTOCOL */ || response.sinkFailed)
            break;
    }
    return downloadError(lastError.isEmpty() ? u"Загрузка не завершена"_s : lastError);
}

Result<QByteArray> fetchSignature(HttpClient &client, const QUrl &url, const DownloadOptions &options)
{
    HttpRequest request;
    request.url = url.toString(QUrl::FullyEncoded) + u".sig"_s;
    request.httpsOnly = true;
    request.followRedirects = true;
    request.connectTimeoutMs = options.connectTimeoutMs;
    // The signature is a short text, so it gets a minute at most even when the installer may take
    // much longer.
    request.timeoutMs = qMin(options.timeoutMs, 60000);
    request.maxResponseSize = 4096;
    client.setCancelFlag(options.cancel);
    const HttpResponse response = client.perform(request);
    if (!response.ok())
        return downloadError(u"Не удалось загрузить подпись установочного комплекта: "_s + response.errorText);
    return decodeBase64Key(QString::fromLatin1(response.body), crypto_sign_BYTES, u"подпись"_s);
}

// `what` is put after "Неправильная", so it has to be a feminine noun in the nominative, such as
// "подпись".
Result<QByteArray> decodeBase64Key(const QString &text, int bytes, const QString &what)
{
    const QByteArray trimmed = text.trimmed().toLatin1();
    // By default Qt skips characters that are not Base64, and a damaged text could still yield the
    // right number of bytes. Surrounding white space, such as a final line break, was trimmed
    // above because it would now count as an error.
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (trimmed.isEmpty() || !decoded || decoded.decoded.size() != bytes)
        return downloadError(u"Неправильная "_s + what + u" установочного комплекта"_s);
    return decoded.decoded;
}

Result<void> verifyFileSignature(const QString &fileName, const QByteArray &signature,
                                 const QByteArray &publicKey)
{
    // libsodium receives bare pointers and reads 64 and 32 bytes from them whatever the arrays
    // hold, so the sizes are checked before the call.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return downloadError(u"Подпись установочного комплекта не прошла проверку"_s);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return downloadError(u"Нет доступа к загруженному файлу !"_s);
    // Plain Ed25519 is verified here in one call over the whole message, so the complete file is
    // held in memory.
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before a read error, so the error has to be asked for
    // separately.
    if (file.error() != QFileDevice::NoError)
        return downloadError(u"Нет доступа к загруженному файлу !"_s);
    // sodium_init returns 1 when the library was initialised earlier, so only a negative value is
    // a failure.
    if (sodium_init() < 0
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       quint64(bytes.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
               != 0)
        return downloadError(u"Подпись установочного комплекта не прошла проверку"_s);
    return {};
}

Result<void> moveFileWhole(const QString &source, const QString &target)
{
    // rename(2) replaces the target in one step on the same file system.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return {};
    // Only a move between file systems goes on to the copy; other errors, such as missing rights,
    // are reported at once.
    if (errno != EXDEV)
        return WholeFile::failure(target, QString::fromLocal8Bit(std::strerror(errno)));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return WholeFile::failure(target, in.errorString());
    WholeFile out(target);
    if (auto opened = out.open(); !opened)
        return opened.error();
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return WholeFile::failure(target, in.errorString());
        if (n == 0)
            break;
        if (!out.write(QByteArrayView(buffer, n)))
            return out.error();
    }
    if (auto committed = out.commit(); !committed)
        return committed.error();
    in.close();
    // The source goes only after the commit, so a failed copy still has it. A source that cannot
    // be removed does not fail the move, as the target is complete by then.
    QFile::remove(source);
    return {};
}
