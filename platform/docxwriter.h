#pragma once

#include <QString>
#include <QStringList>

#include "platform/pagepictures.h"
#include "platform/result.h"

// A Word document (DOCX) that shows each report page as one PNG picture on a
// page of its own: the page size and orientation of the report's first page,
// margins 0, a page break before every page after the first. Written whole
// or not at all.
namespace DocxWriter {

Result<void> write(const QString &fileName, const QStringList &pageFiles, const PagePictures::Options &options = {});

} // namespace DocxWriter
