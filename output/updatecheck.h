#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/daynumber.h"
#include "platform/settings.h"

class HttpClient;

// What the update server publishes in its version file: the release date of
// the newest version and where its installer is.
struct UpdateInfo
{
    DayNumber date = 0;
    QString link;

    bool usable() const { return date > 0 && !link.isEmpty(); }
};

// Reads section MervoXol of the version file (an INI text): `Date` with the
// picture "d06.b" (text that is no date gives 0) and `Link` (at most 255
// characters; a longer one counts as none). A text over the size cap, or one
// that is no INI text (binary bytes, invalid UTF-8), gives nothing.
UpdateInfo readVersionFile(const QByteArray &text);

enum class UpdateDecision {
    NoInformation,   // no date or no link after both attempts
    UpToDate,        // the running version is as new or newer
    Newer,           // a newer version is published
};

UpdateDecision decideUpdate(DayNumber runningDate, const UpdateInfo &info);

// The check: GET https://<host>/_version, and when that gives no date or no
// link, one more attempt, again over https. `failures` gets the error text of
// each attempt that did not transfer (shown in interactive mode).
struct UpdateCheckResult
{
    UpdateInfo info;
    QStringList failures;
};

UpdateCheckResult fetchUpdateInfo(HttpClient &client, const QString &host);

namespace UpdateSettings {
// The update server's host (with a port where it has one).
Setting<QString> host();
// The program's public Ed25519 key (32 bytes in Base64) that every
// installer's signature must verify against.
Setting<QString> publicKey();
// Overall time-outs in seconds: the version check and the download.
Setting<int> checkTimeoutSeconds();
Setting<int> downloadTimeoutSeconds();
// The largest installer accepted, in megabytes.
Setting<int> maxInstallerMegabytes();
} // namespace UpdateSettings

// The size cap of the version file.
constexpr qint64 MaxVersionFileSize = 64 * 1024;
