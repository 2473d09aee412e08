/*
 * Drives the marking of a range of rows by two presses: the first sets an anchor, the second
 * returns the rows from the anchor to the current one. Each case is a series of presses on one
 * RangeMark, because the anchor and the last direction carry over between them.
 */
#include <vector>

#include <gtest/gtest.h>

#include "core/rangemark.h"

namespace {

using Outcome = RangeMark::Outcome;

TEST(RangeMark, PressesGiveTheRowsToInvert)
{
    const std::vector<qint32> rows = {10, 20, 30, 40, 50};
    struct Press
    {
        std::vector<qint32> shown;
        // 0 means no current row and gives EmptyList even when rows are shown.
        qint32 current;
        Outcome outcome;
        // Listed from the anchor to the current row, so a backward range runs 40, 30, 20, 10.
        std::vector<qint32> inverted;
    };
    struct Case
    {
        const char *what;
        std::vector<Press> presses;
    };
    const std::vector<Case> cases = {
        {"forward", {{rows, 20, Outcome::AnchorSet, {}}, {rows, 40, Outcome::Inverted, {20, 30, 40}}}},
        {"backward", {{rows, 40, Outcome::AnchorSet, {}}, {rows, 10, Outcome::Inverted, {40, 30, 20, 10}}}},
        {"onto itself", {{rows, 30, Outcome::AnchorSet, {}}, {rows, 30, Outcome::Toggled, {30}}}},
        {"the anchor filtered away",
         {{rows, 20, Outcome::AnchorSet, {}}, {{30, 40, 50}, 40, Outcome::AnchorMissing, {}},
          {rows, 40, Outcome::AnchorSet, {}}}},
        {"an empty list drops the anchor",
         {{rows, 20, Outcome::AnchorSet, {}}, {{}, 0, Outcome::EmptyList, {}}, {rows, 40, Outcome::AnchorSet, {}}}},
        {"no current row", {{rows, 0, Outcome::EmptyList, {}}}},
        // After a backward walk the next walk tries backward first.
        {"the direction is remembered",
         {{rows, 50, Outcome::AnchorSet, {}}, {rows, 30, Outcome::Inverted, {50, 40, 30}},
          {rows, 20, Outcome::AnchorSet, {}}, {rows, 40, Outcome::Inverted, {20, 30, 40}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RangeMark mark;
        for (const Press &p : c.presses) {
            // The filler value proves that press clears the list even when there is nothing to
            // invert.
            std::vector<qint32> inverted = {999};
            EXPECT_EQ(mark.press(p.shown, p.current, inverted), p.outcome);
            EXPECT_EQ(inverted, p.inverted);
        }
    }
    EXPECT_EQ(std::u16string(RangeMark::message(Outcome::AnchorMissing)),
              u"В текущем списке отсутствует первая запись для выбора диапазона !");
    EXPECT_EQ(std::u16string(RangeMark::message(Outcome::EmptyList)), u"В текущем списке нет записей !");
}

} // namespace
