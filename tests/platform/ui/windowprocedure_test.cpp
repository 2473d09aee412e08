#include "platform/ui/launcher.h"
#include "platform/ui/windowprocedure.h"
#include "platform/ui/windowregistry.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DummyWindow final : public WindowProcedure
{
public:
    DummyWindow(const ProcedureCall &call, Guard guard, bool setUpOk = true, bool *asked = nullptr)
        : WindowProcedure(call), m_setUpOk(setUpOk), m_asked(asked)
    {
        setGuard(guard);
    }
    int forwardCount = 0;

protected:
    bool setUp() override { return m_setUpOk; }
    bool confirmClose() override
    {
        if (m_asked)
            *m_asked = true;
        return true;
    }
    void bringForward() override { ++forwardCount; }

private:
    bool m_setUpOk;
    bool *m_asked;
};

class LauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WindowRegistry::instance().reset();
        Launcher::instance().reset();
        WindowProcedure::setCloseAllFlag(false);
        Launcher::instance().setMdiArea(&m_area);
        Launcher::instance().registerProcedure(u"Browse_Vesk"_s, [](const ProcedureCall &c) {
            return new DummyWindow(c, WindowProcedure::Guard::OneWindow);
        });
        Launcher::instance().registerProcedure(u"Report_VeskAll"_s, [](const ProcedureCall &c) {
            return new DummyWindow(c, WindowProcedure::Guard::Register);
        });
    }
    void TearDown() override
    {
        WindowProcedure::setCloseAllFlag(true);
        Launcher::instance().closeAll();
        QApplication::processEvents();
        Launcher::instance().reset();
        WindowRegistry::instance().reset();
    }
    QMdiArea m_area;
};

TEST_F(LauncherTest, GuardOffOpensEveryCopy)
{
    WindowRegistry::instance().setBlockMulti(false);
    auto *a = Launcher::instance().start(u"Browse_Vesk"_s);
    auto *b = Launcher::instance().start(u"Browse_Vesk"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(m_area.subWindowList().size(), 2);
    EXPECT_FALSE(WindowRegistry::instance().isGuarded(u"Browse_Vesk"_s));
}

TEST_F(LauncherTest, GuardOnBringsTheOpenCopyForward)
{
    WindowRegistry::instance().setBlockMulti(true);
    auto *first = static_cast<DummyWindow *>(Launcher::instance().start(u"Browse_Vesk"_s));
    ASSERT_NE(first, nullptr);
    const int registered = WindowRegistry::instance().registeredWindows().size();
    EXPECT_EQ(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(first->forwardCount, 1);
    EXPECT_EQ(m_area.subWindowList().size(), 1);
    // The refused copy left nothing in the registry.
    EXPECT_EQ(WindowRegistry::instance().registeredWindows().size(), registered);
}

TEST_F(LauncherTest, RefusedCopyNeverFreesTheOpenOnesEntry)
{
    WindowRegistry::instance().setBlockMulti(true);
    ASSERT_NE(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
    EXPECT_EQ(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
    // A third try must still be refused while the first is open.
    EXPECT_EQ(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
    EXPECT_EQ(m_area.subWindowList().size(), 1);
}

TEST_F(LauncherTest, ClosingFreesTheEntrySoTheNextOpens)
{
    WindowRegistry::instance().setBlockMulti(true);
    auto *first = Launcher::instance().start(u"Browse_Vesk"_s);
    ASSERT_NE(first, nullptr);
    first->subWindow()->close();
    QApplication::processEvents();
    EXPECT_FALSE(WindowRegistry::instance().isGuarded(u"Browse_Vesk"_s));
    EXPECT_NE(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
}

TEST_F(LauncherTest, ReportsOnlyRegisterAndRunTwice)
{
    WindowRegistry::instance().setBlockMulti(true);
    EXPECT_NE(Launcher::instance().start(u"Report_VeskAll"_s), nullptr);
    EXPECT_NE(Launcher::instance().start(u"Report_VeskAll"_s), nullptr);
    EXPECT_EQ(m_area.subWindowList().size(), 2);
}

TEST_F(LauncherTest, UnknownProcedureStartsNothing)
{
    EXPECT_FALSE(Launcher::instance().isRegistered(u"Diagramm"_s));
    EXPECT_EQ(Launcher::instance().start(u"Diagramm"_s), nullptr);
}

TEST_F(LauncherTest, CalledFormDisablesItsCallerAndAnswers)
{
    auto *list = Launcher::instance().start(u"Browse_Vesk"_s);
    ASSERT_NE(list, nullptr);
    Launcher::instance().registerProcedure(u"Form_Vesk"_s, [](const ProcedureCall &c) {
        auto *w = new DummyWindow(c, WindowProcedure::Guard::Register);
        return w;
    });
    ProcedureResult got;
    bool done = false;
    WindowProcedure *form = list->callProcedure(u"Form_Vesk"_s, Request::Insert, std::any(42),
                                                [&](const ProcedureResult &r) { got = r; done = true; });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->request(), Request::Insert);
    EXPECT_EQ(std::any_cast<int>(form->payload()), 42);
    EXPECT_FALSE(list->isEnabled());
    form->finish(Response::Completed, std::any(7));
    QApplication::processEvents();
    EXPECT_TRUE(done);
    EXPECT_EQ(got.response, Response::Completed);
    EXPECT_EQ(std::any_cast<int>(got.value), 7);
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(LauncherTest, CloseAllSkipsQuestionsWhenFlagged)
{
    bool asked = false;
    Launcher::instance().registerProcedure(u"Form_Client"_s, [&asked](const ProcedureCall &c) {
        return new DummyWindow(c, WindowProcedure::Guard::Register, true, &asked);
    });
    ASSERT_NE(Launcher::instance().start(u"Form_Client"_s), nullptr);
    ASSERT_NE(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
    WindowProcedure::setCloseAllFlag(true);
    EXPECT_TRUE(Launcher::instance().closeAll());
    QApplication::processEvents();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(m_area.subWindowList().isEmpty());
    EXPECT_TRUE(WindowRegistry::instance().registeredWindows().isEmpty());
}

TEST_F(LauncherTest, FailedSetUpOpensNothing)
{
    Launcher::instance().registerProcedure(u"Browse_Chem"_s, [](const ProcedureCall &c) {
        return new DummyWindow(c, WindowProcedure::Guard::OneWindow, false);
    });
    WindowRegistry::instance().setBlockMulti(true);
    EXPECT_EQ(Launcher::instance().start(u"Browse_Chem"_s), nullptr);
    EXPECT_FALSE(WindowRegistry::instance().isGuarded(u"Browse_Chem"_s));
    EXPECT_TRUE(WindowRegistry::instance().registeredWindows().isEmpty());
}

} // namespace
