#include "platform/settings.h"

#include <atomic>

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QThread>

#include "platform/errormanager.h"
#include "platform/settingsformat.h"
#include "platform/wholefile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Named explicitly, so no application object is needed. The file is the
// one the native format names (~/.config/Tarvelo/Mervo.conf), in a format
// whose writes are checked.
class ProgramSettings final : public QSettings
{
public:
    ProgramSettings() : QSettings(SettingsFormat::format(), QSettings::UserScope, u"Tarvelo"_s, u"Mervo"_s) {}
};

// Set while the file cannot be written, so that a run of writes on a full
// disk says so once; the next write that succeeds clears it.
std::atomic<bool> g_writeFailing{false};

void sayWriteFailed(const QString &fileName)
{
    QString why = SettingsFormat::lastWriteError();
    if (why.isEmpty())
        why = u"файл не записан"_s;
    const Error error = WholeFile::failure(fileName, why);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        ErrorManager::instance().throwError(error);
    else
        QMetaObject::invokeMethod(app, [error] { ErrorManager::instance().throwError(error); }, Qt::QueuedConnection);
}

// Writes what the handle holds to the file and checks that it got there.
bool syncChecked(QSettings &settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError) {
        g_writeFailing = false;
        return true;
    }
    if (!g_writeFailing.exchange(true))
        sayWriteFailed(settings.fileName());
    return false;
}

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
    // Every change rewrites the whole file: a value that stays as it is
    // (the dates the frame stores at each start) is not written again.
    const QVariant stored = settings.value(path);
    if (stored.typeId() == QMetaType::QString && stored.toString() == text)
        return;
    settings.setValue(path, text);
    syncChecked(settings);
}

void remove(const QString &path)
{
    ProgramSettings settings;
    settings.remove(path);
    syncChecked(settings);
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
    syncChecked(settings);
}

bool sync()
{
    ProgramSettings settings;
    return syncChecked(settings);
}

QString fileName()
{
    return ProgramSettings().fileName();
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
