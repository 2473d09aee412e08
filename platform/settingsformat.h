#pragma once

#include <QIODevice>
#include <QSettings>

// The format of the program's settings file: the INI text Qt itself reads
// and writes (the file of earlier runs reads unchanged, and the same
// settings give the same text), written so that a failed write is noticed.
//
// Qt's own INI writer does not look at the results of its writes, so on a
// full disk its sync can leave a cut file and report no error. Here every
// write and the final flush of the device Qt hands over are checked; a
// failure returns false, Qt then keeps the old file and QSettings::status()
// says AccessError.
namespace SettingsFormat {

// The format, registered with QSettings on first use; its files end in
// ".conf", the name the native format gives them on Linux.
QSettings::Format format();

// The read and write functions of the format.
bool read(QIODevice &device, QSettings::SettingsMap &map);
bool write(QIODevice &device, const QSettings::SettingsMap &map);
// Why the last write of this thread failed, for the message.
QString lastWriteError();

} // namespace SettingsFormat
