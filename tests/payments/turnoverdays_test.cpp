/*
 * Checks the sums per day for one month or two months side by side, and the Russian captions that
 * name them. Each case empties the table, fills it through its own lambda and compares the
 * returned points, one per day from day 1, with the amounts of the first and second month kept in
 * separate fields.
 */
#include "payments/turnoverdays.h"

#include <gtest/gtest.h>

#include "veskfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class TurnoverDaysTest : public VeskFixture
{
public:
    // Public because the lambdas call it through a TurnoverDaysTest reference, which the derived
    // test class could not do with a protected member.
    void add(DayNumber date, qint64 amount, DayNumber bank)
    {
        Vesk d = docOf(date, 2026, bank);
        d.S1 = amount;
        addDoc(d);
    }
};

TEST_F(TurnoverDaysTest, DaySumsOfEachCase)
{
    const struct
    {
        const char *name;
        std::function<void(TurnoverDaysTest &)> fill;
        TurnoverMonth first;
        std::optional<TurnoverMonth> second;
        // Days of the longer month, so February beside March gives 31 points; 0 when there are
        // only unwired documents.
        size_t points;
        std::vector<std::pair<int, std::pair<qint64, qint64>>> sums;   // day: first, second
    } cases[] = {
        {"unwired only hides it", [](auto &t) { t.add(day(10, 4, 2026), 500, 0); }, {4, 2026}, std::nullopt, 0, {}},
        {"one document in a 30-day month", [](auto &t) { t.add(day(10, 4, 2026), 500, day(11, 4, 2026)); },
         {4, 2026}, std::nullopt, 30, {{10, {500, 0}}, {9, {0, 0}}, {30, {0, 0}}}},
        {"February beside March", [](auto &t) {
             t.add(day(28, 2, 2026), 100, day(28, 2, 2026));
             t.add(day(31, 3, 2026), 300, day(31, 3, 2026));
         }, {2, 2026}, TurnoverMonth{3, 2026}, 31, {{28, {100, 0}}, {31, {0, 300}}}},
        {"wired next month counts by its date", [](auto &t) { t.add(day(30, 4, 2026), 700, day(2, 5, 2026)); },
         {4, 2026}, std::nullopt, 30, {{30, {700, 0}}}},
        {"one day adds up", [](auto &t) {
             t.add(day(3, 4, 2026), 100, day(3, 4, 2026));
             t.add(day(3, 4, 2026), 250, day(4, 4, 2026));
             t.add(day(3, 3, 2026), 999, day(3, 3, 2026));   // another month
         }, {4, 2026}, std::nullopt, 30, {{3, {350, 0}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so documents left from the case before would add to the
        // sums.
        ASSERT_TRUE(docs().clear().ok());
        c.fill(*this);
        auto days = turnoverDays(docs(), c.first, c.second);
        ASSERT_TRUE(days.ok());
        ASSERT_EQ(days->size(), c.points);
        for (size_t i = 0; i < days->size(); ++i)
            EXPECT_EQ((*days)[i].day, int(i) + 1);
        for (const auto &[d, s] : c.sums) {
            // Points are indexed from 0 and days from 1: day 10 is element 9.
            EXPECT_EQ((*days)[size_t(d) - 1].first, s.first) << d;
            EXPECT_EQ((*days)[size_t(d) - 1].second, s.second) << d;
        }
    }
}

TEST(TurnoverTexts, SeriesAndCaption)
{
    EXPECT_EQ(turnoverSeriesName({3, 2020}), u"Март 2020 г."_s);
    EXPECT_EQ(turnoverCaption({3, 2026}, std::nullopt), u"Оборот по платежкам за март 2026 г."_s);
    EXPECT_EQ(turnoverCaption({3, 2026}, TurnoverMonth{12, 2025}),
              u"Оборот по платежкам за март 2026 г. и декабрь 2025 г."_s);
}

} // namespace
