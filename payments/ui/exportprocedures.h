#pragma once

// Registers the client-bank export window "Browse_CBExport" with the
// launcher, so the frame's menu item and toolbar button start it.
// app/main.cpp calls it once at start-up.
void registerExportProcedures();
