/*
 * Checks how a new or copied document gets its starting values from the settings and the working
 * date. Both ways shift the date by INCRIMENT_DATE days and take the year from the shifted date,
 * not from the working one. A new document is refilled from the settings but keeps its numbers,
 * while a copy keeps its contents and loses its bank date.
 */
#include "payments/veskpriming.h"

#include <QDate>

#include <gtest/gtest.h>

#include "core/setup.h"
#include "core/vesk.h"
#include "platform/daynumber.h"

using namespace Qt::Literals::StringLiterals;

namespace {

DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

// One row of the table below: increment to preset are what goes in, date to recipient are what
// must come out.
struct NewCase
{
    const char *name;
    qint16 increment;
    quint16 flagSrok;
    quint8 noClient;
    qint32 preset;
    DayNumber date;
    int year;
    DayNumber term;
    qint32 recipient;
};

TEST(VeskPriming, NewDocumentFromTheSettingVariant)
{
    // The last day of a year, so that a step of one day also changes YEAR.
    const DayNumber work = day(31, 12, 2025);
    const NewCase cases[] = {
        {"day before", -1, 0, 0, 0, day(30, 12, 2025), 2025, 0, 40},
        {"same day", 0, 0, 0, 0, day(31, 12, 2025), 2025, 0, 40},
        {"next day is next year", 1, 0, 0, 0, day(1, 1, 2026), 2026, 0, 40},
        {"term equals the date", 1, 1, 0, 0, day(1, 1, 2026), 2026, day(1, 1, 2026), 40},
        {"no client", 0, 0, 1, 0, day(31, 12, 2025), 2025, 0, 0},
        {"no client beats a preset", 0, 0, 1, 77, day(31, 12, 2025), 2025, 0, 0},
        {"preset kept", 0, 0, 0, 77, day(31, 12, 2025), 2025, 0, 77},
    };
    for (const NewCase &c : cases) {
        SCOPED_TRACE(c.name);
        ::SetUp set;
        set.INCRIMENT_DATE = c.increment;
        set.FLAGSROK = c.flagSrok;
        set.NOCLIENT = c.noClient;
        // Goes to PAY in every case, and to POTREB as well when there is neither a preset nor the
        // no-client flag.
        set.PAY_OUT_DEFAULT = 40;
        set.QU = 5;
        set.CHEM_VID = 3;
        // Larger than one byte on purpose: only the low byte reaches the document, so 0x102
        // becomes 2 and 0x10f below becomes 15.
        set.KE = 0x102;
        set.STATUS = 0x10f;
        set.NOPRINTVP = 1;
        set.PROJECT = 9;
        Vesk doc;
        doc.NUMBER = 12;
        doc.NOMER = 4;
        doc.POTREB = c.preset;
        // A leftover amount that priming must clear to 0.
        doc.S1 = 999;
        VeskPriming::primeNew(doc, set, work);
        EXPECT_EQ(doc.DATEX, c.date);
        EXPECT_EQ(doc.USL_1, c.date);
        EXPECT_EQ(doc.YEAR, c.year);
        EXPECT_EQ(doc.SR1, c.term);
        EXPECT_EQ(doc.POTREB, c.recipient);
        EXPECT_EQ(doc.PAY, 40);
        EXPECT_EQ(doc.QU1, 5);
        EXPECT_EQ(doc.CHEM_VID, 3);
        EXPECT_EQ(doc.KE, 2);
        EXPECT_EQ(doc.STATUS, 15);
        EXPECT_EQ(doc.ERASE_3, 1);
        EXPECT_EQ(doc.VID, 9);
        EXPECT_EQ(doc.S1, 0);
        EXPECT_EQ(doc.D_BANK, 0);
        // The numbers are taken before the form is primed, so priming must leave them alone.
        EXPECT_EQ(doc.NUMBER, 12);
        EXPECT_EQ(doc.NOMER, 4);
    }
}

TEST(VeskPriming, CopyMovesToTheWorkingDateAndKeepsTheTermsDistance)
{
    ::SetUp set;
    Vesk source;
    source.DATEX = day(10, 3, 2026);
    // The term is 5 days after the date. The copy is dated 20.04, so its term moves to 25.04.
    source.SR1 = day(15, 3, 2026);
    source.YEAR = 2026;
    source.USL_1 = day(9, 3, 2026);
    source.S1 = 123456;
    source.REMARK_1 = u"Оплата по счету 7"_s;
    source.PAY = 40;
    source.POTREB = 41;
    source.COLOR = 3;
    source.MARK = 2;
    source.D_BANK = day(12, 3, 2026);

    Vesk copy = source;
    VeskPriming::primeCopy(copy, set, day(20, 4, 2026));
    EXPECT_EQ(copy.DATEX, day(20, 4, 2026));
    EXPECT_EQ(copy.SR1, day(25, 4, 2026));
    EXPECT_EQ(copy.YEAR, 2026);
    EXPECT_EQ(copy.D_BANK, 0);
    EXPECT_EQ(copy.USL_1, source.USL_1);
    EXPECT_EQ(copy.S1, source.S1);
    EXPECT_EQ(copy.REMARK_1, source.REMARK_1);
    EXPECT_EQ(copy.PAY, source.PAY);
    EXPECT_EQ(copy.POTREB, source.POTREB);
    EXPECT_EQ(copy.COLOR, source.COLOR);
    EXPECT_EQ(copy.MARK, source.MARK);

    Vesk noTerm = source;
    // A term of 0 means none and must stay 0 instead of being shifted along with the date.
    noTerm.SR1 = 0;
    set.INCRIMENT_DATE = 2;
    // Two days after 31.12.2026 is 02.01.2027, and the year follows.
    VeskPriming::primeCopy(noTerm, set, day(31, 12, 2026));
    EXPECT_EQ(noTerm.DATEX, day(2, 1, 2027));
    EXPECT_EQ(noTerm.SR1, 0);
    EXPECT_EQ(noTerm.YEAR, 2027);
}

} // namespace
