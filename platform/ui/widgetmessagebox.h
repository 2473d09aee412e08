#pragma once

#include "platform/messagebox.h"

// The message boxes the user sees: a QMessageBox over the active window with
// the request's Russian captions, numbered buttons, default button and icon.
// Pressing a button's number (its accelerator) chooses it.
class WidgetMessageBox final : public MessageBoxHandler
{
public:
    // Called on the GUI thread; a call from another thread shows nothing,
    // writes the box to stderr and answers the default.
    int show(const MessageRequest &request) override;

    // A window property: the window closes by itself when it loses the
    // focus, so no box may be its child.
    static constexpr const char *ClosesOnDeactivate = "mervoClosesOnDeactivate";
};

// Installs one WidgetMessageBox for the process (call after the QApplication
// is made).
void installWidgetMessageBox();
