#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QtGlobal>

// The nine document formats in which a previewed report is archived, in the
// order of the archive dialog, with the export that makes each one and the
// kind code the archive keeps.
namespace ArchiveFormats {

struct Format
{
    int value = 0;             // the remembered choice, 1 to 9
    QString label;             // " &1. PDF"
    QString exporter;          // ExporterName; empty for the built-in PDF
    int exportKind = 0;        // the exporter's format code
    quint8 archiveKind = 0;    // the kind code of the entry
    int group = 0;             // index into groupCaptions()
};

// In window order.
const QList<Format> &all();
std::optional<Format> byValue(int value);
// The captions of the four groups of radio buttons.
const QList<QString> &groupCaptions();

// The value to offer: the remembered one, or 9 (the built-in PDF) when it is
// missing or outside 1 to 9.
int remembered();
void remember(int value);

QString unknownFormatMessage();
QString unknownFormatCaption();

} // namespace ArchiveFormats
