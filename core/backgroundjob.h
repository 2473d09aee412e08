#pragma once

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

// Runs slow work that asks the user nothing on a thread of its own and hands
// its result back to the GUI thread. Without an application object (logic
// tests) the work runs at once on the caller's thread.
namespace BackgroundJob {

template <typename T>
void run(std::function<T()> work, std::function<void(T)> done)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        done(work());
        return;
    }
    QThread *thread = QThread::create([work = std::move(work), done = std::move(done), app]() mutable {
        auto result = std::make_shared<T>(work());
        QMetaObject::invokeMethod(
            app, [done = std::move(done), result]() { done(std::move(*result)); }, Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace BackgroundJob
