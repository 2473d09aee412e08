/*
 * Checks how name=value switches are read from the program's arguments and how one parsed line is
 * shared through a global instance. Names ignore case, the first of several equal names wins, and
 * an argument without a name or without '=' is no switch.
 */
#include "platform/commandline.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(CommandLine, SwitchesByName)
{
    const CommandLine line({u"/usr/bin/mervo"_s, u"fpath=/data/lists"_s, u"RAM=\"/tmp/my folder\""_s,
                            u"Ram=/second"_s, u"EMPTY="_s, u"plain"_s, u"=x"_s});
    struct Case {
        const char *name;
        QString switchName;
        bool given;
        QString value;
    };
    const Case cases[] = {
        {"name in any case", u"FPATH"_s, true, u"/data/lists"_s},
        {"quotes removed, first one wins", u"ram"_s, true, u"/tmp/my folder"_s},
        {"empty value", u"EMPTY"_s, true, QString()},
        {"no '=': not a switch", u"plain"_s, false, QString()},
        {"not given", u"OTHER"_s, false, QString()},
        {"no name", QString(), false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // has() is needed beside value(), since an empty switch and a missing one both give an
        // empty value.
        EXPECT_EQ(line.has(c.switchName), c.given);
        EXPECT_EQ(line.value(c.switchName), c.value);
    }
}

TEST(CommandLine, ValuesKeepInnerQuotesAndEquals)
{
    // Blanks around a value go first, then a pair of enclosing quotes; a single quote stays. Only
    // the first '=' splits, so "/x=y" remains whole.
    const CommandLine line({u"RAM= \"/a\" "_s, u"FPATH=/x=y"_s, u"X=\""_s, u"Y=\"a"_s});
    EXPECT_EQ(line.value(u"RAM"), u"/a"_s);
    EXPECT_EQ(line.value(u"FPATH"), u"/x=y"_s);
    EXPECT_EQ(line.value(u"X"), u"\""_s);
    EXPECT_EQ(line.value(u"Y"), u"\"a"_s);
}

TEST(CommandLine, GlobalInstance)
{
    CommandLine::setGlobal(CommandLine({u"prog"_s, u"RAM=/tmp/r"_s}));
    EXPECT_EQ(CommandLine::global().value(u"RAM"), u"/tmp/r"_s);
    // The global line outlives the test, so it is put back to an empty one for those that follow.
    CommandLine::setGlobal(CommandLine());
    EXPECT_FALSE(CommandLine::global().has(u"RAM"));
}

} // namespace
