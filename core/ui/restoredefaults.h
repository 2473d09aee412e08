#pragma once

#include <QObject>
#include <QPointer>

#include "platform/ui/windowprocedure.h"

// "По умолчанию": asks, then puts the looks back to their defaults (see
// DefaultLooks) and tells the frame (notification 1027) to return to its
// default toolbar, tab bar and scale. It opens no window of its own; the
// frame is the top window of the launcher's MDI area unless one is set.
class RestoreDefaults final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit RestoreDefaults(const ProcedureCall &call, QWidget *parent = nullptr);

    // Where notification 1027 goes when there is no MDI area (tests).
    static void setFrameForTests(QObject *frame);

protected:
    bool setUp() override;
};
