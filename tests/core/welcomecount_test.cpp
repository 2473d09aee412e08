/*
 * Pins down two rules: which greeting goes with which hour, and how the stored count of closes
 * moves on and starts a check. Both functions are called with plain values, so neither the clock
 * nor the settings take part.
 */
#include "core/welcomecount.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(WelcomeCount, CaptionFollowsTheHour)
{
    const QString welcome = u"Добро пожаловать !"_s;
    const QString night = u"Доброй ночи !?"_s;
    const QString morning = u"Доброе утро !"_s;
    const QString day = u"Добрый день !"_s;
    const QString evening = u"Добрый вечер !"_s;
    const QString late = u"Доброй ночи !"_s;
    // The index is the hour. Hours 0, 6, 10, 17 and 22 give the neutral greeting between the parts
    // of the day; night (1 to 5) and late (23) differ by a question mark.
    const QString expected[24] = {welcome, night, night, night, night, night, welcome, morning,
                                  morning, morning, welcome, day, day, day, day, day,
                                  day, welcome, evening, evening, evening, evening, welcome, late};
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(WelcomeCount::caption(hour), expected[hour]) << "hour " << hour;
}

TEST(WelcomeCount, EveryTwelfthCloseStartsTheCheck)
{
    struct Case { const char *name; QString stored; int counter; bool check; };
    // Only a count that becomes exactly 12 starts the check and resets to 0. A stored 12 moves on
    // to 13, and 13 or more, negative numbers and text start again at 1.
    const Case cases[] = {
        {"none yet", QString(), 1, false},
        {"first", u"0"_s, 1, false},
        {"tenth", u"10"_s, 11, false},
        {"twelfth", u"11"_s, 0, true},
        {"12 stored", u"12"_s, 13, false},
        {"above 12", u"13"_s, 1, false},
        {"200", u"200"_s, 1, false},
        {"text", u"часто"_s, 1, false},
        {"negative", u"-5"_s, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WelcomeCount::Close close = WelcomeCount::countClose(c.stored);
        EXPECT_EQ(close.counter, c.counter);
        EXPECT_EQ(close.startsCheck, c.check);
    }
    // Twelve starts from nothing: the twelfth starts the check and leaves 0.
    QString stored;
    int checks = 0;
    for (int start = 1; start <= 12; ++start) {
        const WelcomeCount::Close close = WelcomeCount::countClose(stored);
        checks += close.startsCheck ? 1 : 0;
        stored = QString::number(close.counter);
        if (start == 11) {
            EXPECT_EQ(stored, u"11"_s);
        }
    }
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(stored, u"0"_s);
}

} // namespace
