/*
 * Finds a second copy of a window by its procedure name and lists open windows by their number.
 * blockMultiWindow() does both jobs, so a guarded window needs no separate registerWindowThread()
 * call. Entries hold QPointers, which turn null when the window is destroyed, so a leftover name
 * cannot block a new window. QMutex is not recursive here: code that holds the lock must call
 * registerLocked(), not the public methods.
 */
#include "windowregistry.h"

#include "platform/ui/notification.h"

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

int WindowRegistry::newWindowNumber()
{
    QMutexLocker lock(&m_mutex);
    // Incremented before it is returned: starting from 1, the first window gets 2.
    return ++m_lastNumber;
}

bool WindowRegistry::blockMulti() const
{
    QMutexLocker lock(&m_mutex);
    return m_blockMulti;
}

void WindowRegistry::setBlockMulti(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_blockMulti = on;
}

int WindowRegistry::blockMultiWindow(const QString &procedure, Mode mode, int windowNumber, QObject *window)
{
    if (procedure.trimmed().isEmpty())
        return 0;
    QMutexLocker lock(&m_mutex);
    auto found = std::find_if(m_names.begin(), m_names.end(),
                              [&](const NameEntry &e) { return e.name == procedure; });
    if (mode == Closing) {
        if (found != m_names.end() && found->number == windowNumber)
            m_names.erase(found);
        registerLocked(Closing, windowNumber, window);
        return 0;
    }
    if (found != m_names.end()) {
        // An entry whose window is gone is stale: treat it as absent.
        if (found->window.isNull()) {
            m_names.erase(found);
            found = m_names.end();
        }
    }
    if (found != m_names.end()) {
        // With the option on, window 3 is refused while window 2 holds the name, and is not
        // registered. With it off, the old entry is dropped, not replaced, and the new window goes
        // into the thread list only.
        if (m_blockMulti) {
            postNotification(found->window.data(), Notify::BringForward, windowNumber);
            return 1;
        }
        m_names.erase(found);
    } else if (m_blockMulti) {
        m_names.append({procedure, windowNumber, window});
    }
    registerLocked(Opening, windowNumber, window);
    return 0;
}

void WindowRegistry::registerWindowThread(Mode mode, int windowNumber, QObject *window)
{
    QMutexLocker lock(&m_mutex);
    registerLocked(mode, windowNumber, window);
}

void WindowRegistry::registerLocked(Mode mode, int windowNumber, QObject *window)
{
    auto found = std::find_if(m_threads.begin(), m_threads.end(),
                              [&](const ThreadEntry &e) { return e.number == windowNumber; });
    if (mode == Opening) {
        // A number already listed keeps its first entry, and closing an unlisted number does
        // nothing, so repeated calls do no harm.
        if (found == m_threads.end())
            m_threads.append({windowNumber, window});
    } else if (found != m_threads.end()) {
        m_threads.erase(found);
    }
}

QList<QPointer<QObject>> WindowRegistry::registeredWindows() const
{
    QMutexLocker lock(&m_mutex);
    // A copy, so the caller can walk it without the lock while windows open and close. Pointers in
    // it may be null.
    QList<QPointer<QObject>> out;
    for (const ThreadEntry &e : m_threads)
        out.append(e.window);
    return out;
}

bool WindowRegistry::isRegistered(int windowNumber) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_threads.begin(), m_threads.end(),
                       [&](const ThreadEntry &e) { return e.number == windowNumber; });
}

bool WindowRegistry::isGuarded(const QString &procedure) const
{
    QMutexLocker lock(&m_mutex);
    // An entry whose window is gone still counts here; the next opening under that name removes
    // it.
    return std::any_of(m_names.begin(), m_names.end(),
                       [&](const NameEntry &e) { return e.name == procedure; });
}

void WindowRegistry::reset()
{
    QMutexLocker lock(&m_mutex);
    m_names.clear();
    m_threads.clear();
    m_blockMulti = false;
    m_lastNumber = 1;
}
