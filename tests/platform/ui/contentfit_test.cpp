/*
 * Opens a real frame with an MDI window inside and checks how fitting the window to its contents
 * changes the frame's size. Hosted does the whole set-up in its constructor, ending with a first
 * fit, so a test only picks the sizes and then looks at the result. The cases cover a window that
 * fits, one that needs a larger frame, one larger than the screen, a maximized frame, and contents
 * that grow after opening.
 */
#include "platform/ui/contentfit.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A frame with a window inside whose contents need a given least size,
// fitted as the frame fits every window it opens.
struct Hosted
{
    QMainWindow frame;
    // The frame owns the area once it is the central widget, the area owns the subwindow, and that
    // owns the window, so these plain pointers need no delete.
    QMdiArea *area = new QMdiArea;
    QWidget *body = nullptr;
    QMdiSubWindow *sub = nullptr;
    QWidget *window = new QWidget;
    QSize frameShown;

    Hosted(QSize frameSize, QSize least, bool maximized = false)
    {
        frame.setCentralWidget(area);
        frame.resize(frameSize);
        frame.move(QApplication::primaryScreen()->availableGeometry().topLeft());
        if (maximized)
            frame.showMaximized();
        else
            frame.show();
        QApplication::processEvents();
        // Taken after the events have run and before the inner window exists, so it is the size
        // the frame really got, maximized or not.
        frameShown = frame.size();
        auto *layout = new QVBoxLayout(window);
        body = new QWidget(window);
        body->setMinimumSize(least);
        layout->addWidget(body);
        sub = area->addSubWindow(window);
        sub->show();
        fit();
    }
    void fit()
    {
        ContentFit::growToContents(window);
        QApplication::processEvents();
    }
    // Compares sizes only; where the subwindow stands in the area does not matter.
    bool subFits() const
    {
        const QSize room = area->contentsRect().size();
        return room.width() >= sub->width() && room.height() >= sub->height();
    }
};

TEST(ContentFit, WindowLargerThanTheFrameWidensTheFrameWithinTheScreen)
{
    const QRect free = QApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *name;
        QSize least;
        bool fitsScreen;
    };
    const Case cases[] = {
        {"wider and taller than the frame", QSize(700, 520), true},
        {"larger than the screen", free.size() + QSize(300, 300), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Hosted h(QSize(420, 300), c.least);
        EXPECT_GE(h.sub->width(), c.least.width());
        // Holds for both cases: the frame may grow only as far as the free part of the screen.
        EXPECT_TRUE(free.contains(h.frame.geometry())) << "frame left the screen";
        if (c.fitsScreen)
            EXPECT_TRUE(h.subFits());
        else
            EXPECT_GT(h.frame.width(), 420);
    }
}

TEST(ContentFit, WindowThatFitsLeavesTheFrameAlone)
{
    Hosted h(QSize(800, 600), QSize(200, 150));
    EXPECT_EQ(h.frame.size(), QSize(800, 600));
}

TEST(ContentFit, MaximizedFrameIsNotResized)
{
    const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
    // The contents ask for 200 pixels more than the screen in both directions, so the frame has
    // every reason to grow.
    Hosted h(QSize(400, 300), screen + QSize(200, 200), true);
    EXPECT_TRUE(h.frame.isMaximized());
    EXPECT_EQ(h.frame.size(), h.frameShown);
}

TEST(ContentFit, ContentsThatGrowLaterWidenTheFrame)
{
    Hosted h(QSize(500, 400), QSize(200, 150));
    // Shows that the first fit left the frame alone, so any growth below comes from the second
    // one.
    ASSERT_EQ(h.frame.size(), QSize(500, 400));
    // Fields shown later need more room than the frame has.
    h.body->setMinimumSize(600, 450);
    h.fit();
    EXPECT_TRUE(h.subFits());
}

} // namespace
