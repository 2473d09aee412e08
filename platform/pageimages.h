#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/reportpage.h"
#include "platform/result.h"

// One page as a picture: a raster image (PNG) or a vector drawing (SVG),
// drawn by the same renderer as the preview and the PDF. Need a
// QGuiApplication for the fonts.
namespace PageImages {

// The page at `dpi` on a white sheet; its pixel size is the page size in
// millimetres through that resolution, rounded.
QImage toImage(const ReportPage &page, int dpi = 96);
Result<void> writePng(const ReportPage &page, const QString &fileName, int dpi = 96);

// The page as SVG, its width and height given in millimetres and its
// drawing units tenths of a millimetre.
QByteArray toSvg(const ReportPage &page, const QString &title = {});
Result<void> writeSvg(const ReportPage &page, const QString &fileName, const QString &title = {});

} // namespace PageImages
