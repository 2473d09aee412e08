#pragma once

// Registers the list layer's dialogs with the launcher: the layout editor
// "SetBrwFormat", the marker dialog "AskColor" and the mark dialog
// "SelectMark". app/main.cpp calls it once at start-up.
void registerListProcedures();
