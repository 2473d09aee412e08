#include "platform/ui/contentfit.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window with contents of a given least size.
QWidget *windowNeeding(QSize least)
{
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    auto *body = new QWidget(window);
    body->setMinimumSize(least);
    layout->addWidget(body);
    return window;
}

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
        QMainWindow frame;
        auto *area = new QMdiArea;
        frame.setCentralWidget(area);
        frame.resize(420, 300);
        frame.move(free.topLeft());
        frame.show();
        QWidget *window = windowNeeding(c.least);
        QMdiSubWindow *sub = area->addSubWindow(window);
        sub->show();
        ContentFit::growToContents(window);
        ContentFit::growFrameFor(sub);
        QApplication::processEvents();

        EXPECT_GE(sub->width(), c.least.width());
        EXPECT_LE(frame.width(), free.width());
        EXPECT_LE(frame.height(), free.height());
        EXPECT_TRUE(free.contains(frame.geometry())) << "frame left the screen";
        const QSize room = area->contentsRect().size();
        if (c.fitsScreen) {
            EXPECT_GE(room.width(), sub->width());
            EXPECT_GE(room.height(), sub->height());
        } else {
            EXPECT_GT(frame.width(), 420);
        }
    }
}

TEST(ContentFit, WindowThatFitsLeavesTheFrameAlone)
{
    QMainWindow frame;
    auto *area = new QMdiArea;
    frame.setCentralWidget(area);
    frame.resize(800, 600);
    frame.show();
    QWidget *window = windowNeeding(QSize(200, 150));
    QMdiSubWindow *sub = area->addSubWindow(window);
    sub->show();
    ContentFit::growToContents(window);
    ContentFit::growFrameFor(sub);
    QApplication::processEvents();
    EXPECT_EQ(frame.size(), QSize(800, 600));
}

TEST(ContentFit, MaximizedFrameIsNotResized)
{
    QMainWindow frame;
    auto *area = new QMdiArea;
    frame.setCentralWidget(area);
    frame.showMaximized();
    QApplication::processEvents();
    const QSize before = frame.size();
    QWidget *window = windowNeeding(before + QSize(200, 200));
    QMdiSubWindow *sub = area->addSubWindow(window);
    sub->show();
    ContentFit::growToContents(window);
    ContentFit::growFrameFor(sub);
    QApplication::processEvents();
    EXPECT_EQ(frame.size(), before);
}

TEST(ContentFit, ContentsThatGrowLaterWidenTheFrame)
{
    QMainWindow frame;
    auto *area = new QMdiArea;
    frame.setCentralWidget(area);
    frame.resize(500, 400);
    frame.show();
    QWidget *window = windowNeeding(QSize(200, 150));
    QMdiSubWindow *sub = area->addSubWindow(window);
    sub->show();
    ContentFit::growToContents(window);
    ContentFit::growFrameFor(sub);
    QApplication::processEvents();
    ASSERT_EQ(frame.size(), QSize(500, 400));

    // Fields shown later need more room than the frame has.
    window->layout()->itemAt(0)->widget()->setMinimumSize(600, 450);
    ContentFit::growToContents(window);
    QApplication::processEvents();
    EXPECT_GE(area->contentsRect().width(), sub->width());
    EXPECT_GE(area->contentsRect().height(), sub->height());
}

} // namespace
