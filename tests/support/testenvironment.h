#pragma once

#include <QString>

// Gives a test process folders and settings of its own: a temporary HOME
// with fresh XDG folders, QStandardPaths in test mode, and the working folder
// moved into that HOME. Call before any Qt object reads a path or a setting.
void setUpTestEnvironment();

// The folder that holds the fixtures (tests/data).
QString testDataDir();

// The root of the source tree (for scripts the tests run, such as servers).
QString sourceDir();
