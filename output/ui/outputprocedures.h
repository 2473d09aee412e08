#pragma once

// Registers the window procedures of the output library with the launcher
// (the calculators "CalcBig", "CalcTape", their chooser "RunCalculator" and
// the menu's "Menu_Calculator"). app/main.cpp calls it once at start-up.
void registerOutputProcedures();
