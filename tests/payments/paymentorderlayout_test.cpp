/*
 * Tests how a payment order is turned into the texts of its printed form. One sample order with
 * both parties, a purpose block and budget fields feeds the tests; they change single fields of
 * the document, the payer or the settings, call build and compare the resulting texts and flags.
 * The forms of number and date are checked as tables, with zero and unknown form values included.
 * Default settings apply wherever a test sets nothing.
 */
#include "payments/paymentorderlayout.h"

#include <QDate>

#include <gtest/gtest.h>

#include "core/setup.h"
#include "payments/purposeblock.h"

using namespace Qt::Literals::StringLiterals;

namespace {

DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

// A complete order, so that a test which blanks or hides one field sees the effect of that change
// alone. Number and amount are picked to show padding: 234 prints as 0234 and 123405 kopecks end
// in 05.
PaymentOrderInput sampleInput()
{
    PaymentOrderInput in;
    in.doc.NUMBER = 501;
    in.doc.NOMER = 234;
    in.doc.DATEX = day(5, 3, 2020);
    in.doc.S1 = 123405;
    in.doc.SR1 = day(7, 3, 2020);
    in.doc.QU1 = 5;
    in.doc.STATUS = 1;
    // 25 characters long, so that a cut in the code field would show.
    in.doc.ERASE_2 = u"1881017719012345678901234"_s;
    PurposeBlock block;
    block.REMARK = u"Оплата по счету 15"_s;
    block.P104 = u"18210102010011000110"_s;
    block.P105 = u"45382000"_s;
    block.P106 = u"ТП"_s;
    block.P107 = u"МС.02.2020"_s;
    block.P108 = u"0"_s;
    block.P109 = u"0"_s;
    block.P110 = u"0"_s;
    // The purpose and the fields 104 to 110 travel in one joined string, and build has to take
    // them apart again.
    in.doc.REMARK_1 = block.join();
    in.payer.NOMER = 1;
    in.payer.PAY_1 = u"ООО \"Альфа\""_s;
    in.payer.INN = u"7701234567"_s;
    in.payer.KPP = u"770101001"_s;
    in.payer.COUNT1 = u"40702810900000000001"_s;
    in.payer.BANK1 = u"ПАО Сбербанк г. Москва"_s;
    in.payer.BIK1 = u"044525225"_s;
    in.payer.COUNT2 = u"30101810400000000225"_s;
    in.recipient.NOMER = 2;
    in.recipient.PAY_1 = u"УФК по г. Москве (ИФНС России № 1)"_s;
    in.recipient.INN = u"7701000001"_s;
    in.recipient.KPP = u"770101002"_s;
    in.recipient.COUNT1 = u"03100643000000017300"_s;
    in.recipient.BANK1 = u"ГУ Банка России по ЦФО"_s;
    in.recipient.BIK1 = u"004525988"_s;
    in.recipient.COUNT2 = u"40102810545370000003"_s;
    in.kindName = u"электронно"_s;
    return in;
}

TEST(PaymentOrderLayout, FieldsOfOneOrder)
{
    ::SetUp s;
    // This style prints the amount with a dash before the kopecks, 1234-05. The number and date
    // forms stay at their defaults, which give four digits and dd.mm.yyyy.
    s.FORMATS = 14;
    const PaymentOrderLayout f = PaymentOrderLayout::build(sampleInput(), s);
    EXPECT_EQ(f.title, u"ПЛАТЕЖНОЕ  ПОРУЧЕНИЕ  №  0234"_s);
    EXPECT_EQ(f.date, u"05.03.2020"_s);
    EXPECT_EQ(f.paymentKind, u"электронно"_s);
    EXPECT_EQ(f.amount, u"1234-05"_s);
    EXPECT_EQ(f.amountInWords, u"Одна тысяча двести тридцать четыре рубля 05 копеек."_s);
    EXPECT_EQ(f.payerName, u"ООО \"Альфа\""_s);
    EXPECT_EQ(f.payerAccount, u"40702810900000000001"_s);
    EXPECT_EQ(f.payerBank, u"ПАО Сбербанк г. Москва"_s);
    EXPECT_EQ(f.payerBik, u"044525225"_s);
    EXPECT_EQ(f.payerBankAccount, u"30101810400000000225"_s);
    EXPECT_EQ(f.recipientBank, u"ГУ Банка России по ЦФО"_s);
    EXPECT_EQ(f.recipientBik, u"004525988"_s);
    EXPECT_EQ(f.recipientBankAccount, u"40102810545370000003"_s);
    EXPECT_EQ(f.recipientName, u"УФК по г. Москве (ИФНС России № 1)"_s);
    EXPECT_EQ(f.recipientAccount, u"03100643000000017300"_s);
    EXPECT_EQ(f.payerInn, u"7701234567"_s);
    EXPECT_EQ(f.payerKpp, u"770101001"_s);
    EXPECT_EQ(f.recipientInn, u"7701000001"_s);
    EXPECT_EQ(f.recipientKpp, u"770101002"_s);
    EXPECT_EQ(f.operationKind, u"01"_s);
    EXPECT_EQ(f.term, u"07.03.2020"_s);
    // The sample has no value for this field, and it must come out empty rather than with filler.
    // The same holds for the reserved field below.
    EXPECT_EQ(f.purposeCode, QString());
    EXPECT_EQ(f.priority, u"5"_s);
    // The whole UIN of 25 characters.
    EXPECT_EQ(f.code, u"1881017719012345678901234"_s);
    EXPECT_EQ(f.reserved, QString());
    EXPECT_EQ(f.purpose, u"Оплата по счету 15"_s);
    EXPECT_EQ(f.status, u"01"_s);
    EXPECT_EQ(f.p104, u"18210102010011000110"_s);
    EXPECT_EQ(f.p105, u"45382000"_s);
    EXPECT_EQ(f.p106, u"ТП"_s);
    EXPECT_EQ(f.p107, u"МС.02.2020"_s);
    EXPECT_EQ(f.p108, u"0"_s);
    EXPECT_EQ(f.p109, u"0"_s);
    EXPECT_EQ(f.p110, u"0"_s);
    EXPECT_EQ(f.stamp, u"М.П."_s);
    // Empty because the payer does not have NO2SEAL set.
    EXPECT_EQ(f.seal, QString());
    EXPECT_TRUE(f.dateShown);
    EXPECT_TRUE(f.paymentKindShown);
    EXPECT_EQ(f.copies, 1);
}

TEST(PaymentOrderLayout, BlanksOfEmptyValues)
{
    PaymentOrderInput in = sampleInput();
    // A zero in priority, status or term means "not given" and prints as nothing, not as 0, 00 or
    // a date.
    in.doc.QU1 = 0;
    in.doc.STATUS = 0;
    in.doc.SR1 = 0;
    // Hides the number of the order, though NOMER still holds 234.
    in.doc.B1 = 1;
    const PaymentOrderLayout f = PaymentOrderLayout::build(in, ::SetUp{});
    EXPECT_EQ(f.priority, QString());
    EXPECT_EQ(f.status, QString());
    EXPECT_EQ(f.term, QString());
    // No number, the sign and its blanks stay.
    EXPECT_EQ(f.title, u"ПЛАТЕЖНОЕ  ПОРУЧЕНИЕ  №  "_s);
}

TEST(PaymentOrderLayout, NumberForms)
{
    struct Case {
        quint8 form;
        qint32 number;
        QString text;
    };
    // Form 1 prints the number as it is, form 2 the last three digits, form 3 at least four
    // digits, and form 0 works like 3. The reduction can leave nothing: 1000 % 1000 is 0, and a
    // zero prints as blank in forms 1 to 3. Form 3 does not cut, so 99999 keeps its five digits.
    const Case cases[] = {
        {1, 7, u"7"_s},      {1, 234, u"234"_s},   {1, 1000, u"1000"_s}, {1, 1234, u"1234"_s},
        {1, 99999, u"99999"_s}, {1, 123456, u"123456"_s},
        {2, 7, u"007"_s},    {2, 234, u"234"_s},   {2, 1000, QString()}, {2, 1234, u"234"_s},
        {2, 99999, u"999"_s},
        {3, 7, u"0007"_s},   {3, 234, u"0234"_s},  {3, 1000, u"1000"_s}, {3, 1234, u"1234"_s},
        {3, 99999, u"99999"_s}, {0, 7, u"0007"_s},
        {1, 0, QString()},   {2, 0, QString()},    {3, 0, QString()},
    };
    for (const Case &c : cases) {
        // The cast is needed because quint8 is a character type and would be printed as a
        // character.
        SCOPED_TRACE(testing::Message() << "form " << int(c.form) << ", number " << c.number);
        PaymentOrderInput in = sampleInput();
        in.doc.NOMER = c.number;
        ::SetUp s;
        s.FORMATNOMERPP = c.form;
        const PaymentOrderLayout f = PaymentOrderLayout::build(in, s);
        EXPECT_EQ(f.title, u"ПЛАТЕЖНОЕ  ПОРУЧЕНИЕ  №  "_s + c.text);
        // The reduced number is the printout's own: the document is untouched.
        EXPECT_EQ(f.printedNumber, c.form == 2 && c.number > 999 ? c.number % 1000 : c.number);
        EXPECT_EQ(in.doc.NOMER, c.number);
    }
}

TEST(PaymentOrderLayout, DateForms)
{
    struct Case {
        quint8 form;
        QString early;   // 05.03.2020
        QString late;    // 25.09.2026
        QString term;    // the term 05.03.2020
    };
    // The early date shows whether a form writes the leading zero; with the 25th, forms 4 and 5
    // look alike. The term is always numeric and knows two shapes: with the zero for forms 0, 2,
    // 5, 9 and 200, without it for the others. So form 7 prints the date as "05 марта" but the
    // term as 5.03.2020. Values outside the known forms fall back to dd.mm.yyyy.
    const Case cases[] = {
        {0, u"05.03.2020"_s, u"25.09.2026"_s, u"05.03.2020"_s},
        {1, u"5.03.2020"_s, u"25.09.2026"_s, u"5.03.2020"_s},
        {2, u"05.03.2020"_s, u"25.09.2026"_s, u"05.03.2020"_s},
        {3, u"5 марта 2020 г."_s, u"25 сентября 2026 г."_s, u"5.03.2020"_s},
        {4, u"5.03.2020 года"_s, u"25.09.2026 года"_s, u"5.03.2020"_s},
        {5, u"05.03.2020 года"_s, u"25.09.2026 года"_s, u"05.03.2020"_s},
        {6, u"5 марта 2020 года"_s, u"25 сентября 2026 года"_s, u"5.03.2020"_s},
        {7, u"05 марта 2020 г."_s, u"25 сентября 2026 г."_s, u"5.03.2020"_s},
        {8, u"05 марта 2020"_s, u"25 сентября 2026"_s, u"5.03.2020"_s},
        {9, u"05.03.2020"_s, u"25.09.2026"_s, u"05.03.2020"_s},
        {200, u"05.03.2020"_s, u"25.09.2026"_s, u"05.03.2020"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << int(c.form));
        EXPECT_EQ(PaymentOrderLayout::dateText(day(5, 3, 2020), c.form), c.early);
        EXPECT_EQ(PaymentOrderLayout::dateText(day(25, 9, 2026), c.form), c.late);
        EXPECT_EQ(PaymentOrderLayout::termText(day(5, 3, 2020), c.form), c.term);
        // A day number of 0 means no date, and it gives an empty text whatever the form.
        EXPECT_EQ(PaymentOrderLayout::dateText(0, c.form), QString());
        EXPECT_EQ(PaymentOrderLayout::termText(0, c.form), QString());
    }
    // The longest form fits its 24 characters.
    EXPECT_EQ(PaymentOrderLayout::dateText(day(25, 9, 2026), 6).size(), 21);
}

TEST(PaymentOrderLayout, CopiesGivePages)
{
    // A count of 0 still gives one page, so an order with the field unset is printed.
    const std::pair<quint8, int> cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const auto &[ke, pages] : cases) {
        SCOPED_TRACE(testing::Message() << "VES:KE " << int(ke));
        PaymentOrderInput in = sampleInput();
        in.doc.KE = ke;
        EXPECT_EQ(PaymentOrderLayout::build(in, ::SetUp{}).copies, pages);
    }
}

TEST(PaymentOrderLayout, SealAndSecondSignature)
{
    struct Case {
        quint8 noStamp;
        quint8 no2Seal;
        QString sota;
        QString stamp;
        QString seal;
    };
    // The stamp depends on NOSTAMP alone, and just the value 1 removes it; 2 counts as unset. The
    // second-signature text appears when NO2SEAL is 1. Its wording then follows the ninth
    // character of SOTA: 1 and 2 have texts of their own, and anything else takes the general one.
    // That includes a blank and a string too short to have a ninth character, such as "0000".
    const Case cases[] = {
        {0, 0, u"000000001"_s, u"М.П."_s, QString()},
        {0, 0, u"000000002"_s, u"М.П."_s, QString()},
        {0, 1, u"000000001"_s, u"М.П."_s, u"С правом одной подписи"_s},
        {0, 1, u"000000002"_s, u"М.П."_s, u"Без второй подписи"_s},
        {0, 1, u"00000000 "_s, u"М.П."_s, u"Вторая подпись не предусмотрена"_s},
        {0, 1, u"000000003"_s, u"М.П."_s, u"Вторая подпись не предусмотрена"_s},
        {0, 1, u"0000"_s, u"М.П."_s, u"Вторая подпись не предусмотрена"_s},
        {1, 0, QString(), u"Без печати"_s, QString()},
        {2, 0, QString(), u"М.П."_s, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "NOSTAMP " << int(c.noStamp) << ", NO2SEAL " << int(c.no2Seal) << ", SOTA "
                                        << c.sota.toStdString());
        PaymentOrderInput in = sampleInput();
        in.payer.NOSTAMP = c.noStamp;
        in.payer.NO2SEAL = c.no2Seal;
        ::SetUp s;
        s.SOTA = c.sota;
        const PaymentOrderLayout f = PaymentOrderLayout::build(in, s);
        EXPECT_EQ(f.stamp, c.stamp);
        EXPECT_EQ(f.seal, c.seal);
    }
}

// Two separate fields hide the date and the payment kind, and setting one must not affect the
// other. Layouts report this through flags, so the check does not rely on the texts being empty.
TEST(PaymentOrderLayout, HiddenDateAndPaymentKind)
{
    PaymentOrderInput in = sampleInput();
    in.doc.B2 = 1;
    PaymentOrderLayout f = PaymentOrderLayout::build(in, ::SetUp{});
    EXPECT_FALSE(f.dateShown);
    EXPECT_TRUE(f.paymentKindShown);
    // The first switch is cleared before the second is set, so each flag is seen with the other at
    // its normal value.
    in.doc.B2 = 0;
    in.doc.ERASE_3 = 1;
    f = PaymentOrderLayout::build(in, ::SetUp{});
    EXPECT_TRUE(f.dateShown);
    EXPECT_FALSE(f.paymentKindShown);
}

TEST(PaymentOrderLayout, AmountIsPrintedWhole)
{
    // The largest amount in a grouped style with kopecks takes 17 characters.
    PaymentOrderInput in = sampleInput();
    in.doc.S1 = 9999999999999;
    ::SetUp s;
    // This style groups the thousands with commas and closes the amount with an equals sign.
    s.FORMATS = 7;
    const PaymentOrderLayout f = PaymentOrderLayout::build(in, s);
    EXPECT_EQ(f.amount, u"99,999,999,999.99="_s);
    // The beginning is enough here: it shows that the billions are put into words correctly.
    EXPECT_EQ(f.amountInWords.left(30), u"Девяносто девять миллиардов де"_s);
}

TEST(PaymentOrderLayout, PurposeTaxesAndWordsOptions)
{
    PaymentOrderInput in = sampleInput();
    // Splitting the block and joining it again replaces the text of the purpose and keeps the
    // sample's budget fields, which a new block would lose.
    PurposeBlock block = PurposeBlock::split(in.doc.REMARK_1);
    block.REMARK = u"Оплата, в т.ч. $Имя_налога_1_12345$ $Сумма_1_12345$"_s;
    in.doc.REMARK_1 = block.join();
    // 120.00 with 20 % included gives 120 * 20 / 120 = 20.00 of tax.
    in.doc.S1 = 12000;
    ::SetUp s;
    s.NAME_NALOG_1 = u"НДС"_s;
    s.PROCENT_NALOG_1 = 20;
    s.NALOG_VID_1 = 1;
    // Together the two options drop the zero kopecks and the closing full stop; by default the
    // words end like "05 копеек." in the first test.
    s.NOTZERROPRINT = 1;
    s.ENDPOINT = 1;
    const PaymentOrderLayout f = PaymentOrderLayout::build(in, s);
    EXPECT_EQ(f.purpose, u"Оплата, в т.ч. НДС 20,00"_s);
    EXPECT_EQ(f.amountInWords, u"Сто двадцать рублей"_s);
}

} // namespace
