#pragma once

// Gives every window procedure its CoreWindowResources (table managers and
// SetUp buffer). app/main.cpp calls it once before the frame opens.
void registerCoreWindowResources();
