#pragma once

// Checks vesk.dat on a worker thread (checkPaymentsFile) and, back on the GUI
// thread, shows the error manager's message if the file is damaged; the
// windows stay usable meanwhile. The program calls it once the frame has
// painted for the first time.
void checkDataFileInBackground();
