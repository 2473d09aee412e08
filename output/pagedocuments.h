#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "core/exportprogress.h"
#include "platform/result.h"

// The documents the exports make from page files, in the form a
// FileExportJob runs them: each writes `fileName` whole or not at all,
// reports its pages through the progress and stops at its cancel.
namespace PageDocuments {

using Writer = std::function<Result<void>(const QString &fileName, const QStringList &pages, ExportProgress &progress)>;

Result<void> writePdf(const QString &fileName, const QStringList &pages, ExportProgress &progress);
Result<void> writeXps(const QString &fileName, const QStringList &pages, ExportProgress &progress);
Result<void> writeOpenXps(const QString &fileName, const QStringList &pages, ExportProgress &progress);
Result<void> writeDocx(const QString &fileName, const QStringList &pages, ExportProgress &progress);
Writer odtWriter(bool landscape);

// A Word 97 document: the pages go into a DOCX (Word) or an ODT (Writer)
// in a private working folder first, which LibreOffice then converts.
// Anything but a real Word 97 file (it begins D0 CF 11 E0) is a failure.
Result<void> writeDocFromDocx(const QString &fileName, const QStringList &pages, ExportProgress &progress);
Writer docFromOdtWriter(bool landscape);

} // namespace PageDocuments
