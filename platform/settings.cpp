#include "platform/settings.h"

#include <QLocale>
#include <QSettings>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// Named explicitly, so no application object is needed.
class ProgramSettings final : public QSettings
{
public:
    ProgramSettings() : QSettings(u"Tarvelo"_s, u"Mervo"_s) {}
};

} // namespace

namespace SettingsStore {

QString keyPath(const QString &name, const QString &group, SettingKind kind)
{
    QString path;
    if (kind == SettingKind::Config)
        path = QLatin1StringView(ConfigGroup) + u'/';
    if (!group.isEmpty())
        path += group + u'/';
    return path + name;
}

std::optional<QString> readText(const QString &path)
{
    ProgramSettings settings;
    const QVariant value = settings.value(path);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void writeText(const QString &path, const QString &text)
{
    ProgramSettings settings;
    settings.setValue(path, text);
}

void remove(const QString &path)
{
    ProgramSettings settings;
    settings.remove(path);
}

bool contains(const QString &path)
{
    ProgramSettings settings;
    return settings.contains(path);
}

void clearLooks()
{
    ProgramSettings settings;
    const QString config = QLatin1StringView(ConfigGroup);
    for (const QString &key : settings.childKeys())
        settings.remove(key);
    for (const QString &group : settings.childGroups())
        if (group != config)
            settings.remove(group);
    settings.sync();
}

void sync()
{
    ProgramSettings settings;
    settings.sync();
}

QString toText(int value) { return QString::number(value); }
QString toText(qint64 value) { return QString::number(value); }
QString toText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }
QString toText(bool value) { return value ? u"1"_s : u"0"_s; }
QString toText(const QString &value) { return value; }

template <>
std::optional<int> fromText<int>(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

template <>
std::optional<qint64> fromText<qint64>(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

template <>
std::optional<double> fromText<double>(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

template <>
std::optional<bool> fromText<bool>(const QString &text)
{
    const std::optional<qint64> value = fromText<qint64>(text);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

template <>
std::optional<QString> fromText<QString>(const QString &text)
{
    return text;
}

} // namespace SettingsStore
