/*
 * Picks a greeting by the hour and works out the next close count from the stored text. Nothing
 * here writes the setting: the count advances only if the caller stores Close::counter.
 */
#include "welcomecount.h"

using namespace Qt::Literals::StringLiterals;

namespace WelcomeCount {

QString caption(int hour)
{
    if (hour > 0 && hour < 6)
        return u"Доброй ночи !?"_s;
    if (hour > 6 && hour < 10)
        return u"Доброе утро !"_s;
    if (hour > 10 && hour < 17)
        return u"Добрый день !"_s;
    if (hour > 17 && hour < 22)
        return u"Добрый вечер !"_s;
    if (hour > 22 && hour < 24)
        return u"Доброй ночи !"_s;
    return u"Добро пожаловать !"_s;
}

Setting<QString> counterSetting()
{
    return Setting<QString>{u"_FlagUpdate_"_s, QString()};
}

Close countClose(const QString &stored)
{
    bool ok = false;
    int n = stored.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > Cycle)
        n = 0;
    Close c;
    c.counter = n + 1;
    // A stored 4 gives 5 and no check; a stored 11 gives 12, which wraps to 0 and starts it.
    if (c.counter % Cycle == 0) {
        c.counter = 0;
        c.startsCheck = true;
    }
    return c;
}

} // namespace WelcomeCount
