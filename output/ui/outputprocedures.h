#pragma once

// Registers the window procedures of the output library with the launcher
// (the calculators "CalcBig", "CalcTape", their chooser "RunCalculator" and
// the menu's "Menu_Calculator", the cash counter "Calc_Banknot" and its
// "Report_Banknot"). app/main.cpp calls it once at start-up.
void registerOutputProcedures();
