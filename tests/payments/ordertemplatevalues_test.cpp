/*
 * Tests the list of placeholder and value pairs with which an order template is filled, for the
 * DOCX and ODT modes. Each case takes one common input, changes a few fields, builds the list and
 * looks up a single key. The two modes differ in blanks and quotes, so the mode is part of a case.
 * A separate test fixes the order of the pairs, because a purpose may itself contain a
 * placeholder.
 */
#include "payments/ordertemplatevalues.h"

#include <QDate>

#include <gtest/gtest.h>

#include "payments/purposeblock.h"

using namespace Qt::Literals::StringLiterals;

namespace {

DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

// Takes the first pair with the key. A missing key gives a marker text instead of an empty string,
// because the tests must tell "no such pair" from "pair with an empty value".
QString valueOf(const PlaceholderValues &values, const QString &key)
{
    for (const auto &[k, v] : values)
        if (k == key)
            return v;
    return u"<absent>"_s;
}

// The values are chosen so that mix-ups show: NUMBER and NOMER differ, day and month have one
// digit so that leading zeros are visible, the payer's name has quotes and the recipient's has
// leading blanks.
OrderTemplateInput baseInput()
{
    OrderTemplateInput in;
    in.doc.NUMBER = 123;
    in.doc.NOMER = 5;
    in.doc.DATEX = day(5, 3, 2026);
    // In kopecks, so the amount prints as 1234.56.
    in.doc.S1 = 123456;
    in.workDate = day(20, 4, 2026);
    in.now = QTime(9, 5, 7);
    Clients payer;
    payer.NOMER = 1;
    payer.PAY_1 = u"ООО \"Ромашка\""_s;
    payer.INN = u"7701234567"_s;
    in.payer = payer;
    Clients recipient;
    recipient.NOMER = 2;
    recipient.PAY_1 = u"  ИП Иванов"_s;
    in.recipient = recipient;
    return in;
}

TEST(OrderTemplateValues, TableOfCases)
{
    using Mode = OrderTemplateMode;
    const struct
    {
        const char *name;
        // Works on a fresh copy of the common input, so a case lists just what it changes.
        std::function<void(OrderTemplateInput &)> change;
        Mode mode;
        QString key;
        QString expected;
    } cases[] = {
        {"number form 1", [](auto &in) { in.setUp.FORMATNOMERPP = 1; }, Mode::Docx, u"[НОМЕР]"_s, u"5"_s},
        {"number form 2", [](auto &in) { in.setUp.FORMATNOMERPP = 2; }, Mode::Docx, u"[НОМЕР]"_s, u"005"_s},
        {"number form 2 over 999", [](auto &in) { in.setUp.FORMATNOMERPP = 2; in.doc.NOMER = 1234; }, Mode::Docx,
         u"[НОМЕР]"_s, u"234"_s},
        // 1000 leaves 0, which the form prints as nothing, as on the printed order.
        {"number form 2 of 1000", [](auto &in) { in.setUp.FORMATNOMERPP = 2; in.doc.NOMER = 1000; }, Mode::Docx,
         u"[НОМЕР]"_s, QString()},
        {"number form 3", [](auto &in) { in.setUp.FORMATNOMERPP = 3; }, Mode::Docx, u"[НОМЕР]"_s, u"0005"_s},
        {"number form 3 of 1234", [](auto &in) { in.setUp.FORMATNOMERPP = 3; in.doc.NOMER = 1234; }, Mode::Docx,
         u"[НОМЕР]"_s, u"1234"_s},
        {"number hidden", [](auto &in) { in.doc.B1 = 1; }, Mode::Docx, u"[НОМЕР]"_s, QString()},
        {"date form 0", [](auto &in) { in.setUp.FORMATDATE = 0; }, Mode::Docx, u"[ДАТА]"_s, u"05.03.2026"_s},
        {"date form 1", [](auto &in) { in.setUp.FORMATDATE = 1; }, Mode::Docx, u"[ДАТА]"_s, u"5.03.2026"_s},
        {"date form 2", [](auto &in) { in.setUp.FORMATDATE = 2; }, Mode::Docx, u"[ДАТА]"_s, u"05.03.2026"_s},
        {"date form 3", [](auto &in) { in.setUp.FORMATDATE = 3; }, Mode::Docx, u"[ДАТА]"_s, u"5 марта 2026 г."_s},
        {"date form 4", [](auto &in) { in.setUp.FORMATDATE = 4; }, Mode::Docx, u"[ДАТА]"_s, u"5.03.2026 года"_s},
        {"date form 5", [](auto &in) { in.setUp.FORMATDATE = 5; }, Mode::Docx, u"[ДАТА]"_s, u"05.03.2026 года"_s},
        {"date form 6 in full", [](auto &in) { in.setUp.FORMATDATE = 6; in.doc.DATEX = day(25, 9, 2026); },
         Mode::Docx, u"[ДАТА]"_s, u"25 сентября 2026 года"_s},
        {"date form 7", [](auto &in) { in.setUp.FORMATDATE = 7; }, Mode::Docx, u"[ДАТА]"_s, u"05 марта 2026 г."_s},
        {"date form 8", [](auto &in) { in.setUp.FORMATDATE = 8; }, Mode::Docx, u"[ДАТА]"_s, u"05 марта 2026"_s},
        {"date form 9", [](auto &in) { in.setUp.FORMATDATE = 9; }, Mode::Docx, u"[ДАТА]"_s, u"05.03.2026"_s},
        {"date hidden", [](auto &in) { in.doc.B2 = 1; }, Mode::Docx, u"[ДАТА]"_s, QString()},
        {"term long form", [](auto &in) { in.setUp.FORMATDATE = 2; in.doc.SR1 = day(9, 3, 2026); }, Mode::Docx,
         u"[СРОК]"_s, u"09.03.2026"_s},
        {"term of a hidden date", [](auto &in) { in.setUp.FORMATDATE = 2; in.doc.B2 = 1; in.doc.SR1 = day(9, 3, 2026); },
         Mode::Docx, u"[СРОК]"_s, u"9.03.2026"_s},
        {"status 0 [С]", [](auto &) {}, Mode::Docx, u"[С]"_s, QString()},
        {"status 0 [Ц]", [](auto &) {}, Mode::Docx, u"[Ц]"_s, u"0"_s},
        {"status 2 [С]", [](auto &in) { in.doc.STATUS = 2; }, Mode::Docx, u"[С]"_s, u"02"_s},
        {"status 2 [Ц]", [](auto &in) { in.doc.STATUS = 2; }, Mode::Docx, u"[Ц]"_s, u"02"_s},
        {"kind shown", [](auto &in) { in.kindName = u"электронно"_s; }, Mode::Docx, u"[ВИД]"_s, u"электронно"_s},
        {"kind left out", [](auto &in) { in.kindName = u"электронно"_s; in.doc.ERASE_3 = 1; }, Mode::Docx,
         u"[ВИД]"_s, QString()},
        {"purpose keeps CR only", [](auto &in) {
             // The document stores the purpose as a joined block, so the text has to go through
             // join and not straight into REMARK_1. The line break then loses its LF and keeps the
             // CR.
             PurposeBlock b;
             b.REMARK = u"Оплата\r\nпо счету"_s;
             in.doc.REMARK_1 = b.join();
         }, Mode::Odt, u"[НАЗН]"_s, u"Оплата\rпо счету"_s},
        {"purpose whole past 255", [](auto &in) {
             // The text is longer than 255 characters on purpose: nothing may be cut off.
             PurposeBlock b;
             b.REMARK = QString(300, u'я');
             in.doc.REMARK_1 = b.join();
         }, Mode::Docx, u"[НАЗН]"_s, QString(300, u'я')},
        {"purpose with VAT of 22 %", [](auto &in) {
             // The purpose is filled with the taxes of the settings before it enters the list.
             // Kind 1 is tax included in the amount: 122.00 * 22 / 122 = 22.00.
             in.setUp.NAME_NALOG_1 = u"НДС"_s;
             in.setUp.PROCENT_NALOG_1 = 22;
             in.setUp.NALOG_VID_1 = 1;
             in.doc.S1 = 12200;
             PurposeBlock b;
             b.REMARK = u"В т.ч. $Имя_налога_1_12345$ $Проц_1$ - $Сумма_1_12345$"_s;
             in.doc.REMARK_1 = b.join();
         }, Mode::Docx, u"[НАЗН]"_s, u"В т.ч. НДС    22.00 % - 22,00"_s},
        {"unique number, DOCX", [](auto &) {}, Mode::Docx, u"[УНОМ]"_s, u"123"_s},
        {"unique number, ODT", [](auto &) {}, Mode::Odt, u"[УНОМ]"_s, u"       123"_s},
        {"amount 1", [](auto &) {}, Mode::Docx, u"[ПСУМ1]"_s, u"1234.56"_s},
        {"amount 2", [](auto &) {}, Mode::Docx, u"[ПСУМ2]"_s, u"1,234.56"_s},
        {"amount 3", [](auto &) {}, Mode::Docx, u"[ПСУМ3]"_s, u"1234.56 руб."_s},
        {"quotes to guillemets", [](auto &in) { in.setUp.SETWORD1 = 0; }, Mode::Docx, u"[ПРЕД1]"_s,
         u"ООО «Ромашка»"_s},
        {"quotes kept", [](auto &in) { in.setUp.SETWORD1 = 1; }, Mode::Docx, u"[ПРЕД1]"_s, u"ООО \"Ромашка\""_s},
        {"quotes unchanged in ODT", [](auto &in) { in.setUp.SETWORD1 = 0; }, Mode::Odt, u"[ПРЕД1]"_s,
         u"ООО \"Ромашка\""_s},
        {"recipient keeps its leading blanks in ODT", [](auto &) {}, Mode::Odt, u"[КОНТ1]"_s, u"  ИП Иванов"_s},
        {"recipient trimmed in DOCX", [](auto &) {}, Mode::Docx, u"[КОНТ1]"_s, u"ИП Иванов"_s},
        {"requisites mode 2", [](auto &) {}, Mode::Odt, u"[ПРЕД2]"_s, u"ИНН 7701234567 ООО \"Ромашка\""_s},
        {"missing recipient stays", [](auto &in) { in.recipient.reset(); }, Mode::Docx, u"[КОНТ1]"_s,
         u"<absent>"_s},
        {"first day in words", [](auto &) {}, Mode::Docx, u"[ДАГ3]"_s, u"\"01\" января 2026 г."_s},
        {"year before", [](auto &) {}, Mode::Docx, u"[ГОД2]"_s, u"2025"_s},
        {"time", [](auto &) {}, Mode::Docx, u"[ВРЕМ1]"_s, u"09:05:07"_s},
        {"stamp", [](auto &) {}, Mode::Docx, u"[ПЕЧАТЬ]"_s, u"М.П."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so no change leaks into the next one.
        OrderTemplateInput in = baseInput();
        c.change(in);
        EXPECT_EQ(valueOf(orderTemplateValues(in, c.mode), c.key), c.expected);
    }
}

// A placeholder typed into the purpose can be filled only if its own pair comes later: whoever
// goes through the pairs in order first inserts the purpose and then meets [ПСУМ1] inside it.
TEST(OrderTemplateValues, OrderPutsThePurposeBeforeTheAmounts)
{
    OrderTemplateInput in = baseInput();
    PurposeBlock b;
    b.REMARK = u"Сумма [ПСУМ1]"_s;
    in.doc.REMARK_1 = b.join();
    const PlaceholderValues values = orderTemplateValues(in, OrderTemplateMode::Docx);
    // -1 stands for "not found". A missing amount pair fails the comparison below, since no valid
    // index is less than -1.
    qsizetype purpose = -1, amount = -1;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i].first == u"[НАЗН]"_s)
            purpose = i;
        if (values[i].first == u"[ПСУМ1]"_s)
            amount = i;
    }
    // Fatal, because the index is used to read the list two lines on.
    ASSERT_GE(purpose, 0);
    EXPECT_LT(purpose, amount);
    // The purpose still holds the placeholder as typed; building the list does not resolve it.
    EXPECT_EQ(values[purpose].second, u"Сумма [ПСУМ1]"_s);
}

} // namespace
