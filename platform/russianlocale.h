#pragma once

#include <QString>
#include <QStringList>

// The Russian texts the program sets at start-up in place of the platform's
// own: month names and the captions of the standard message-box buttons.
class RussianLocale
{
public:
    enum StandardButton { Ok, Yes, No, Abort, Retry, Ignore, Cancel, Help };

    // "Января" ... "Декабря" (the form used in dates).
    static QStringList monthNames();
    // "Янв" ... "Дек".
    static QStringList shortMonthNames();
    // 1 to 12; an empty text outside.
    static QString monthName(int month);
    static QString shortMonthName(int month);

    // In the order OK, Yes, No, Abort, Retry, Ignore, Cancel, Help.
    static QStringList standardButtonCaptions();
    static QString buttonCaption(StandardButton button);

    // Makes Russian (Russia) Qt's default locale, so number and date
    // formatting and the standard widgets follow it.
    static void apply();
};
