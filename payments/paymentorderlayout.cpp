/*
 * Works out the text of each box of a payment order from the document, both parties and the
 * settings, without drawing. The static helpers each format one value and hold no state, which
 * lets the template fill use them without building a whole layout; build calls them and collects
 * the results. Hidden values are handled in two ways: a hidden number is left out of the title,
 * while the date and payment kind are still worked out and only flagged, leaving it to the page to
 * skip them.
 */
#include "payments/paymentorderlayout.h"

#include <QDate>

#include "core/setup.h"
#include "payments/purposeblock.h"
#include "payments/suminwords.h"
#include "payments/sumprint.h"
#include "platform/fieldtext.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The clip comes before the trim, so blanks at either end of the clipped text go too.
QString clipped(const QString &text)
{
    return FieldText::clip(text).trimmed();
}

// The two BIK fields side by side in 10 characters each, as the form has
// always shown them.
QString bikText(const Clients &party)
{
    // Padding the first field fixes the second at the eleventh character: a first field of nine
    // characters leaves one blank between them. With the second field empty, the padding is
    // trimmed off again below.
    const QString both = FieldText::pad(FieldText::clip(party.BIK1), 10) + FieldText::clip(party.BIK2);
    return FieldText::clip(both).trimmed();
}

QString twoDigits(int value)
{
    // 5 gives "05"; a value of two or more digits is left whole.
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

qint32 PaymentOrderLayout::printedNumberOf(qint32 number, quint8 numberForm)
{
    // Only the three-digit form reduces: 1234 becomes 234, while 999 and less stay. The result is
    // for print only and no longer identifies the document.
    if (numberForm == 2 && number > 999)
        return number % 1000;
    return number;
}

QString PaymentOrderLayout::numberText(qint32 printedNumber, quint8 numberForm)
{
    // Tested before the padding, or an absent number would print as "000" or "0000".
    if (printedNumber == 0)
        return {};
    const QString digits = QString::number(printedNumber);
    switch (numberForm) {
    case 1:
        return digits;
    case 2:
        // Expects a number already passed through printedNumberOf: the padding only adds zeros and
        // does not shorten, so 1234 given directly would stay four digits.
        return digits.rightJustified(3, u'0');
    default:
        return digits.rightJustified(4, u'0');
    }
}

QString PaymentOrderLayout::dateText(DayNumber date, quint8 dateForm)
{
    const QDate d = DayNumbers::toDate(date);
    // The number is tested as well as the converted date, so zero and negative day numbers give an
    // empty text whatever the conversion makes of them.
    if (date <= 0 || !d.isValid())
        return {};
    const QString day = QString::number(d.day());
    const QString day2 = twoDigits(d.day());
    const QString month = twoDigits(d.month());
    const QString year = QString::number(d.year()).rightJustified(4, u'0');
    const QString monthName = MonthName(date, 1);
    // For 5 March 2024, form 1 gives "5.03.2024", form 5 "05.03.2024 года" and the default
    // "05.03.2024". Forms 0, 2 and 9 have no case of their own and take the default.
    switch (dateForm) {
    case 1:
        return day + u'.' + month + u'.' + year;
    case 3:
        return day + u' ' + monthName + u' ' + year + u" г."_s;
    case 4:
        return day + u'.' + month + u'.' + year + u" года"_s;
    case 5:
        return day2 + u'.' + month + u'.' + year + u" года"_s;
    case 6:
        return day + u' ' + monthName + u' ' + year + u" года"_s;
    case 7:
        return day2 + u' ' + monthName + u' ' + year + u" г."_s;
    case 8:
        return day2 + u' ' + monthName + u' ' + year;
    default:
        return day2 + u'.' + month + u'.' + year;
    }
}

QString PaymentOrderLayout::termText(DayNumber date, quint8 dateForm)
{
    const QDate d = DayNumbers::toDate(date);
    if (date <= 0 || !d.isValid())
        return {};
    // The term has no month names or year words, so the form only chooses the width of the day.
    // Forms 7 and 8 take a short day here although dateText pads it: 5 March 2024 is "5.03.2024".
    // The two lists of forms therefore cannot be merged.
    const bool twoDigitDay = !(dateForm == 1 || dateForm == 3 || dateForm == 4 || dateForm == 6 || dateForm == 7
                               || dateForm == 8);
    return (twoDigitDay ? twoDigits(d.day()) : QString::number(d.day())) + u'.' + twoDigits(d.month()) + u'.'
        + QString::number(d.year()).rightJustified(4, u'0');
}

QString PaymentOrderLayout::sealText(const Clients &payer, const QString &sota)
{
    if (payer.NO2SEAL == 0)
        return {};
    // The size is tested before the ninth character (index 8) is read; a shorter setting counts as
    // a blank and leads to the general wording at the end.
    const QChar choice = sota.size() >= 9 ? sota.at(8) : QChar(u' ');
    if (choice == u'1')
        return u"С правом одной подписи"_s;
    if (choice == u'2')
        return u"Без второй подписи"_s;
    return u"Вторая подпись не предусмотрена"_s;
}

QString PaymentOrderLayout::stampText(const Clients &payer)
{
    // Only the value 1 drops the stamp; any other value prints the place for it.
    return payer.NOSTAMP == 1 ? u"Без печати"_s : u"М.П."_s;
}

int PaymentOrderLayout::copiesOf(quint8 ke)
{
    return ke > 1 ? int(ke) : 1;
}

TemplateTaxes PaymentOrderLayout::taxesOf(const SetUp &s)
{
    // The index ties each tax to its number in the settings, so the order of these three entries
    // has to be kept.
    TemplateTaxes taxes;
    taxes[0] = {s.NAME_NALOG_1, s.PROCENT_NALOG_1, s.NALOG_VID_1};
    taxes[1] = {s.NAME_NALOG_2, s.PROCENT_NALOG_2, s.NALOG_VID_2};
    taxes[2] = {s.NAME_NALOG_3, s.PROCENT_NALOG_3, s.NALOG_VID_3};
    return taxes;
}

PaymentOrderLayout PaymentOrderLayout::build(const PaymentOrderInput &input, const SetUp &setUp)
{
    const Vesk &doc = input.doc;
    const Clients &payer = input.payer;
    const Clients &recipient = input.recipient;
    PaymentOrderLayout f;

    f.printedNumber = printedNumberOf(doc.NOMER, setUp.FORMATNOMERPP);
    // The hidden number affects only the title; printedNumber above is set in either case.
    f.title = u"ПЛАТЕЖНОЕ  ПОРУЧЕНИЕ  №  "_s
        + (doc.B1 == 1 ? QString() : numberText(f.printedNumber, setUp.FORMATNOMERPP));

    f.payerInn = clipped(payer.INN);
    f.payerKpp = clipped(payer.KPP);
    f.recipientInn = clipped(recipient.INN);
    f.recipientKpp = clipped(recipient.KPP);
    f.stamp = stampText(payer);
    f.seal = sealText(payer, setUp.SOTA);

    f.amount = FormatSumPrint(doc.S1, setUp.FORMATS);
    f.amountInWords = SumInWords(doc.S1, setUp.NOTZERROPRINT, setUp.ENDPOINT);

    const PurposeBlock block = PurposeBlock::split(doc.REMARK_1);
    // Line breaks stay in the purpose here, unlike in the template values, because the box on the
    // page wraps its text.
    f.purpose = FillTemplate(block.REMARK, doc.S1, taxesOf(setUp));
    f.p104 = clipped(block.P104);
    f.p105 = clipped(block.P105);
    f.p106 = clipped(block.P106);
    f.p107 = clipped(block.P107);
    f.p108 = clipped(block.P108);
    f.p109 = clipped(block.P109);
    f.p110 = clipped(block.P110);

    // Only the flags carry the hiding. The texts below are filled all the same, so code that shows
    // them has to test the flags first.
    f.dateShown = doc.B2 != 1;
    f.paymentKindShown = doc.ERASE_3 != 1;
    f.date = dateText(doc.DATEX, setUp.FORMATDATE);
    // The kind name is limited to 20 characters before trimming, so the printed text may be
    // shorter still.
    f.paymentKind = clipped(FieldText::cut(input.kindName, 20));

    f.payerName = clipped(payer.PAY_1);
    f.payerAccount = clipped(payer.COUNT1);
    f.payerBank = clipped(payer.BANK1);
    f.payerBik = bikText(payer);
    f.payerBankAccount = clipped(payer.COUNT2);
    f.recipientBank = clipped(recipient.BANK1);
    f.recipientBik = bikText(recipient);
    f.recipientBankAccount = clipped(recipient.COUNT2);
    f.recipientName = clipped(recipient.PAY_1);
    f.recipientAccount = clipped(recipient.COUNT1);

    f.operationKind = u"01"_s;
    f.term = termText(doc.SR1, setUp.FORMATDATE);
    f.priority = doc.QU1 == 0 ? QString() : QString::number(doc.QU1);
    f.code = clipped(doc.ERASE_2);
    // Zero means no status and leaves the box empty; 1 prints as "01".
    f.status = doc.STATUS == 0 ? QString() : twoDigits(doc.STATUS);
    f.copies = copiesOf(doc.KE);
    return f;
}
