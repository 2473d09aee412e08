#pragma once

// Registers the report exports of this library with the report engine and
// the preview. Called once by main at start-up.
void registerOutputExporters();
