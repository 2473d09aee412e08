#pragma once

class QObject;

// Makes NotifyMainClose reach the frame: from now on it sets the shutdown
// flag of the windows (they then close without their question about unsaved
// changes) and posts notification 514 to `frame`. The frame calls it when it
// opens and with nullptr when it goes; a frame already destroyed is never
// notified.
void setMainWindowForNotify(QObject *frame);
