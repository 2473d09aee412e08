#pragma once

#include <atomic>
#include <functional>

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QStringList>

#include "platform/result.h"

// Report pages turned into PNG pictures for the documents that show each page
// as one picture (DOCX, ODT, XPS, RTF, HTML). The page files are read and
// drawn on a few worker threads, a bounded number of pages ahead, and handed
// to the caller in page order on the caller's thread, so a report of any
// length never sits in memory whole. Needs a QGuiApplication for the fonts.
namespace PagePictures {

// 200 dots per inch prints sharply (text of 8 points keeps clean strokes) and
// keeps an A4 page near 3.9 million pixels.
constexpr int Dpi = 200;

// Error codes beyond the file errors.
constexpr int Cancelled = -1;
constexpr int NoPages = -2;

struct Picture
{
    QByteArray png;
    QSize pixels;
    QSizeF sizeMm;        // the page as it is seen (landscape: wider than high)
    bool landscape = false;
};

struct Options
{
    int dpi = Dpi;
    // Called after each page with the pages done and the total.
    std::function<void(int done, int total)> progress;
    // Checked before each page; when set the walk stops with Cancelled.
    const std::atomic_bool *cancel = nullptr;
};

// Receives page `index` (from 0); an error stops the walk and is returned.
using Sink = std::function<Result<void>(int index, Picture &picture)>;

Result<void> render(const QStringList &pageFiles, const Options &options, const Sink &sink);

// One page file as a picture.
Result<Picture> renderFile(const QString &pageFile, int dpi = Dpi);

} // namespace PagePictures
