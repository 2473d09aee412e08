#pragma once

#include <QString>

#include "platform/settings.h"

// The welcome window's greeting and its count of ordinary closes: every
// twelfth starts the quiet update check.
namespace WelcomeCount {

constexpr int Cycle = 12;

// The caption for an hour of the day (0 to 23).
QString caption(int hour);

// `_FlagUpdate_`: the closes counted so far, a look value (restoring the
// defaults clears it).
Setting<QString> counterSetting();

struct Close
{
    int counter = 0;          // the value to write back
    bool startsCheck = false; // this close starts the update check
};
// One more ordinary close after `stored`: a value that is no number, or one
// above 12, counts as 0.
Close countClose(const QString &stored);

} // namespace WelcomeCount
