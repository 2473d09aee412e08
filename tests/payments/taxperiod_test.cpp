/*
 * Tests the reading of a tax period indicator such as КВ.03.2023 into its values and the building
 * of text from them. Where the indicator gives nothing usable, values come from the document date
 * or the working date; the dates used differ in month and year, so a wrong source shows up. The
 * first test joins reading and building, the others check them apart.
 */
#include "payments/taxperiod.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

TEST(TaxPeriod, ReadIndicatorAndBuildItAgain)
{
    // Document month 5 (quarter 2) and working month 3 (quarter 1) tell the sources apart: an
    // empty or unknown indicator takes 5 and 2024, while a bad month under a known code takes 3.
    const DayNumber document = day(15, 5, 2024);
    const DayNumber work = day(10, 3, 2025); // month 3, year 2025 for the repairs
    struct Case {
        const char *name;
        QString indicator;
        TaxPeriodValues values; // PERIOD, MONTH, KV, PG, YEAR
        QString built;
    };
    // 1999 and 2071 become the working year 2025, but a year that is not a number, as in 20X4, or
    // is cut off keeps the document year 2024. A part the code does not use keeps the document's
    // value: КВ.03.2023 sets KV to 3 and leaves MONTH at 5.
    const Case cases[] = {
        {"empty: from the document date", QString(), {1, 5, 2, 1, 2024}, u"Д1.05.2024"_s},
        {"blanks only", QString(20, u' '), {1, 5, 2, 1, 2024}, u"Д1.05.2024"_s},
        {"quarter, month kept", u"КВ.03.2023"_s, {5, 5, 3, 1, 2023}, u"КВ.03.2023"_s},
        {"padded field", u"КВ.03.2023          "_s, {5, 5, 3, 1, 2023}, u"КВ.03.2023"_s},
        {"second decade", u"Д2.11.2024"_s, {2, 11, 2, 1, 2024}, u"Д2.11.2024"_s},
        {"first decade", u"Д1.01.2026"_s, {1, 1, 2, 1, 2026}, u"Д1.01.2026"_s},
        {"third decade", u"Д3.12.2024"_s, {3, 12, 2, 1, 2024}, u"Д3.12.2024"_s},
        {"month", u"МС.07.2024"_s, {4, 7, 2, 1, 2024}, u"МС.07.2024"_s},
        {"half-year", u"ПЛ.02.2024"_s, {6, 5, 2, 2, 2024}, u"ПЛ.02.2024"_s},
        {"year", u"ГД.00.2022"_s, {7, 5, 2, 1, 2022}, u"ГД.00.2022"_s},
        {"month 13 repaired", u"МС.13.2024"_s, {4, 3, 2, 1, 2024}, u"МС.03.2024"_s},
        {"month 00 repaired", u"Д1.00.2024"_s, {1, 3, 2, 1, 2024}, u"Д1.03.2024"_s},
        {"quarter 5 repaired", u"КВ.05.2024"_s, {5, 5, 1, 1, 2024}, u"КВ.01.2024"_s},
        {"half-year 3 repaired", u"ПЛ.03.2024"_s, {6, 5, 2, 1, 2024}, u"ПЛ.01.2024"_s},
        {"unknown code", u"XX.05.2024"_s, {1, 5, 2, 1, 2024}, u"Д1.05.2024"_s},
        {"lower-case code is unknown", u"мс.07.2024"_s, {1, 5, 2, 1, 2024}, u"Д1.05.2024"_s},
        {"no periods: ignored", u"1234567890"_s, {1, 5, 2, 1, 2024}, u"Д1.05.2024"_s},
        {"a date is no indicator", u"15.05.2024"_s, {1, 5, 2, 1, 2024}, u"Д1.05.2024"_s},
        {"year 1999 repaired", u"МС.02.1999"_s, {4, 2, 2, 1, 2025}, u"МС.02.2025"_s},
        {"year 2071 repaired", u"ГД.00.2071"_s, {7, 5, 2, 1, 2025}, u"ГД.00.2025"_s},
        {"year bounds kept", u"ГД.00.2070"_s, {7, 5, 2, 1, 2070}, u"ГД.00.2070"_s},
        {"year not numeric", u"МС.02.20X4"_s, {4, 2, 2, 1, 2024}, u"МС.02.2024"_s},
        {"month not numeric", u"МС.0X.2023"_s, {4, 3, 2, 1, 2023}, u"МС.03.2023"_s},
        {"cut after the number", u"КВ.02."_s, {5, 5, 2, 1, 2024}, u"КВ.02.2024"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TaxPeriodValues v = readTaxPeriod(document, c.indicator, work);
        EXPECT_EQ(v.PERIOD, c.values.PERIOD);
        EXPECT_EQ(v.MONTH, c.values.MONTH);
        EXPECT_EQ(v.KV, c.values.KV);
        EXPECT_EQ(v.PG, c.values.PG);
        EXPECT_EQ(v.YEAR, c.values.YEAR);
        // Compared with built, not with the indicator, because repaired values must show in the
        // text: МС.13.2024 comes back as МС.03.2024.
        EXPECT_EQ(buildTaxPeriod(v), c.built);
    }
}

TEST(TaxPeriod, DocumentDateSetsQuarterAndHalfYear)
{
    const DayNumber work = day(10, 3, 2025);
    // First and last month of each quarter, where a rounding slip would show: 3 is still quarter 1
    // and 4 is quarter 2, and the half-year turns between 6 and 7.
    const struct {
        int month, kv, pg;
    } cases[] = {{1, 1, 1}, {3, 1, 1}, {4, 2, 1}, {6, 2, 1}, {7, 3, 2}, {9, 3, 2}, {10, 4, 2}, {12, 4, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        const TaxPeriodValues v = readTaxPeriod(day(1, c.month, 2024), QString(), work);
        EXPECT_EQ(v.MONTH, c.month);
        EXPECT_EQ(v.KV, c.kv);
        EXPECT_EQ(v.PG, c.pg);
    }
    // No document date: month and year from the working date.
    const TaxPeriodValues none = readTaxPeriod(0, QString(), work);
    EXPECT_EQ(none.MONTH, 3);
    EXPECT_EQ(none.YEAR, 2025);
}

TEST(TaxPeriod, BuildUsesTheListOfItsKind)
{
    struct Case {
        TaxPeriodValues values;
        QString built;
    };
    // Month 9 lies in quarter 3, yet KV is 4, so the number in the text proves which field PERIOD
    // selected. Kinds 0 and 8, outside 1 to 7, fall to the year form with 00.
    const Case cases[] = {
        {{1, 9, 4, 2, 2024}, u"Д1.09.2024"_s},
        {{4, 9, 4, 2, 2024}, u"МС.09.2024"_s},
        {{5, 9, 4, 2, 2024}, u"КВ.04.2024"_s},
        {{6, 9, 4, 2, 2024}, u"ПЛ.02.2024"_s},
        {{7, 9, 4, 2, 2024}, u"ГД.00.2024"_s},
        {{0, 9, 4, 2, 2024}, u"ГД.00.2024"_s},
        {{8, 9, 4, 2, 2024}, u"ГД.00.2024"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values.PERIOD);
        EXPECT_EQ(buildTaxPeriod(c.values), c.built);
    }
}

} // namespace
