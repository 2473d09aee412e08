#pragma once

// Registers the report windows of the core: the report font window with the
// launcher, the preview with the report engine, printing and the export
// progress window with the exporters. Called once by main at start-up.
void registerReportProcedures();
