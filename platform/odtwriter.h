#pragma once

#include <QString>
#include <QStringList>

#include "platform/pagepictures.h"
#include "platform/result.h"

// An OpenDocument text (ODT) that shows each report page as one PNG picture
// filling an A4 page (21000 x 29700 hundredths of a millimetre, or 29700 x
// 21000 for a landscape report), margins 0, a page break before every page
// after the first. `mimetype` is the first entry and stored. Written whole or
// not at all.
namespace OdtWriter {

Result<void> write(const QString &fileName, const QStringList &pageFiles, bool landscape,
                   const PagePictures::Options &options = {});

} // namespace OdtWriter
