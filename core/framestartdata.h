#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/daynumber.h"

// What the frame needs of the current setting variant when it opens.
struct FrameStartData
{
    // The default firm (SET:PAY_OUT_DEFAULT) was found in Clients2.
    bool firmFound = false;
    // Its full name CL2:PAY_1 with trailing blanks cut, for the caption
    // "Orlam -> (<name>)".
    QString firmName;
    // SET:PERIOD, and the first day of that period (the registry value DateStart).
    quint16 period = 0;
    DayNumber dateStart = 0;
    // The working date (the registry value DateEnd).
    DayNumber dateEnd = 0;
};

// Reads them from the data folder on the calling thread; a table that cannot
// be read gives no firm and the values of a cleared variant.
FrameStartData frameStartData();
