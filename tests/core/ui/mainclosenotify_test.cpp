#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QObject>

#include "core/brwmem.h"
#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/programstartup.h"
#include "core/ui/coreresourcesregistration.h"
#include "core/ui/mainclosenotify.h"
#include "platform/database.h"
#include "platform/ui/notification.h"
#include "platform/ui/windowprocedure.h"

namespace {

// Stands for the frame: records the notifications it receives.
class FrameStandIn final : public QObject
{
public:
    QList<int> codes;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == NotificationEvent::eventType()) {
            // The type check above makes this cast valid; other events go on to QObject, which
            // needs them for its own work.
            codes.append(int(static_cast<NotificationEvent *>(e)->code()));
            return true;
        }
        return QObject::event(e);
    }
};

class PlainWindow final : public WindowProcedure
{
public:
    explicit PlainWindow(const ProcedureCall &call) : WindowProcedure(call) {}

protected:
    bool setUp() override { return true; }
};

TEST(MainCloseNotifyTest, NotifyMainCloseSetsTheFlagAndPostsToTheFrame)
{
    // The flag is static and may be left over from another test, so the later true has to come
    // from the call.
    WindowProcedure::setCloseAllFlag(false);
    auto *frame = new FrameStandIn;
    setMainWindowForNotify(frame);

    NotifyMainClose();
    // Posted, never sent: nothing arrives before the event loop runs.
    EXPECT_TRUE(frame->codes.isEmpty());
    EXPECT_TRUE(WindowProcedure::closeAllFlag());
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_EQ(frame->codes, QList<int>{514});

    // A frame that is gone is not notified.
    delete frame;
    // The frame pointer was not cleared before the delete, so this call meets a target that no
    // longer exists.
    NotifyMainClose();
    QCoreApplication::sendPostedEvents();

    setMainWindowForNotify(nullptr);
    WindowProcedure::setCloseAllFlag(false);
    // With no frame set the call must leave the flag down.
    NotifyMainClose();
    EXPECT_FALSE(WindowProcedure::closeAllFlag());
}

TEST(CoreResourcesRegistrationTest, EveryWindowGetsItsOwnCoreResources)
{
    DataDictionary::setDataFolder({});
    registerCoreWindowResources();
    {
        ProcedureCall call;
        call.name = QStringLiteral("Plain");
        PlainWindow one(call);
        PlainWindow two(call);
        auto *a = one.resourcesAs<CoreWindowResources>();
        auto *b = two.resourcesAs<CoreWindowResources>();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->tables().listFormatPath(), lfPath());
        EXPECT_EQ(a->setUp().CURRENTX, 0);   // no variant yet: a cleared buffer
    }
    WindowProcedure::setResourcesFactory({});
    Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
}

} // namespace
