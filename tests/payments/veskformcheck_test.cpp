/*
 * Checks the payment form's validation and its counterparty look-up. Validation starts from a
 * document and purpose block that pass, spoils one value at a time and expects the problem to name
 * that very field, so a new case should break just one rule. The look-up runs against client rows
 * in the fixture's tables.
 */
#include "payments/veskformcheck.h"

#include "payments/purposeblock.h"
#include "veskfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class VeskFormCheckTest : public VeskFixture
{
};

TEST_F(VeskFormCheckTest, BadInputNamesItsField)
{
    Vesk good;
    good.S1 = 100;
    good.DATEX = day(5, 3, 2026);
    PurposeBlock block;
    // 800 characters is the longest purpose accepted; the first case below adds one more and
    // fails.
    block.REMARK = QString(800, u'а');
    // If the base input had a fault of its own, the cases below could fail for the wrong reason.
    ASSERT_FALSE(VeskFormCheck::validate(good, block).has_value());

    struct Case
    {
        const char *name;
        std::function<void(Vesk &, PurposeBlock &)> spoil;
        QString field;
    };
    const Case cases[] = {
        {"purpose of 801", [](Vesk &, PurposeBlock &b) { b.REMARK = QString(801, u'а'); }, u"REMARK"_s},
        {"purpose beyond CP1251", [](Vesk &, PurposeBlock &b) { b.REMARK = u"оплата ✓"_s; }, u"REMARK"_s},
        {"KBK beyond CP1251", [](Vesk &, PurposeBlock &b) { b.P104 = u"ą"_s; }, u"P104"_s},
        {"code beyond CP1251", [](Vesk &d, PurposeBlock &) { d.ERASE_2 = u"ƒ"_s; }, u"ERASE_2"_s},
        {"note beyond CP1251", [](Vesk &d, PurposeBlock &) { d.DOC_REM = u"日"_s; }, u"DOC_REM"_s},
        {"amount 0", [](Vesk &d, PurposeBlock &) { d.S1 = 0; }, u"S1"_s},
        {"amount below 0", [](Vesk &d, PurposeBlock &) { d.S1 = -1; }, u"S1"_s},
        {"no date", [](Vesk &d, PurposeBlock &) { d.DATEX = 0; }, u"DATEX"_s},
        {"date past 2090", [](Vesk &d, PurposeBlock &) { d.DATEX = DayNumbers::Max2090 + 1; }, u"DATEX"_s},
        {"term before 1900", [](Vesk &d, PurposeBlock &) { d.SR1 = DayNumbers::Min1900 - 1; }, u"SR1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, so that one spoiled value does not carry over to the next.
        Vesk d = good;
        PurposeBlock b = block;
        c.spoil(d, b);
        const auto problem = VeskFormCheck::validate(d, b);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->field, c.field);
        EXPECT_FALSE(problem->message.isEmpty());
    }
    // Euro and the Russian letters are CP1251.
    block.REMARK = u"€ Ёё №"_s;
    EXPECT_FALSE(VeskFormCheck::validate(good, block).has_value());
}

TEST_F(VeskFormCheckTest, CounterpartyLookUp)
{
    addClient(5, u"ООО Белое"_s);
    // The third argument puts the client on the blacklist.
    addClient(6, u"ООО Черное"_s, 1);
    Clients found;
    // Number 0 stands for no counterparty at all and is told apart from 7, which is a number
    // without a row.
    EXPECT_EQ(VeskFormCheck::lookUp(*m_tables, 0), VeskFormCheck::Party::None);
    // The pointer is optional and receives the client's row; the other calls need only the status.
    EXPECT_EQ(VeskFormCheck::lookUp(*m_tables, 5, &found), VeskFormCheck::Party::Found);
    EXPECT_EQ(found.PAY_1, u"ООО Белое"_s);
    EXPECT_EQ(VeskFormCheck::lookUp(*m_tables, 6), VeskFormCheck::Party::Blacklisted);
    EXPECT_EQ(VeskFormCheck::lookUp(*m_tables, 7), VeskFormCheck::Party::Missing);
}

} // namespace
