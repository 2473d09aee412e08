#pragma once

#include <QString>
#include <QStringList>

#include "platform/pagepictures.h"
#include "platform/result.h"

// An XPS document, in the original XPS or the OpenXPS namespaces: one
// FixedPage per report page in its own size, painted by one ImageBrush with
// the page's PNG picture. Written whole or not at all.
namespace XpsWriter {

enum class Flavour { Xps, OpenXps };

Result<void> write(const QString &fileName, const QStringList &pageFiles, Flavour flavour,
                   const PagePictures::Options &options = {});

} // namespace XpsWriter
