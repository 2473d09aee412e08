#pragma once

class QWidget;

// Once `frame` has painted for the first time, checks vesk.dat on a worker
// thread (checkPaymentsFile) and shows the error manager's message if the
// file is damaged; the window stays usable meanwhile.
void checkDataFileAfterFirstPaint(QWidget *frame);
