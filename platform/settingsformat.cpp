#include "platform/settingsformat.h"

#include <memory>

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// The INI text is Qt's own: the map goes through QSettings' INI format on a
// private temporary file, so escaping, groups and value forms stay exactly
// Qt's and a file written by either reads the same in both.
// Qt's INI writer syncs its file to the disk; the scratch copy needs no
// disk, so it lives in memory where the system offers a folder for that.
std::unique_ptr<QTemporaryFile> scratchFile()
{
    static const QString folder = [] {
        const QFileInfo shm(u"/dev/shm"_s);
        return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    }();
    auto file = std::make_unique<QTemporaryFile>(folder + u"/mervo-settings-XXXXXX"_s);
    if (!file->open())
        return nullptr;
    return file;
}

thread_local QString t_lastWriteError;

bool failed(const QString &why)
{
    t_lastWriteError = why;
    return false;
}

bool writeAll(QIODevice &device, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

namespace SettingsFormat {

QSettings::Format format()
{
    static const QSettings::Format registered = QSettings::registerFormat(u"conf"_s, &read, &write);
    return registered;
}

QString lastWriteError()
{
    return t_lastWriteError;
}

bool read(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    const std::unique_ptr<QTemporaryFile> scratch = scratchFile();
    if (!scratch || !writeAll(*scratch, bytes) || !scratch->flush())
        return false;
    const QSettings ini(scratch->fileName(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    for (const QString &key : ini.allKeys())
        map.insert(key, ini.value(key));
    return true;
}

bool write(QIODevice &device, const QSettings::SettingsMap &map)
{
    QByteArray bytes;
    {
        const std::unique_ptr<QTemporaryFile> scratch = scratchFile();
        if (!scratch)
            return failed(u"не создан временный файл"_s);
        {
            QSettings ini(scratch->fileName(), QSettings::IniFormat);
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                ini.setValue(it.key(), it.value());
            ini.sync();
            if (ini.status() != QSettings::NoError)
                return failed(u"не записан временный файл"_s);
        }
        QFile written(scratch->fileName());
        if (!written.open(QIODevice::ReadOnly))
            return failed(written.errorString());
        bytes = written.readAll();
    }
    if (!writeAll(device, bytes))
        return failed(device.errorString());
    // Qt buffers what it is handed: the bytes reach the disk, or fail, here.
    if (auto *file = qobject_cast<QFileDevice *>(&device))
        if (!file->flush() || file->error() != QFileDevice::NoError)
            return failed(file->errorString());
    t_lastWriteError.clear();
    return true;
}

} // namespace SettingsFormat
