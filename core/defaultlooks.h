#pragma once

class TableManagers;

// Puts the program's looks back to their defaults: every look value and
// remembered choice of the settings (frame, window places, dialog choices)
// is forgotten, while configuration the user typed in (service addresses,
// accounts, keys) stays; the saved list layouts (table BrwSet in lf.dat) and
// the layouts cached for the running program (BrwFMem) are deleted.
//
// The layouts are deleted as records in one transaction rather than by
// removing lf.dat: the file may be open in this very process, and a database
// file removed under an open connection loses what is written to it next.
// Failures are shown as messages; nothing is returned.
namespace DefaultLooks {

void restore(TableManagers &tables);

} // namespace DefaultLooks
