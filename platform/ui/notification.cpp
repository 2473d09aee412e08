/*
 * Posts notifications as a custom event whose type number Qt assigns at run time.
 */
#include "notification.h"

#include <QCoreApplication>
#include <QObject>

QEvent::Type NotificationEvent::eventType()
{
    // Registered on the first call and kept, so receivers compare against one number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

NotificationEvent::NotificationEvent(Notify code, int sender)
    : QEvent(eventType()), m_code(code), m_sender(sender)
{
}

void postNotification(QObject *target, Notify code, int sender)
{
    if (!target)
        return;
    QCoreApplication::postEvent(target, new NotificationEvent(code, sender));
}
