#pragma once

// Registers the window procedures of the output library with the launcher
// ("CalcBig"). app/main.cpp calls it once at start-up.
void registerOutputProcedures();
