#pragma once

#include <atomic>
#include <functional>

#include <QString>
#include <QStringList>

#include "platform/result.h"

class QPrinter;

// Prints report pages, read one after the other from their page files,
// through the page renderer onto a printer, each page in its own size and
// orientation, as one job. The printer's copies and collation apply to the
// whole job. May run on a worker thread with a printer of its own.
namespace PagePrinter {

constexpr int Cancelled = -1;

struct Options
{
    QString jobName;
    std::function<void(int done, int total)> progress;
    const std::atomic_bool *cancel = nullptr;
};

Result<void> print(QPrinter &printer, const QStringList &pageFiles, const Options &options = {});

} // namespace PagePrinter
