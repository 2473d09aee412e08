#pragma once

#include <QString>

// Copies handed to the desktop's viewer (archived reports, protected ones
// among them) lie in a folder of this run inside GetTempFolder(). The folder
// goes when the program closes; a viewer may still hold a copy open then, so
// a later start also removes the folders of runs that have ended (never one
// of a run still going).
namespace ViewCopies {

// This run's folder, made on first use, ending in "/"; empty when it cannot
// be made.
QString folder();
// Removes this run's folder and what is in it (at close).
void removeOwn();
// Removes the folders of runs that have ended (at start).
void removeStale();

} // namespace ViewCopies
