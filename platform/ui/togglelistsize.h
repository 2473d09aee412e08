#pragma once

#include <functional>

#include <QPointer>
#include <QRect>

class QAbstractButton;
class QPushButton;
class QWidget;

// The window-size toggle of the large lists ("Режим отображения окна"):
// pressed, the list window fills the frame's client area; released, it goes
// back to where it was.
struct ToggleListState
{
    QPointer<QWidget> window;           // for a window inside the frame its QMdiSubWindow
    QPointer<QAbstractButton> toggle;   // checkable
    bool saved = false;
    QRect place;                        // pixels
};

// Call once after the window has opened (after its saved place came back)
// and each time the user presses the toggle. `relayout` lays the window's
// controls out again (optional: Qt layouts follow by themselves).
void ToggleListSize(ToggleListState &state, const std::function<void()> &relayout = {});

// The toggle button itself ("LOC:BVISION"): checkable, icon only, out of the
// Tab order.
QPushButton *makeListSizeToggle(QWidget *parent);
