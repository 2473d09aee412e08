/*
 * Checks the rules for variants of the program settings: which one is current, what a copy carries
 * over, what a new one starts with, and how option digits are read from a text. The fixture opens
 * the settings table through its own TableManagers, add() fills it, and currentNames() reads the
 * flags back from the table rather than from the rows a test holds. The tests on makeCurrent share
 * one rule: after the call exactly one variant is current, even when the call fails half way or
 * starts from two.
 */
#include "core/setupvariants.h"

#include <gtest/gtest.h>

#include "core/brwmem.h"
#include "core/datadictionary.h"
#include "core/setupoptions.h"
#include "core/tablemanagers.h"
#include "platform/database.h"
#include "platform/protectedfile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SetupVariantsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataDictionary::setDataFolder({});
        // The leading :: is needed: inside the fixture plain SetUp names the method above, not the
        // record type.
        auto t = m_tables->table<::SetUp>();
        ASSERT_TRUE(t.ok());
        m_table = t.value();
    }
    void TearDown() override
    {
        // The managers go before the files they use are closed. m_table points into them and must
        // not be used after this.
        m_tables.reset();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
    }
    TableRow<::SetUp> add(const QString &name, quint8 current)
    {
        ::SetUp s = SetupVariants::newDefaults();
        s.NAME = name;
        s.CURRENTX = current;
        // insert() writes the assigned number into s, so the returned row matches the stored
        // record and can be handed to makeCurrent or update. On failure the row id is 0.
        auto id = m_table->insert(s);
        EXPECT_TRUE(id.ok());
        return TableRow<::SetUp>{id.ok() ? id.value() : 0, s};
    }
    // The names of the current variants, in number order.
    QStringList currentNames()
    {
        QStringList names;
        (void)m_table->forEach(KeyRead<::SetUp>{.key = ::SetUp::BY_AUTO}, [&](const TableRow<::SetUp> &row) {
            if (row.rec.CURRENTX != 0)
                names << row.rec.NAME;
            // Going on after a hit lets a second current variant show up in the list.
            return true;
        });
        return names;
    }

    std::unique_ptr<TableManagers> m_tables = std::make_unique<TableManagers>();
    Table<::SetUp> *m_table = nullptr;
};

TEST_F(SetupVariantsTest, MakeCurrentMovesTheFlag)
{
    const TableRow<::SetUp> first = add(u"Первая"_s, 0);
    add(u"Вторая"_s, 1);
    auto r = SetupVariants::makeCurrent(*m_table, first);
    ASSERT_TRUE(r.ok()) << r.error().text.toStdString();
    // True tells that the flag moved; false, as in the next test, that the variant already had it.
    EXPECT_EQ(r.value(), true);
    EXPECT_EQ(currentNames(), QStringList{u"Первая"_s});
}

TEST_F(SetupVariantsTest, MakeCurrentOnTheCurrentVariantWritesNothing)
{
    const TableRow<::SetUp> current = add(u"Текущая"_s, 1);
    auto r = SetupVariants::makeCurrent(*m_table, current);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), false);
    EXPECT_EQ(currentNames(), QStringList{u"Текущая"_s});
}

TEST_F(SetupVariantsTest, AFailedSecondWriteLeavesTheOldCurrentVariant)
{
    TableRow<::SetUp> selected = add(u"Выбранная"_s, 0);
    add(u"Текущая"_s, 1);
    // Another window changes the selected variant after the list read it:
    // clearing the old flag succeeds, setting the new one is refused.
    {
        // A second set of managers stands for the other window. Its update makes the record in
        // `selected` out of date, and makeCurrent compares against that record when it writes.
        TableManagers other;
        auto t = other.table<::SetUp>();
        ASSERT_TRUE(t.ok());
        ::SetUp changed = selected.rec;
        changed.KE = 7;
        ASSERT_TRUE(t.value()->update(selected, changed).ok());
    }
    auto r = SetupVariants::makeCurrent(*m_table, selected);
    ASSERT_FALSE(r.ok());
    // The refusal of the second write is what the caller gets, and the clearing of the old flag is
    // undone with it.
    EXPECT_EQ(r.error().messageNo, 7);
    // Never none and never two.
    EXPECT_EQ(currentNames(), QStringList{u"Текущая"_s});
}

TEST_F(SetupVariantsTest, MakeCurrentMendsTwoCurrentVariants)
{
    // The chosen variant is neither of the two flagged ones, so both flags have to be cleared, not
    // just the first one found.
    const TableRow<::SetUp> chosen = add(u"Третья"_s, 0);
    add(u"Первая текущая"_s, 1);
    add(u"Вторая текущая"_s, 1);
    ASSERT_TRUE(SetupVariants::makeCurrent(*m_table, chosen).ok());
    EXPECT_EQ(currentNames(), QStringList{u"Третья"_s});
}

TEST_F(SetupVariantsTest, CopyKeepsEveryFieldButTheNumberAndTheFlag)
{
    ::SetUp source = SetupVariants::newDefaults();
    source.NAME = u"Основная"_s;
    source.AUTOX = 5;
    source.CURRENTX = 1;
    source.SOTA = u"0010000120"_s;
    source.PAY_OUT_DEFAULT = 70000;
    source.PROJECT = 3;
    source.SCIDKA = 12345;
    source.DOPOLN = u"Текст"_s;
    source.ERASE_1 = u"x"_s;

    ::SetUp copy = SetupVariants::copyOf(source);
    EXPECT_EQ(copy.AUTOX, 0);
    EXPECT_EQ(copy.CURRENTX, 0);
    // The form keeps a copy as it is (its name is set).
    SetupVariants::primeNew(copy);
    ::SetUp expected = source;
    // Only these two fields may differ from the source, so comparing whole records also covers
    // fields the test does not set.
    expected.AUTOX = 0;
    expected.CURRENTX = 0;
    EXPECT_EQ(copy, expected);

    auto id = m_table->insert(copy);
    ASSERT_TRUE(id.ok());
    // The copy went in with number 0 and got the first free one; the 5 of the source is not
    // carried over.
    EXPECT_EQ(copy.AUTOX, 1);
    auto stored = m_table->fetchRow(id.value());
    ASSERT_TRUE(stored.ok());
    expected.AUTOX = 1;
    EXPECT_EQ(stored.value().rec, expected);
}

TEST_F(SetupVariantsTest, ANewVariantGetsTheDefaults)
{
    ::SetUp blank;
    // Set on purpose, to show that primeNew clears the flag. The empty NAME is what makes it fill
    // in the defaults; the named copy in the test above was left alone.
    blank.CURRENTX = 1;
    SetupVariants::primeNew(blank);
    EXPECT_EQ(blank.NAME, u"Вариант настройки программы"_s);
    EXPECT_EQ(blank.CURRENTX, 0);
    EXPECT_EQ(blank.PERIOD, 91);
    EXPECT_EQ(blank.KE, 0);
    EXPECT_EQ(blank.FORMATS, 14);
    EXPECT_EQ(blank.PROJECT, 0);
    EXPECT_EQ(blank.CASSATION, 0);
    EXPECT_EQ(blank.NDS, 22.0);
    EXPECT_EQ(blank.PROCENT_NALOG_1, 22.0);
    EXPECT_EQ(blank.PROCENT_NALOG_2, 22.0);
    EXPECT_EQ(blank.PROCENT_NALOG_3, 0.0);
    EXPECT_EQ(blank.NALOG_VID_2, 1);
    EXPECT_EQ(blank.DOPOLN, u"Цены действительны в течение 5 банковских дней"_s);
    EXPECT_EQ(blank.STR_21, u"ИТОГО БЕЗ НДС"_s);
}

TEST(SetupOptions, DigitsByPosition)
{
    // Positions count from 1, and whatever is not a digit reads as 0. text() writes ten digits, so
    // "12a4 " comes back as 1204 followed by six zeros.
    const SetupOptions o = SetupOptions::read(u"12a4 "_s);
    EXPECT_EQ(o.at(1), 1);
    EXPECT_EQ(o.at(3), 0);   // not a digit
    EXPECT_EQ(o.at(5), 0);   // blank
    EXPECT_EQ(o.at(8), 0);   // past the text
    EXPECT_EQ(o.text(), u"1204000000"_s);
    EXPECT_EQ(SetupOptions::digit(u"00000001"_s, SetupOptions::BigCalendar), 1);
    EXPECT_EQ(SetupOptions::digit(QString(), SetupOptions::BigCalendar), 0);
    SetupOptions set;
    set.set(SetupOptions::LineWidth, 5);
    set.set(SetupOptions::SecondSignature, 2);
    // The 5 lands at position 7 and the 2 at position 9; positions not set stay 0.
    EXPECT_EQ(set.text(), u"0000005020"_s);
}

} // namespace
