/*
 * Finds out whether a newer release is published. fetchUpdateInfo downloads the small version
 * file, readVersionFile turns its bytes into an UpdateInfo, and decideUpdate compares the date
 * found there with that of the running program. Nothing is kept between calls: an unreadable text,
 * a bad date or a missing link just leaves fields empty, and usable() then tells the later steps
 * that there is nothing to act on. The settings at the end give the host, key, time-outs and size
 * limit.
 */
#include "output/updatecheck.h"

#include <QStringDecoder>

#include "platform/httpclient.h"
#include "platform/picture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isIniText(const QByteArray &text)
{
    if (text.contains('\0'))
        return false;
    // Decoded once here only to see errors: QString::fromUtf8 would put replacement characters in
    // place of bad bytes and report nothing.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(text);
    if (utf8.hasError())
        return false;
    for (const QChar ch : decoded)
        if (ch.unicode() < 0x20 && ch != u'\r' && ch != u'\n' && ch != u'\t')
            return false;
    return true;
}

} // namespace

UpdateInfo readVersionFile(const QByteArray &text)
{
    UpdateInfo info;
    if (text.size() > MaxVersionFileSize || !isIniText(text))
        return info;
    QString body = QString::fromUtf8(text);
    // trimmed() does not take off a byte order mark, so one left here would hide the bracket of a
    // section on the first line.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);

    bool inSection = false;
    QString dateText;
    QString link;
    const QStringList lines = body.split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // Another section header switches reading off again, and a bracket that is never
            // closed counts as another section. "[ mervoxol ]" matches.
            inSection = end > 0 && line.mid(1, end - 1).trimmed().compare(u"MervoXol"_s, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=" or with nothing before it is skipped. When a key is repeated, the
        // last one wins.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(u"Date"_s, Qt::CaseInsensitive) == 0)
            dateText = value;
        else if (key.compare(u"Link"_s, Qt::CaseInsensitive) == 0)
            link = value;
    }

    static const Picture datePicture = Picture::parse(u"d06.b");
    if (const std::optional<DayNumber> day = datePicture.deformatDate(dateText); day && *day > 0)
        info.date = *day;
    // A link that is too long stays empty rather than being cut, since a shortened address would
    // point elsewhere.
    if (link.size() <= 255)
        info.link = link;
    return info;
}

UpdateDecision decideUpdate(DayNumber runningDate, const UpdateInfo &info)
{
    if (!info.usable())
        return UpdateDecision::NoInformation;
    // Equal dates mean the published version is the one running, so only a strictly later date
    // counts as newer.
    if (runningDate >= info.date)
        return UpdateDecision::UpToDate;
    return UpdateDecision::Newer;
}

UpdateCheckResult fetchUpdateInfo(HttpClient &client, const QString &host)
{
    UpdateCheckResult result;
    const QString address = u"https://"_s + host.trimmed() + u"/_version"_s;
    // The second attempt goes to the same address over https again: a
    // version file over plain http could be altered on the way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        HttpRequest request;
        request.url = address;
        request.httpsOnly = true;
        request.connectTimeoutMs = 20000;
        // A configured zero or negative time-out becomes one second.
        request.timeoutMs = qMax(1, UpdateSettings::checkTimeoutSeconds().value()) * 1000;
        request.maxResponseSize = MaxVersionFileSize;
        const HttpResponse response = client.perform(request);
        if (!response.ok()) {
            result.failures.append(response.errorText);
            continue;
        }
        // A file that arrives but is not usable adds no failure text, so an empty `failures` does
        // not mean that information was found.
        result.info = readVersionFile(response.body);
        if (result.info.usable())
            break;
    }
    return result;
}

namespace UpdateSettings {

Setting<QString> host()
{
    return Setting<QString>{u"Host"_s, u"orlam.example.ru"_s, u"Update"_s, SettingKind::Config};
}

Setting<QString> publicKey()
{
    // The private half of this key never enters the repository: releases are
    // signed apart from the build.
    return Setting<QString>{u"PublicKey"_s, u"1o5lkVD1lFl/JQnAbvZcdRyLioTg1UKUjZ8/OdOSHyI="_s, u"Update"_s, SettingKind::Config};
}

Setting<int> checkTimeoutSeconds()
{
    return Setting<int>{u"CheckTimeout"_s, 30, u"Update"_s, SettingKind::Config};
}

Setting<int> downloadTimeoutSeconds()
{
    return Setting<int>{u"DownloadTimeout"_s, 900, u"Update"_s, SettingKind::Config};
}

Setting<int> maxInstallerMegabytes()
{
    return Setting<int>{u"MaxInstallerMB"_s, 512, u"Update"_s, SettingKind::Config};
}

} // namespace UpdateSettings
