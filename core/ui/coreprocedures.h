#pragma once

// Registers the window procedures of the application core with the launcher
// by name, so the frame's menu can start them. app/main.cpp calls it once,
// before the frame opens, beside the other libraries' registrations.
void registerCoreProcedures();
