#pragma once

#include <QEvent>

class QObject;

// Notifications between windows. They are always posted, never sent, so a
// window never runs another window's code inside its own handler.
enum class Notify : int {
    WelcomeClose = 513,     // to the welcome window: close
    MainClose = 514,        // to the frame: close the program
    BringForward = 518,     // to the open copy of a procedure: come forward
    FrameDefaults = 1027,   // to the frame: put its looks back to defaults
    ScreenChanged = 1041,   // to every registered window: the screen width changed
};

class NotificationEvent final : public QEvent
{
public:
    static QEvent::Type eventType();

    explicit NotificationEvent(Notify code, int sender = 0);
    Notify code() const { return m_code; }
    int sender() const { return m_sender; }

private:
    Notify m_code;
    int m_sender;
};

// The one dispatcher: posts the notification to the target's event queue.
// A null target is ignored (the window may have closed meanwhile).
void postNotification(QObject *target, Notify code, int sender = 0);
