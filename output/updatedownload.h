#pragma once

#include <atomic>
#include <functional>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "platform/result.h"

class HttpClient;

// The installer's address from the version file: https only, with a host,
// and no query or fragment. Anything else is refused with a text for the user.
Result<QUrl> installerUrl(const QString &link);

// The bare file name the link ends in: no folder, no query. An empty name,
// "." and "..", a name holding a separator (also percent-encoded) or a
// control character are refused (empty result).
QString installerFileName(const QUrl &url);

// Percent shown for a download: with a total, received × 100 / total; without
// one, a step per thousand bytes; never above 100.
int downloadPercent(qint64 received, qint64 total);

struct DownloadOptions
{
    int connectTimeoutMs = 20000;
    int timeoutMs = 900000;          // each attempt as a whole
    qint64 maxSize = 512LL * 1024 * 1024;
    int attempts = 4;                // a cut transfer is resumed by range this often
    std::function<void(int percent)> progress;   // on the downloading thread
    const std::atomic_bool *cancel = nullptr;
};

// Downloads `url` into `target`, written whole: the bytes go to a temporary
// file beside it and appear under the name only when the transfer completed.
// A cut transfer is resumed with a Range request (a server that ignores it
// starts again from the first byte). Nothing is left behind on failure.
Result<void> downloadFile(HttpClient &client, const QUrl &url, const QString &target,
                          const DownloadOptions &options);

// The detached Ed25519 signature published at the installer's address
// followed by ".sig": the 64 bytes in Base64 on one line.
Result<QByteArray> fetchSignature(HttpClient &client, const QUrl &url, const DownloadOptions &options);

// A Base64 text of exactly `bytes` bytes, or an error.
Result<QByteArray> decodeBase64Key(const QString &text, int bytes, const QString &what);

// Checks the signature of the whole file (plain Ed25519, not the pre-hashed
// variant) against the public key.
Result<void> verifyFileSignature(const QString &fileName, const QByteArray &signature,
                                 const QByteArray &publicKey);

// Moves a file into place, replacing the target: renamed where both lie on
// one file system, else copied whole and the source removed.
Result<void> moveFileWhole(const QString &source, const QString &target);
