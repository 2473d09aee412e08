/*
 * Runs entirely inside setUp: it asks, restores the stored looks, then posts a notification to the
 * frame. Answering anything but Yes leaves everything as it was. setUp returns false on both
 * paths, so no window opens.
 */
#include "core/ui/restoredefaults.h"

#include <QMdiArea>

#include "core/corewindowresources.h"
#include "core/defaultlooks.h"
#include "core/tablemanagers.h"
#include "platform/messagebox.h"
#include "platform/ui/launcher.h"
#include "platform/ui/notification.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QPointer<QObject> &testFrame()
{
    // A guarded pointer: once the object set here is destroyed, frame() goes back to the MDI area.
    static QPointer<QObject> frame;
    return frame;
}

QObject *frame()
{
    // An object set by setFrameForTests wins even when there is an MDI area.
    if (testFrame())
        return testFrame().data();
    if (QMdiArea *area = Launcher::instance().mdiArea())
        return area->window();
    return nullptr;
}

} // namespace

RestoreDefaults::RestoreDefaults(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
}

void RestoreDefaults::setFrameForTests(QObject *frame)
{
    testFrame() = frame;
}

bool RestoreDefaults::setUp()
{
    MessageRequest question;
    question.caption = u"Вопрос"_s;
    question.text = u"Восстановить настройки окон и списков программы по умолчанию ?||"
                    u"ВНИМАНИЕ ! Перед выполнением операции закройте все окна программы."_s;
    question.icon = MessageIcon::Question;
    question.buttons = MessageButtons::YesNo;
    // Enter pressed by habit must not reset the settings.
    question.defaultButton = MessageAnswer::No;
    if (showMessageBox(question) != MessageAnswer::Yes)
        return false;

    if (auto *own = resourcesAs<CoreWindowResources>()) {
        DefaultLooks::restore(own->tables());
    } else {
        // Without the core's own resources, table managers are made just for this restore.
        TableManagers tables;
        DefaultLooks::restore(tables);
    }
    // Posted after the restore, so the frame finds the defaults already in place.
    postNotification(frame(), Notify::FrameDefaults, windowNumber());
    // Nothing to show: the procedure ends here.
    return false;
}
