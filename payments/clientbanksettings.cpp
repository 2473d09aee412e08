#include "payments/clientbanksettings.h"

#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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

} // namespace

QString ClientBankSettings::filePath()
{
    // The folder of the program's own settings file (organisation "Tarvelo",
    // application "Mervo"), known without an application object.
    const QSettings program(u"Tarvelo"_s, u"Mervo"_s);
    return QFileInfo(program.fileName()).absolutePath() + u"/CB_ORLAM.ini"_s;
}

QString ClientBankSettings::defaultFileExport()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(u"qqq.txt"_s);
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(kGroup);
    s.setValue(u"MinusD"_s, QString::number(MinusD));
    s.setValue(u"PlusD"_s, QString::number(PlusD));
    s.setValue(u"FileExport"_s, FileExport.left(FileExportLength));
    s.setValue(u"CheckClient"_s, CheckClient ? u"1"_s : u"0"_s);
    s.setValue(u"FColor1"_s, FColor1 ? u"1"_s : u"0"_s);
    s.setValue(u"Color1"_s, QString::number(Color1));
    s.endGroup();
    s.sync();
    if (s.status() != QSettings::NoError) {
        Error e(0, 0, u"Не удалось сохранить настройку операции !"_s);
        e.arg(u"File"_s, path);
        return e;
    }
    return {};
}
