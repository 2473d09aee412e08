#pragma once

// Registers the counterparty windows with the launcher by name: the
// directory "Browse_Client" and its card "Form_Client", the tree
// "Browse_TreeClient", the groups "Browse_CVid", the projects
// "Browse_Project" and "Form_Project", and the requisites check
// "CheckRequisites". app/main.cpp calls it once at start-up.
void registerCounterpartiesProcedures();
