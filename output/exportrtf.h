#pragma once

#include <atomic>
#include <functional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/reportexporters.h"
#include "platform/result.h"

// The report as an RTF document: every page one PNG picture, a shape at the
// top left corner of a page of its own, on an A4-sized sheet (portrait 11880
// x 15931 twips, landscape 16831 x 10980), the information group titled
// "Форма" with the author of the setting RtfAuthor. Texts are written in
// code page 1251, as the header declares.
namespace RtfExport {

// Page width and height in twips by orientation.
int pageWidth(bool landscape);
int pageHeight(bool landscape);

// A text as RTF: ASCII as it is ("\", "{" and "}" escaped), characters of
// code page 1251 as \'hh, any other as \uN?.
QByteArray encodeText(const QString &text);

// The document's lines before the first page and after the last.
QByteArray header(bool landscape, const QString &author, const QDateTime &created);
QByteArray pageBlock(int index, int count, bool landscape, const QByteArray &png, QSize pixels);
QByteArray footer();

struct Options
{
    bool landscape = false;
    QString author;
    QDateTime created;
    std::function<void(int done, int total)> progress;
    const std::atomic_bool *cancel = nullptr;
};

// Writes the pages whole or not at all, page after page.
Result<void> write(const QString &fileName, const QStringList &pageFiles, const Options &options);

QString author();

} // namespace RtfExport

// The preview's "Формат RTF": all pages into an RTF file in the exports'
// temporary folder, opened when made.
void ExportRTF(const ExportRequest &request, ExportDone done);
