#include "core/ui/info.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/waitfor.h"

#include "core/welcomecount.h"
#include "platform/ui/launcher.h"
#include "platform/ui/notification.h"
#include "platform/ui/windowregistry.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Filled by UpdateStandIn::setUp(). Cleared only in SetUp(), so a loop over cases must read it
// only where a start is expected.
QStringList g_updateParams;
int g_updateStarts = 0;

// Stands for the update check: records how it was started and opens nothing.
class UpdateStandIn final : public WindowProcedure
{
public:
    explicit UpdateStandIn(const ProcedureCall &c) : WindowProcedure(c) { setGuard(Guard::Register); }

protected:
    bool setUp() override
    {
        g_updateParams = params();
        ++g_updateStarts;
        return false;
    }
};

// Takes the addresses the desktop would open, so no browser starts.
class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;
    // Qt calls the URL handler by its name through the meta-object, so the method must stay
    // invokable and take one QUrl.
    Q_INVOKABLE void open(const QUrl &url) { opened.append(url); }
};

class InfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetWindows();
        Launcher::instance().registerProcedure(u"Info"_s, [](const ProcedureCall &c) { return new Info(c); });
        Launcher::instance().registerProcedure(u"AskUpdate"_s, [](const ProcedureCall &c) { return new UpdateStandIn(c); });
        // A count left by an earlier test could make this test's close the twelfth.
        WelcomeCount::counterSetting().remove();
        g_updateParams.clear();
        g_updateStarts = 0;
    }
    void TearDown() override
    {
        // The clock is static and would outlive the test, so the override is emptied here.
        Info::setClock({});
        closeAllWindows();
    }
    QPointer<Info> open()
    {
        // Null if the start gives no Info, hence the ASSERT after each open(). The parameter comes
        // back as the second one of the update check.
        return qobject_cast<Info *>(Launcher::instance().start(u"Info"_s, {u"82860"_s}));
    }
    // Closes as the frame's first command closes it.
    void closeByCommand(QPointer<Info> &w)
    {
        // The notification is posted, so nothing happens until events run; the second pass takes
        // what the first one queued.
        postNotification(w, Notify::WelcomeClose);
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

TEST_F(InfoTest, CaptionFollowsTheClock)
{
    struct Case { QTime time; QString caption; };
    // Midnight does not simply split day from night: 23:40 and 2:00 get the night greeting, yet
    // 0:05 between them gets the welcome.
    const Case cases[] = {
        {QTime(6, 30), u"Добро пожаловать !"_s},  {QTime(22, 10), u"Добро пожаловать !"_s},
        {QTime(2, 0), u"Доброй ночи !?"_s},       {QTime(23, 40), u"Доброй ночи !"_s},
        {QTime(12, 0), u"Добрый день !"_s},       {QTime(0, 5), u"Добро пожаловать !"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        Info::setClock([t = c.time] { return t; });
        QPointer<Info> w = open();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_TRUE(w->closeTimer()->isActive());
        EXPECT_EQ(w->closeTimer()->interval(), Info::CloseAfterMs);
        w->close();
        QApplication::processEvents();
    }
}

TEST_F(InfoTest, OrdinaryClosesAreCountedAndTheTwelfthStartsTheCheck)
{
    struct Case { const char *name; QString stored; QString written; int starts; };
    // A stored 11 makes this close the twelfth, so 0 is written and the check starts. 200, text or
    // nothing count as 0, and this close makes it 1.
    const Case cases[] = {
        {"the twelfth", u"11"_s, u"0"_s, 1},
        {"a stored 200", u"200"_s, u"1"_s, 0},
        {"a stored text", u"abc"_s, u"1"_s, 0},
        {"none stored", QString(), u"1"_s, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_updateStarts = 0;
        if (c.stored.isNull())
            WelcomeCount::counterSetting().remove();
        else
            WelcomeCount::counterSetting().setValue(c.stored);
        QPointer<Info> w = open();
        ASSERT_TRUE(w);
        closeByCommand(w);
        EXPECT_FALSE(w);
        EXPECT_EQ(WelcomeCount::counterSetting().value(), c.written);
        EXPECT_EQ(g_updateStarts, c.starts);
        if (c.starts) {
            EXPECT_EQ(g_updateParams, (QStringList{u"0"_s, u"82860"_s}));
        }
    }
}

TEST_F(InfoTest, TheTimerAndTheLossOfFocusCloseIt)
{
    // Both closes are ordinary ones: the timer takes 3 to 4, the loss of focus 4 to 5.
    WelcomeCount::counterSetting().setValue(u"3"_s);
    QPointer<Info> w = open();
    ASSERT_TRUE(w);
    w->closeTimer()->setInterval(1);
    w->closeTimer()->start();
    EXPECT_TRUE(waitFor([&] { return !w; }, 5000));
    EXPECT_EQ(WelcomeCount::counterSetting().value(), u"4"_s);

    QPointer<Info> again = open();
    ASSERT_TRUE(again);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(again, &deactivate);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(again);
    EXPECT_EQ(WelcomeCount::counterSetting().value(), u"5"_s);
}

TEST_F(InfoTest, LinkAndShutdownClosesAreNotCounted)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
    // With 11 stored, a single counted close would write 0 and start the check, so a mistake would
    // show in both.
    WelcomeCount::counterSetting().setValue(u"11"_s);
    QPointer<Info> w = open();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->linkLabel()->text().isEmpty());
    w->openLink();
    // Taken back before the next ASSERT can leave the test, because the catcher is a local object.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toString(), w->linkLabel()->text());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(w);
    EXPECT_EQ(WelcomeCount::counterSetting().value(), u"11"_s);
    EXPECT_EQ(g_updateStarts, 0);

    QPointer<Info> again = open();
    ASSERT_TRUE(again);
    Launcher::instance().closeAll();   // the program closes every window
    QApplication::processEvents();
    EXPECT_FALSE(again);
    EXPECT_EQ(WelcomeCount::counterSetting().value(), u"11"_s);
}

} // namespace

#include "info_test.moc"
