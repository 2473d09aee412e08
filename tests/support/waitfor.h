#pragma once

#include <functional>

// Lets the event loop run until `condition` holds, at most `ms`
// milliseconds. False when the time ran out.
bool waitFor(const std::function<bool()> &condition, int ms = 20000);
