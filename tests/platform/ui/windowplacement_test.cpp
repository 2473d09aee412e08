/*
 * Checks how a window's place is saved with UpdateWindow and brought back with FetchWindow,
 * through settings filed under a window name. The fixture tests write with one widget or state and
 * read into another, starting from an empty store and a program scale of 11. The last test calls
 * the fit rule directly with plain rectangles, without widgets or settings.
 */
#include "platform/ui/windowplacement.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/settings.h"
#include "platform/ui/fontscaling.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class WindowPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings persist between tests and runs, so a place left by an earlier one would
        // otherwise be fetched here.
        QSettings(u"Tarvelo"_s, u"Mervo"_s).clear();
        AnyFontClass::setProgramScale(11);
    }
    // The scale is shared by the whole process, and a test may have raised it to 16.
    void TearDown() override { AnyFontClass::setProgramScale(11); }

    // The default is a text that is not stored as a value in these tests, so a missing setting can
    // be told from one that holds something.
    static QString stored(const char *name)
    {
        return Setting<QString>{QString::fromLatin1(name), u"<none>"_s, u"Browse_Vesk"_s}.value();
    }
};

TEST_F(WindowPlacementTest, PlaceSavedAtOneScaleFitsAnother)
{
    QWidget a;
    a.move(100, 80);
    a.resize(400, 300);
    WindowPlacement::UpdateWindow(u"Browse_Vesk"_s, &a);
    EXPECT_EQ(stored("Maximize"), u"No"_s);
    EXPECT_EQ(stored("Minimize"), u"No"_s);

    // Same scale: the place comes back as it was, to a pixel or so.
    QWidget same;
    // The starting size differs from the saved one, so a match can only come from the store.
    same.resize(200, 100);
    ASSERT_TRUE(WindowPlacement::FetchWindow(u"Browse_Vesk"_s, &same));
    EXPECT_NEAR(same.width(), 400, 2);
    EXPECT_NEAR(same.height(), 300, 2);
    EXPECT_NEAR(same.x(), 100, 2);
    EXPECT_NEAR(same.y(), 80, 2);

    // At 150 % the place is stored in font units, so it grows with the font.
    AnyFontClass::setProgramScale(16);
    QWidget b;
    b.resize(200, 100);
    ASSERT_TRUE(WindowPlacement::FetchWindow(u"Browse_Vesk"_s, &b));
    // From 11 to 16 the factor is about 1.45, which would take 400 x 300 to roughly 582 x 436. The
    // wide bounds leave room for font metrics that do not grow in exact proportion.
    const double ratioW = double(b.width()) / 400.0;
    const double ratioH = double(b.height()) / 300.0;
    EXPECT_GT(ratioW, 1.25);
    EXPECT_LT(ratioW, 1.65);
    EXPECT_GT(ratioH, 1.25);
    EXPECT_LT(ratioH, 1.65);
}

// Only X is out of range. It must be brought back without disturbing Y or the width, since each
// axis is judged by itself.
TEST_F(WindowPlacementTest, PlaceOutsideEveryScreenComesBackIntoView)
{
    const QRect limits = WindowPlacement::limitsFor(nullptr);
    QWidget a;
    a.move(100000, 60);
    a.resize(300, 200);
    WindowPlacement::UpdateWindow(u"Browse_Vesk"_s, &a);

    QWidget b;
    b.resize(300, 200);
    ASSERT_TRUE(WindowPlacement::FetchWindow(u"Browse_Vesk"_s, &b));
    EXPECT_GE(b.x(), limits.left());
    // Left plus width is used because QRect::right() is one less than that sum.
    EXPECT_LE(b.x() + b.width(), limits.left() + limits.width());
    // The axis that fitted keeps its stored value.
    EXPECT_NEAR(b.y(), 60, 2);
    EXPECT_NEAR(b.width(), 300, 2);
}

TEST_F(WindowPlacementTest, MdiChildFitsTheFramesClientArea)
{
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    QMdiSubWindow *sub = area.addSubWindow(new QWidget);
    sub->show();
    // An MDI child's coordinates are relative to the viewport, so a negative position lies outside
    // the client area whatever the screen is.
    sub->setGeometry(-500, -300, 200, 150);
    WindowPlacement::UpdateWindow(u"Browse_Vesk"_s, sub);
    sub->setGeometry(10, 10, 100, 100);
    ASSERT_TRUE(WindowPlacement::FetchWindow(u"Browse_Vesk"_s, sub));
    const QSize client = area.viewport()->size();
    EXPECT_GE(sub->x(), 0);
    EXPECT_GE(sub->y(), 0);
    EXPECT_LE(sub->x() + sub->width(), client.width());
    EXPECT_LE(sub->y() + sub->height(), client.height());
}

TEST_F(WindowPlacementTest, MaximisedOrFixedWindowsStoreNoPlaceOrSize)
{
    QWidget fixed;
    fixed.setFixedSize(320, 240);
    fixed.move(50, 40);
    WindowPlacement::UpdateWindow(u"Browse_Vesk"_s, &fixed);
    EXPECT_NE(stored("XPos"), u"<none>"_s);
    EXPECT_EQ(stored("Width"), u"<none>"_s);
    EXPECT_EQ(stored("Height"), u"<none>"_s);

    QWidget big;
    big.resize(300, 200);
    big.showMaximized();
    // Lets the window system's state change arrive before isMaximized() is asked.
    QApplication::processEvents();
    ASSERT_TRUE(big.isMaximized());
    WindowPlacement::UpdateWindow(u"Browse_Vesk"_s, &big);
    EXPECT_EQ(stored("Maximize"), u"Yes"_s);
    // The fixed window stored XPos under this same name just before, so saving a maximised window
    // must also remove the old place.
    EXPECT_EQ(stored("XPos"), u"<none>"_s);
    EXPECT_EQ(stored("Width"), u"<none>"_s);

    QWidget again;
    ASSERT_TRUE(WindowPlacement::FetchWindow(u"Browse_Vesk"_s, &again));
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowPlacementTest, NothingStoredChangesNothing)
{
    QWidget w;
    w.move(33, 44);
    w.resize(210, 120);
    EXPECT_FALSE(WindowPlacement::FetchWindow(u"Form_Nowhere"_s, &w));
    EXPECT_EQ(w.pos(), QPoint(33, 44));
    EXPECT_EQ(w.size(), QSize(210, 120));
}

struct FitCase {
    const char *name;
    int x, width;          // stored, pixels
    int presentX, presentWidth;
    bool applyX, applyWidth, outOfPlace;
};

// Traced over the width of 1000: 100 + 400 ends at 500, so both values apply. A width of 2000 is
// refused, but X is then tried with the present width, 100 + 300 = 400, and applies. 800 + 400 =
// 1200 overruns, and -50 starts too far left, so in both the width applies, X does not, and the
// window counts as out of place.
TEST(WindowPlacementFit, HorizontalAxisRules)
{
    // Area 0..1000 wide; the vertical axis always fits.
    const FitCase cases[] = {
        {"wholly inside", 100, 400, 0, 300, true, true, false},
        {"too wide, X fits the present width", 100, 2000, 0, 300, true, false, false},
        {"fits in width but runs off the right", 800, 400, 0, 300, false, true, true},
        {"left of the area", -50, 400, 0, 300, false, true, true},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE(c.name);
        WindowPlacement::FitInput in;
        in.limits = QRect(0, 0, 1000, 800);
        in.present = QRect(c.presentX, 10, c.presentWidth, 200);
        in.x = c.x;
        in.width = c.width;
        in.y = 10;
        in.height = 200;
        const auto r = WindowPlacement::fit(in);
        EXPECT_EQ(r.applyX, c.applyX);
        EXPECT_EQ(r.applyWidth, c.applyWidth);
        EXPECT_EQ(r.outOfPlace, c.outOfPlace);
        EXPECT_TRUE(r.applyY);
    }
}

} // namespace
