/*
 * Installs a close handler that sets the shared close-all flag, then posts to the current frame
 * under the mutex that guards its pointer.
 */
#include "core/ui/mainclosenotify.h"

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>

#include "core/programstartup.h"
#include "platform/ui/notification.h"
#include "platform/ui/windowprocedure.h"

namespace {

QMutex s_mutex;
// Becomes null by itself when the frame is destroyed.
QPointer<QObject> s_frame;

} // namespace

void setMainWindowForNotify(QObject *frame)
{
    {
        QMutexLocker lock(&s_mutex);
        s_frame = frame;
    }
    if (!frame) {
        setMainCloseHandler({});
        return;
    }
    setMainCloseHandler([] {
        WindowProcedure::setCloseAllFlag(true);
        QMutexLocker lock(&s_mutex);
        postNotification(s_frame.data(), Notify::MainClose);
    });
}
