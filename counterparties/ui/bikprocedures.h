#pragma once

// Registers the bank directory "Browse_BIK" with the launcher: the frame's
// menu item and toolbar button, and the counterparty card's bank picker
// (select request). app/main.cpp calls it once at start-up.
void registerBikProcedures();
