#pragma once

#include <QString>
#include <QStringList>

#include "platform/settings.h"

// The desktop's on-screen keyboard. The program starts the one the setting
// "ScreenKeyboard" (group "EditText", configuration) names, a program with
// its arguments; when the setting is empty it looks for the keyboards the
// Linux desktops ship ("onboard", then "florence") on the PATH. Nothing is
// started when none is found. The keyboard runs on its own: the program
// never waits for it.
class ScreenKeyboard
{
public:
    static Setting<QString> programSetting();

    // The program and its arguments that would be started; an empty list
    // when there is none.
    static QStringList command();
    // Starts it; false when there is none or it would not start.
    static bool run();
};

// The on-screen keyboard, as the text editor window starts it.
bool RunScreenKeyboard();
