#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

// The keys of a small dialog window: Esc cancels; Enter presses the button
// that has the focus, or accepts when the focus is in a field.
class DialogKeys
{
public:
    DialogKeys() = delete;

    // True when the key was one of these and is handled.
    static bool handle(QWidget *dialog, QKeyEvent *event, const std::function<void()> &cancel,
                       const std::function<void()> &accept);
};
