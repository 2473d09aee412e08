/*
 * Checks the document totals of each request kind over February 2026. The fixture stores seven
 * documents whose amounts are different powers of ten, so the digits of a total show which
 * documents were counted: 11010 means the ones of 10, 1000 and 10000. One test compares totals
 * from a single run per request; the other walks the same table in steps and expects the same sum.
 */
#include "payments/sumdocuments.h"

#include "veskfixture.h"

namespace {

class SumDocumentsTest : public VeskFixture
{
protected:
    void SetUp() override
    {
        VeskFixture::SetUp();
        // date, statement date, amount, recipient, project
        add(day(31, 1, 2026), 0, 1, 10, 1);                   // before the period
        add(day(1, 2, 2026), day(2, 2, 2026), 10, 10, 1);     // wired
        add(day(5, 2, 2026), 0, 100, 10, 1);                  // unwired
        // Separates the two date filters: its DATEX lies in February and its D_BANK does not, so
        // 1000 counts in WiredByDate but not in ByStatementDate.
        add(day(10, 2, 2026), day(1, 3, 2026), 1000, 20, 2);  // wired, statement after the period
        add(day(20, 2, 2026), day(21, 2, 2026), 10000, 10, 2);
        add(day(28, 2, 2026), 0, 100000, 20, 1);              // last day, unwired
        add(day(1, 3, 2026), day(1, 3, 2026), 1000000, 10, 1); // after the period
    }
    void add(DayNumber date, DayNumber bank, qint64 amount, qint32 recipient, quint16 project)
    {
        Vesk d;
        d.DATEX = date;
        d.YEAR = 2026;
        d.D_BANK = bank;
        d.S1 = amount;
        d.POTREB = recipient;
        d.VID = project;
        addDoc(d);
    }
};

TEST_F(SumDocumentsTest, EachKindOverTheFebruaryPeriod)
{
    struct Case
    {
        const char *name;
        SumDocuments::Request request;
        qint64 total;
    };
    const DayNumber s = day(1, 2, 2026);
    const DayNumber e = day(28, 2, 2026);
    const Case cases[] = {
        {"1 wired by date", {SumDocuments::WiredByDate, s, e}, 10 + 1000 + 10000},
        {"2 unwired", {SumDocuments::Unwired, s, e}, 100 + 100000},
        {"3 by statement date", {SumDocuments::ByStatementDate, s, e}, 10 + 10000},
        {"4 wired of project 1", {SumDocuments::WiredByProject, s, e, 0, 1}, 10},
        {"4 wired of project 2", {SumDocuments::WiredByProject, s, e, 0, 2}, 1000 + 10000},
        {"5 all", {SumDocuments::All, s, e}, 10 + 100 + 1000 + 10000 + 100000},
        {"6 recipient 10, wired or not", {SumDocuments::ByRecipient, s, e, 10}, 10 + 100 + 10000},
        {"6 recipient 20", {SumDocuments::ByRecipient, s, e, 20}, 1000 + 100000},
        {"6 nobody", {SumDocuments::ByRecipient, s, e, 30}, 0},
        {"unknown kind", {9, s, e}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto total = SumDocuments::run(docs(), c.request);
        // An unknown kind must succeed too: kind 9 gives a total of 0, not an error.
        ASSERT_TRUE(total.ok());
        EXPECT_EQ(total.value(), c.total);
    }
}

TEST_F(SumDocumentsTest, StepsOfOneDocumentGiveTheSameTotal)
{
    SumDocuments sum(docs(), {SumDocuments::All, day(1, 2, 2026), day(28, 2, 2026)});
    int steps = 0;
    while (sum.step(1).value())
        ++steps;
    EXPECT_TRUE(sum.finished());
    EXPECT_EQ(sum.total(), 111110);
    // Seven documents are stored, but the two outside the period do not count as read.
    EXPECT_EQ(sum.read(), 5);
    // Only a lower bound, so an extra step that merely finds the end is allowed.
    EXPECT_GE(steps, 5);
}

} // namespace
