/*
 * Starts windows by procedure name through Launcher, which builds them with registered factories
 * and puts them in an MDI area. WindowRegistry decides whether a second copy may open, and
 * ErrorManager tracks the current procedure name. These are process-wide singletons, so the
 * fixtures set them up before each test and clear them afterwards. Closing and answering are
 * followed by processEvents(), so that work posted to the event loop is done before the checks.
 */
#include "platform/ui/launcher.h"
#include "platform/ui/windowprocedure.h"
#include "platform/ui/windowregistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/errormanager.h"
#include "platform/settings.h"
#include "platform/ui/focushighlighter.h"
#include "platform/ui/fontscaling.h"
#include "platform/ui/helpwindow.h"
#include "tests/support/windowreset.h"

using namespace Qt::StringLiterals;

namespace {

// A window whose set-up result and guard are chosen by the test. It records whether it was asked
// to confirm closing and how often it was brought forward.
class DummyWindow final : public WindowProcedure
{
public:
    DummyWindow(const ProcedureCall &call, Guard guard, bool setUpOk = true, bool *asked = nullptr)
        : WindowProcedure(call), m_setUpOk(setUpOk), m_asked(asked)
    {
        // Set while constructing, so the guard is already known when the factory hands the window
        // to the launcher.
        setGuard(guard);
    }
    int forwardCount = 0;

protected:
    bool setUp() override { return m_setUpOk; }
    bool confirmClose() override
    {
        // The flag belongs to the test and may be null; when given, it must outlive the window.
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
        resetWindows();
        // The launcher works with an area owned by the fixture, so its windows must be gone before
        // the fixture is destroyed.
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
        // The flag comes first so that closeAll() puts no questions. Pending events are then
        // handled while the area and both singletons still hold their state, and only after that
        // are the singletons reset.
        WindowProcedure::setCloseAllFlag(true);
        Launcher::instance().closeAll();
        QApplication::processEvents();
        Launcher::instance().reset();
        WindowRegistry::instance().reset();
    }
    QMdiArea m_area;
};

// The window asks for the OneWindow guard, yet with blocking switched off both copies open and the
// name is not marked as guarded.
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
    // Taken as a baseline after the first start, so the later comparison does not depend on how
    // many entries one window makes.
    const int registered = WindowRegistry::instance().registeredWindows().size();
    // A refusal is reported as null; the caller does not receive the copy that is already open.
    EXPECT_EQ(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(first->forwardCount, 1);
    EXPECT_EQ(m_area.subWindowList().size(), 1);
    // The refused copy left nothing in the registry.
    EXPECT_EQ(WindowRegistry::instance().registeredWindows().size(), registered);
}

// If a refusal released the name held by the open window, the second start would still return null
// and only the third would wrongly succeed. That is why two refusals are needed here.
TEST_F(LauncherTest, RefusedCopyNeverFreesTheOpenOnesEntry)
{
    WindowRegistry::instance().setBlockMulti(true);
    ASSERT_NE(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
    EXPECT_EQ(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
    // A third try must still be refused while the first is open.
    EXPECT_EQ(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
    EXPECT_EQ(m_area.subWindowList().size(), 1);
}

// The opposite of a refusal: when the window that holds the name really closes, the name must be
// released, or the procedure could not be opened again.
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

// Blocking is on, but the Register guard does not refuse a second copy, unlike OneWindow.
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

// Follows one call there and back. The list passes a request and the payload 42 to the form and
// stays disabled while it is open. finish() sends back Completed and 7, after which the callback
// has run and the list is enabled again.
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
    // any_cast throws unless the payload holds exactly an int, so the type is checked along with
    // the value.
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
    // The factory keeps a reference to a local variable, so this procedure must not be started
    // once the test has ended.
    Launcher::instance().registerProcedure(u"Form_Client"_s, [&asked](const ProcedureCall &c) {
        return new DummyWindow(c, WindowProcedure::Guard::Register, true, &asked);
    });
    ASSERT_NE(Launcher::instance().start(u"Form_Client"_s), nullptr);
    ASSERT_NE(Launcher::instance().start(u"Browse_Vesk"_s), nullptr);
    WindowProcedure::setCloseAllFlag(true);
    EXPECT_TRUE(Launcher::instance().closeAll());
    QApplication::processEvents();
    // Form_Client would have set this through confirmClose(), so false shows that the question was
    // skipped and not merely answered with yes.
    EXPECT_FALSE(asked);
    EXPECT_TRUE(m_area.subWindowList().isEmpty());
    EXPECT_TRUE(WindowRegistry::instance().registeredWindows().isEmpty());
}

// A window that fails its set-up must leave neither a guarded name nor a registry entry, or later
// starts would be refused with nothing open.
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

// A window with the services of the window pattern switched on.
class PlacedWindow final : public WindowProcedure
{
public:
    explicit PlacedWindow(const ProcedureCall &call) : WindowProcedure(call)
    {
        // The services are requested in the constructor, before setUp() builds the controls they
        // act on.
        setKeepsPlace(true);
        setHelpTopic(u"BrowseVesk.htm"_s);
        setHighlightsFocus(true);
    }
    QLineEdit *edit = nullptr;
    QString nameSeenInSetUp;

protected:
    bool setUp() override
    {
        // Recorded here to prove that the name is already current during set-up, so errors raised
        // there can be tied to this procedure.
        nameSeenInSetUp = ErrorManager::instance().currentProcedure();
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        // The size at a scale of 11. A stored place or another scale replaces it after set-up.
        resize(330, 220);
        return true;
    }
};

class WindowServicesTest : public LauncherTest
{
protected:
    void SetUp() override
    {
        LauncherTest::SetUp();
        // Windows that keep their place write settings as they close, so the store is emptied
        // before any window of this test opens.
        QSettings(u"Tarvelo"_s, u"Mervo"_s).clear();
        m_area.resize(900, 700);
        // The area is shown so that its viewport has a real size to fit the windows into.
        m_area.show();
        Launcher::instance().registerProcedure(u"Browse_Client"_s,
                                               [](const ProcedureCall &c) { return new PlacedWindow(c); });
    }
    void TearDown() override
    {
        AnyFontClass::setProgramScale(11);
        LauncherTest::TearDown();
    }
};

TEST_F(WindowServicesTest, ProcedureNameIsCurrentWhileTheWindowIsOpen)
{
    // The name in force beforehand may be anything; closing the window must bring back that one.
    const QString before = ErrorManager::instance().currentProcedure();
    auto *w = static_cast<PlacedWindow *>(Launcher::instance().start(u"Browse_Client"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->nameSeenInSetUp, u"Browse_Client"_s);
    EXPECT_EQ(ErrorManager::instance().currentProcedure(), u"Browse_Client"_s);
    w->subWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(ErrorManager::instance().currentProcedure(), before);
}

// PlacedWindow sets no guard, so its default is already one that refuses a second copy. The whole
// list of names is compared, since a leftover entry could hide behind an unchanged current name.
TEST_F(WindowServicesTest, RefusedCopyRestoresTheProcedureName)
{
    WindowRegistry::instance().setBlockMulti(true);
    ASSERT_NE(Launcher::instance().start(u"Browse_Client"_s), nullptr);
    const QStringList names = ErrorManager::instance().procedures();
    EXPECT_EQ(Launcher::instance().start(u"Browse_Client"_s), nullptr);
    EXPECT_EQ(ErrorManager::instance().procedures(), names);
}

TEST_F(WindowServicesTest, PlaceIsSavedAtClosingAndRestoredAtOpening)
{
    auto *w = Launcher::instance().start(u"Browse_Client"_s);
    ASSERT_NE(w, nullptr);
    // The sub-window with its frame is what gets placed and saved, not the procedure widget inside
    // it. At the second start 400 x 260 must win over the size given in setUp().
    w->subWindow()->setGeometry(120, 90, 400, 260);
    w->subWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(Setting<QString>(u"Maximize"_s, QString(), u"Browse_Client"_s).value(), u"No"_s);

    auto *again = Launcher::instance().start(u"Browse_Client"_s);
    ASSERT_NE(again, nullptr);
    const QRect g = again->subWindow()->geometry();
    EXPECT_NEAR(g.x(), 120, 2);
    EXPECT_NEAR(g.y(), 90, 2);
    EXPECT_NEAR(g.width(), 400, 2);
    EXPECT_NEAR(g.height(), 260, 2);
}

TEST_F(WindowServicesTest, MaximisedWindowSavesNoPlace)
{
    auto *w = Launcher::instance().start(u"Browse_Client"_s);
    ASSERT_NE(w, nullptr);
    w->subWindow()->showMaximized();
    w->subWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(Setting<QString>(u"Maximize"_s, QString(), u"Browse_Client"_s).value(), u"Yes"_s);
    // Asks whether the setting exists, because reading its value would give the empty default
    // either way.
    EXPECT_FALSE(Setting<QString>(u"XPos"_s, QString(), u"Browse_Client"_s).exists());
}

TEST_F(WindowServicesTest, WindowIsScaledWhenTheScaleIsNotHundredPercent)
{
    AnyFontClass::setProgramScale(16);
    auto *w = static_cast<PlacedWindow *>(Launcher::instance().start(u"Browse_Client"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->fontScaling().isInited());
    // Both sides divide evenly by 11: 30 x 16 = 480 and 20 x 16 = 320, so no rounding tolerance is
    // needed.
    EXPECT_EQ(w->size(), QSize(480, 320));   // 330 x 220 at 16 / 11
}

TEST_F(WindowServicesTest, F1OpensTheWindowsHelpTopic)
{
    auto *w = static_cast<PlacedWindow *>(Launcher::instance().start(u"Browse_Client"_s));
    ASSERT_NE(w, nullptr);
    // Qt offers a key as ShortcutOverride before the press, and accepting it keeps the key from
    // being used as a shortcut. Both events go to the child edit, so the window must catch F1 on
    // behalf of its controls.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w->edit, &override);
    EXPECT_TRUE(override.isAccepted());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w->edit, &press);
    ASSERT_NE(HelpWindow::current(), nullptr);
    EXPECT_EQ(HelpWindow::current()->topic(), u"BrowseVesk.htm"_s);
    // The help window was not started through the launcher by this test, so it is closed here and
    // not left to TearDown.
    HelpWindow::current()->close();
    QApplication::processEvents();
}

TEST_F(WindowServicesTest, FormsGetTheProgramsFocusHighlighterListsDoNot)
{
    auto *list = Launcher::instance().start(u"Browse_Vesk"_s);
    ASSERT_NE(list, nullptr);
    // This window never asked for highlighting, so null is the expected state and callers have to
    // check for it.
    EXPECT_EQ(list->focusHighlighter(), nullptr);
    auto *w = static_cast<PlacedWindow *>(Launcher::instance().start(u"Browse_Client"_s));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->focusHighlighter(), nullptr);
    const QList<int> excluded = w->focusHighlighter()->excludedTypes();
    // The number is added to the message so that a failure shows which entry is absent.
    for (int kind : {21, 12, 15, 14, 34, 33, 9, 1})
        EXPECT_TRUE(excluded.contains(kind)) << kind;
    EXPECT_FALSE(excluded.contains(8));
}

} // namespace
