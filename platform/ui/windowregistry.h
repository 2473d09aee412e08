#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

// The one-window guard and the registry of open windows. Every window gets a
// window number when it opens (it plays the part of a thread number); the
// guard keeps one entry per guarded procedure name while "Запрет повторов"
// is on, and the registry lists every open window so the frame can reach
// them all. One process-wide lock covers both lists.
class WindowRegistry final
{
public:
    enum Mode { Opening = 1, Closing = 2 };

    static WindowRegistry &instance();

    int newWindowNumber();

    bool blockMulti() const;
    void setBlockMulti(bool on);

    // Returns 1 when the opening window must not open (the open copy has been
    // asked to come forward), else 0. A blank name does nothing and returns 0.
    // On closing, the guard's entry is removed only when it belongs to the
    // closing window, so a refused copy never frees the entry of the open one.
    int blockMultiWindow(const QString &procedure, Mode mode, int windowNumber, QObject *window);

    void registerWindowThread(Mode mode, int windowNumber, QObject *window);

    // The registered windows in registration order (for posting 1041).
    QList<QPointer<QObject>> registeredWindows() const;
    bool isRegistered(int windowNumber) const;
    bool isGuarded(const QString &procedure) const;

    // For tests: forget everything.
    void reset();

private:
    WindowRegistry() = default;

    struct NameEntry {
        QString name;
        int number;
        QPointer<QObject> window;
    };
    struct ThreadEntry {
        int number;
        QPointer<QObject> window;
    };

    void registerLocked(Mode mode, int windowNumber, QObject *window);

    mutable QMutex m_mutex;
    QList<NameEntry> m_names;
    QList<ThreadEntry> m_threads;
    bool m_blockMulti = false;
    int m_lastNumber = 1;   // 1 is the frame
};
