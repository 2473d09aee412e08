#include "payments/clientbanksettings.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "platform/filehelpers.h"
#include "platform/wholefile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kGroup = u"SetSoft"_s;
constexpr int kMaxDays = 999999; // the entry holds six digits
constexpr int kMaxMarker = 35;

std::optional<int> intIn(const QSettings &s, const QString &key, int low, int high)
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

// A value as the INI reader of QSettings reads it back unchanged: quoted, so
// that commas, semicolons and outer blanks are kept; a leading "@" doubled.
QString iniValue(const QString &value)
{
    QString out = u"\""_s;
    if (value.startsWith(u'@'))
        out += u'@';
    bool afterHexEscape = false;
    for (const QChar c : value) {
        const bool hexDigit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += c;
        } else if (c == u'\t') {
            out += u"\\t"_s;
        } else if (c == u'\n') {
            out += u"\\n"_s;
        } else if (c == u'\r') {
            out += u"\\r"_s;
        } else if (c.unicode() < 0x20 || (afterHexEscape && hexDigit)) {
            // A hexadecimal escape runs on over the digits after it.
            out += u"\\x"_s + QString::number(c.unicode(), 16);
            afterHexEscape = true;
            continue;
        } else {
            out += c;
        }
        afterHexEscape = false;
    }
    return out + u'"';
}

bool continues(const QString &line)
{
    qsizetype slashes = 0;
    for (qsizetype i = line.size() - 1; i >= 0 && line.at(i) == u'\\'; --i)
        ++slashes;
    return slashes % 2 == 1;
}

// The file with the keys of our section replaced by `keys` (name=value lines)
// and every other line kept as it was. The section goes where it stood, or
// at the end.
QString mergedIni(const QString &old, const QStringList &keys)
{
    QStringList lines = old.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QStringList names;
    for (const QString &k : keys)
        names.append(k.left(k.indexOf(u'=')));

    QStringList out;
    QString section;
    bool placed = false;
    bool dropping = false;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (dropping) {
            dropping = continues(line);
            continue;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.contains(u']')) {
            section = trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
            out.append(line);
            if (section == kGroup && !placed) {
                out.append(keys);
                placed = true;
            }
            continue;
        }
        const qsizetype equals = trimmed.indexOf(u'=');
        if (section == kGroup && equals > 0 && names.contains(trimmed.left(equals).trimmed())) {
            dropping = continues(line);
            continue;
        }
        out.append(line);
    }
    if (!placed) {
        if (!out.isEmpty() && !out.last().trimmed().isEmpty())
            out.append(QString());
        out.append(u'[' + kGroup + u']');
        out.append(keys);
    }
    return out.join(u'\n') + u'\n';
}

Error saveError(const QString &path, const QString &why)
{
    Error e(0, 0, u"Не удалось сохранить настройку операции !"_s);
    e.arg(u"File"_s, path).arg(u"ErrorText"_s, why);
    return e;
}

} // namespace

QString ClientBankSettings::filePath()
{
    // The folder of the program's own settings file (organisation "Tarvelo",
    // application "Mervo"), known without an application object.
    const QSettings program(u"Tarvelo"_s, u"Mervo"_s);
    return QFileInfo(program.fileName()).absolutePath() + u"/CB_ORLAM.ini"_s;
}

QString ClientBankSettings::defaultFolder()
{
    return DocumentsFolder();
}

QString ClientBankSettings::defaultFileExport()
{
    return QDir(defaultFolder()).filePath(u"qqq.txt"_s);
}

void ClientBankSettings::makeDefaultFolderFor(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    if (folder == QDir::cleanPath(defaultFolder()) && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
}

ClientBankSettings ClientBankSettings::load()
{
    return load(filePath());
}

ClientBankSettings ClientBankSettings::load(const QString &path)
{
    ClientBankSettings out;
    if (!QFileInfo::exists(path))
        return out;
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(kGroup);
    out.MinusD = intIn(s, u"MinusD"_s, 0, kMaxDays).value_or(out.MinusD);
    out.PlusD = intIn(s, u"PlusD"_s, 0, kMaxDays).value_or(out.PlusD);
    const QString file = s.value(u"FileExport"_s).toString().trimmed();
    if (!file.isEmpty())
        out.FileExport = file.left(FileExportLength);
    out.CheckClient = intIn(s, u"CheckClient"_s, 0, 1).value_or(out.CheckClient) != 0;
    out.FColor1 = intIn(s, u"FColor1"_s, 0, 1).value_or(out.FColor1) != 0;
    out.Color1 = intIn(s, u"Color1"_s, 0, kMaxMarker).value_or(out.Color1);
    return out;
}

Result<void> ClientBankSettings::save() const
{
    return save(filePath());
}

Result<void> ClientBankSettings::save(const QString &path) const
{
    // The file is written whole by us rather than by QSettings, whose save
    // reports success on a full disk after replacing the file by a cut one.
    // Other sections and keys of the file are kept.
    QString old;
    if (QFileInfo::exists(path)) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return saveError(path, in.errorString());
        old = QString::fromUtf8(in.readAll());
    }
    const QStringList keys = {
        u"CheckClient="_s + (CheckClient ? u"1"_s : u"0"_s),
        u"Color1="_s + QString::number(Color1),
        u"FColor1="_s + (FColor1 ? u"1"_s : u"0"_s),
        u"FileExport="_s + iniValue(FileExport.left(FileExportLength)),
        u"MinusD="_s + QString::number(MinusD),
        u"PlusD="_s + QString::number(PlusD),
    };
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (Result<void> written = WholeFile::write(path, mergedIni(old, keys).toUtf8()); !written)
        return saveError(path, written.error().argValue(u"ErrorText"_s));
    return {};
}
