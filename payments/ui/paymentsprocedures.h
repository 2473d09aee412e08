#pragma once

// Registers the payment documents' windows with the launcher: the list
// "Browse_Vesk" (F2 of the frame), the form "Form_Vesk" and the wiring dialog
// "AskVesk". app/main.cpp calls it once at start-up, beside the other
// libraries' registrations.
void registerPaymentsProcedures();
