/*
 * Drives one MDI child through toggle off, on and off again with the same ToggleListState,
 * expecting the old geometry back to the pixel and one run of the callback per call.
 */
#include "platform/ui/togglelistsize.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(ToggleListSize, FillsTheFrameAndPressedTwiceReturnsExactly)
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    QMdiSubWindow *sub = area.addSubWindow(new QWidget);
    sub->show();
    sub->setGeometry(37, 21, 300, 200);
    QPushButton toggle;
    toggle.setCheckable(true);
    ToggleListState state;
    state.window = sub;
    state.toggle = &toggle;
    int relayouts = 0;
    ToggleListSize(state, [&] { ++relayouts; });   // after opening: toggle off
    EXPECT_EQ(sub->geometry(), QRect(37, 21, 300, 200));

    toggle.setChecked(true);
    ToggleListSize(state, [&] { ++relayouts; });
    const QSize client = area.viewport()->size();
    // With the position at (14, 28), taking 28 and 56 off the size leaves 14 pixels at each side
    // and 28 above and below.
    EXPECT_EQ(sub->size(), QSize(client.width() - 28, client.height() - 56));
    EXPECT_EQ(sub->pos(), QPoint(14, 28));

    toggle.setChecked(false);
    ToggleListSize(state, [&] { ++relayouts; });
    EXPECT_EQ(sub->geometry(), QRect(37, 21, 300, 200));
    EXPECT_EQ(relayouts, 3);
}

} // namespace
