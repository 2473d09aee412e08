#pragma once

#include <optional>
#include <utility>

#include <QString>
#include <QtGlobal>

// Settings of the program: text values under organisation "Tarvelo",
// application "Mervo"; a registry subkey is a group.
//
// Two kinds are kept apart so that restoring the defaults forgets looks and
// keeps configuration:
//   Look   - window places, frame and list looks, remembered dialog choices;
//            stored at the root, "<group>/<name>";
//   Config - addresses, keys, accounts; stored under "Config/<group>/<name>".
enum class SettingKind { Look, Config };

namespace SettingsStore {

inline constexpr char ConfigGroup[] = "Config";

// The key of a value inside the program's settings.
QString keyPath(const QString &name, const QString &group, SettingKind kind);

// nullopt when the value is missing.
std::optional<QString> readText(const QString &path);
// A change is written to the settings file at once. When the file cannot be
// written (a full disk, no access) the old file stays as it was and the user
// is told so (message 12, once until a write succeeds again); the change
// still holds for this run.
void writeText(const QString &path, const QString &text);
void remove(const QString &path);
bool contains(const QString &path);

// Removes every look value and keeps the configuration.
void clearLooks();
// Writes what is held to the settings file; false (and the user told so)
// when it could not be written.
bool sync();
// The settings file.
QString fileName();

// Text conversions of the typed handles: a text that does not parse gives
// nullopt. A bool is stored "1" or "0" and any integer reads (non-zero true).
QString toText(int value);
QString toText(qint64 value);
QString toText(double value);
QString toText(bool value);
QString toText(const QString &value);
template <typename T> std::optional<T> fromText(const QString &text);
template <> std::optional<int> fromText<int>(const QString &text);
template <> std::optional<qint64> fromText<qint64>(const QString &text);
template <> std::optional<double> fromText<double>(const QString &text);
template <> std::optional<bool> fromText<bool>(const QString &text);
template <> std::optional<QString> fromText<QString>(const QString &text);

} // namespace SettingsStore

// A typed handle on one value, declared beside its use:
//   Setting<int>{"AnyWinScale", 11}
//   Setting<int>{"XPos", 0, "Browse_Vesk"}
//   Setting<QString>{"Host", "smtp.example.ru", "Mail", SettingKind::Config}
// A missing or unparsable value reads as the declared default.
template <typename T>
class Setting
{
public:
    Setting(QString name, T defaultValue, QString group = {}, SettingKind kind = SettingKind::Look)
        : m_path(SettingsStore::keyPath(name, group, kind)), m_default(std::move(defaultValue))
    {
    }
    Setting(QString name, T defaultValue, SettingKind kind) : Setting(std::move(name), std::move(defaultValue), {}, kind) {}

    T value() const
    {
        if (const std::optional<QString> text = SettingsStore::readText(m_path))
            if (std::optional<T> parsed = SettingsStore::fromText<T>(*text))
                return *parsed;
        return m_default;
    }
    void setValue(const T &value) const { SettingsStore::writeText(m_path, SettingsStore::toText(value)); }
    void remove() const { SettingsStore::remove(m_path); }
    bool exists() const { return SettingsStore::contains(m_path); }

    const T &defaultValue() const { return m_default; }
    const QString &path() const { return m_path; }

private:
    QString m_path;
    T m_default;
};
