#pragma once

class WindowedListModel;

// A list whose read fails says so with the error manager's message rather
// than standing empty as if there were no records: a damaged data file gives
// "Файл повреждён". Shown once per list, after the read that failed (never
// from inside a paint). ListView calls this for its model.
void reportListReadErrors(WindowedListModel *model);
