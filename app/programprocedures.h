#pragma once

// Registers every window procedure, the window resources and the report
// exporters of all libraries, as the program starts them: the program and
// the tests that open every window share this one list.
void registerProgramProcedures();
