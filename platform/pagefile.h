#pragma once

#include <QByteArray>
#include <QString>

#include "platform/reportpage.h"
#include "platform/result.h"

// One report page stored as one file: a binary format of our own.
//
//   "MVPG"            4 bytes magic
//   version           quint16 (little endian, as everything after it)
//   reserved          quint16, 0
//   payload length    quint32
//   payload CRC       quint16, CRC-16 ISO 3309 of the payload
//   payload           QDataStream (Qt 6.4, little endian, double precision):
//                     paper size, orientation, the table of the page's fonts,
//                     then the items in drawing order
//
// A file that is truncated, altered or not a page file at all is reported as
// an error; a file of a newer format is refused.
namespace PageFile {

constexpr quint16 Version = 1;

QByteArray encode(const ReportPage &page);
// `fileName` only names the file in the error.
Result<ReportPage> decode(const QByteArray &bytes, const QString &fileName = {});

// Written whole or not at all: a temporary name in the same folder, renamed
// at the end.
Result<void> save(const ReportPage &page, const QString &fileName);
// A new page file of a report run's own temporary folder: scratch data,
// written with checks but neither forced to the disk nor renamed. A failed
// write leaves no file.
Result<void> saveScratch(const ReportPage &page, const QString &fileName);
Result<ReportPage> load(const QString &fileName);

} // namespace PageFile
