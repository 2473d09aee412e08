#pragma once

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "core/reportexporters.h"

// Starts an export and runs the event loop until it has answered (an export
// writes on a worker and answers on the GUI thread).
inline ExportOutcome waitForExport(const std::function<void(ExportDone)> &start, int timeoutMs = 120000)
{
    bool done = false;
    ExportOutcome outcome;
    start([&](const ExportOutcome &o) {
        outcome = o;
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(done);
    return outcome;
}

inline ExportOutcome waitForExport(const Exporter &exporter, const ExportRequest &request)
{
    return waitForExport([&](ExportDone done) { exporter(request, std::move(done)); });
}
