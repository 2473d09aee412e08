/*
 * Turns one order's input into the ordered list of placeholder and value pairs that a template
 * fill replaces. The document's own values come first, then amounts, time and dates, and last the
 * payer's and recipient's details. A final pass trims each value by the rules of the mode, and in
 * the DOCX mode also changes the quotes. That pass tells the counterparty values by their position
 * in the list, so the order of the appends matters for more than the order of replacement.
 */
#include "payments/ordertemplatevalues.h"

#include <QDate>

#include "counterparties/clientrequisites.h"
#include "payments/filltemplate.h"
#include "payments/paymentorderlayout.h"
#include "payments/purposeblock.h"
#include "payments/suminwords.h"
#include "payments/sumprint.h"
#include "platform/picture.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The scale is the number of decimal digits held inside the integer; whole numbers leave it at 0,
// amounts pass 2.
QString pictured(const char16_t *picture, qint64 value, int scale = 0)
{
    return Picture::parse(QStringView(picture)).formatInt(value, scale);
}

QString rightTrimmed(const QString &text)
{
    // Stops at 0, so a text of blanks alone becomes empty. Leading blanks stay, which the ODT mode
    // needs.
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// Straight double quotes as the word processor shows them: kept with
// SET:SETWORD1 set, else turned into « and » in turn.
QString wordQuotes(const QString &text, quint8 setWord1)
{
    if (setWord1 != 0)
        return text;
    QString out = text;
    // Each value starts anew with an opening quote, and there is no nesting: "A "B"" becomes «A
    // »B«», and an odd last quote stays an opening one.
    bool opening = true;
    for (QChar &c : out)
        if (c == u'"') {
            c = opening ? QChar(0x00AB) : QChar(0x00BB);
            opening = !opening;
        }
    return out;
}

void addCounterparty(PlaceholderValues &v, const QString &prefix, const Clients &c)
{
    // The position here is the number in the placeholder: PAY_1 is 1, INN is 16, KPP is 17.
    // Inserting or moving an entry renumbers the ones after it and breaks the users' existing
    // templates.
    const QString values[17] = {
        c.PAY_1,
        ClientRequisites(c, 2),
        ClientRequisites(c, 6),
        c.ADRESS,
        ClientRequisites(c, 7),
        c.NAME,
        c.PHONE_1,
        c.PHONE_2,
        c.P_REM_1,
        c.P_REM_2,
        c.BANK1,
        c.BIK1,
        c.BIK2,
        c.COUNT1,
        c.COUNT2,
        c.INN,
        c.KPP,
    };
    // The closing bracket is part of the name, so replacing number 1 cannot hit the start of
    // numbers 10 to 17.
    for (int i = 0; i < 17; ++i)
        v.append({u"["_s + prefix + QString::number(i + 1) + u"]"_s, values[i]});
}

} // namespace

PlaceholderValues orderTemplateValues(const OrderTemplateInput &in, OrderTemplateMode mode)
{
    const Vesk &doc = in.doc;
    const SetUp &set = in.setUp;
    // Split once: the seven budget fields and the remaining purpose text below all come from this
    // result.
    const PurposeBlock block = PurposeBlock::split(doc.REMARK_1);
    PlaceholderValues v;

    const quint8 numberForm = set.FORMATNOMERPP;
    // The number is reduced before it is formatted: in form 2, 1234 becomes 234, and 1005 becomes
    // 5 and then "005". A hidden number is still appended as an empty value, so its placeholder is
    // erased rather than left in the document.
    v.append({u"[НОМЕР]"_s, doc.B1 == 1 ? QString()
                                          : PaymentOrderLayout::numberText(
                                                PaymentOrderLayout::printedNumberOf(doc.NOMER, numberForm), numberForm)});
    v.append({u"[ДАТА]"_s, doc.B2 == 1 ? QString() : PaymentOrderLayout::dateText(doc.DATEX, set.FORMATDATE)});
    // A hidden date leaves the term in the short form.
    v.append({u"[СРОК]"_s, PaymentOrderLayout::termText(doc.SR1, doc.B2 == 1 ? 1 : set.FORMATDATE)});
    v.append({u"[ВИД]"_s, doc.ERASE_3 != 0 ? QString() : in.kindName});
    v.append({u"[С]"_s, pictured(u"n02b", doc.STATUS)});
    // The same status as above, except that zero is written as a bare "0" without going through a
    // picture.
    v.append({u"[Ц]"_s, doc.STATUS == 0 ? u"0"_s : pictured(u"n02", doc.STATUS)});
    v.append({u"[КОД]"_s, doc.ERASE_2});
    v.append({u"[ОЧ]"_s, pictured(u"n_2b", doc.QU1)});
    v.append({u"[Н1]"_s, block.P104});
    v.append({u"[Н2]"_s, block.P105});
    v.append({u"[Н3]"_s, block.P106});
    v.append({u"[Н4]"_s, block.P107});
    v.append({u"[Н5]"_s, block.P108});
    v.append({u"[Н6]"_s, block.P109});
    v.append({u"[Н7]"_s, block.P110});
    // Line breaks are removed after the filling, so those brought in by the tax names go as well.
    v.append({u"[НАЗН]"_s, FillTemplate(block.REMARK, doc.S1, PaymentOrderLayout::taxesOf(set)).remove(u'\n')});
    // Only the right side is trimmed here; the final pass decides whether the leading blanks
    // survive.
    v.append({u"[УНОМ]"_s, rightTrimmed(pictured(u"n_10", doc.NUMBER))});
    v.append({u"[ПРИМ]"_s, doc.DOC_REM});
    v.append({u"[ПСУМ1]"_s, pictured(u"n-_22.2", doc.S1, 2)});
    v.append({u"[ПСУМ2]"_s, pictured(u"n-22.2", doc.S1, 2)});
    v.append({u"[ПСУМ3]"_s, Picture::parse(u"n-_22.2~ руб.~").formatInt(doc.S1, 2)});
    v.append({u"[ПСУМ4]"_s, SumInWords(doc.S1, set.NOTZERROPRINT, set.ENDPOINT)});
    // The whole print-style text, as the printed order carries it.
    v.append({u"[ПСУМ5]"_s, FormatSumPrint(doc.S1, set.FORMATS)});
    const TimeOfDay now = DayNumbers::fromTime(in.now);
    v.append({u"[ВРЕМ1]"_s, Picture::parse(u"t04").formatTime(now)});
    v.append({u"[ВРЕМ2]"_s, Picture::parse(u"t01").formatTime(now)});
    v.append({u"[ВРЕМ3]"_s, Picture::parse(u"t07").formatTime(now)});
    v.append({u"[ВРЕМ4]"_s, Picture::parse(u"t08").formatTime(now)});
    // The year comes from the work date, not from the clock: a work date in 2024 gives 2024, 2023
    // and 2025, and the first and last days below are those of 2024.
    const int year = DayNumbers::toDate(in.workDate).year();
    v.append({u"[ГОД1]"_s, pictured(u"n04b", year)});
    v.append({u"[ГОД2]"_s, pictured(u"n04b", year - 1)});
    v.append({u"[ГОД3]"_s, pictured(u"n04b", year + 1)});
    const DayNumber first = DayNumbers::fromDate(QDate(year, 1, 1));
    const DayNumber last = DayNumbers::fromDate(QDate(year, 12, 31));
    const Picture d06 = Picture::parse(u"d06.b");
    v.append({u"[ДАГ1]"_s, d06.formatDate(first) + u" г."_s});
    v.append({u"[ДАГ2]"_s, d06.formatDate(last) + u" г."_s});
    v.append({u"[ДАГ3]"_s, DateInWordsQuoted(first, 2)});
    v.append({u"[ДАГ4]"_s, DateInWordsQuoted(last, 2)});
    v.append({u"[ДАГ5]"_s, d06.formatDate(in.workDate) + u" г."_s});
    v.append({u"[ДАГ6]"_s, DateInWordsQuoted(in.workDate, 2)});
    // The final pass treats each entry from this index on as a counterparty value. A new value of
    // another kind has to be appended above this line, or it would keep its leading blanks in the
    // ODT mode.
    const qsizetype ownFrom = v.size();   // counterparty values from here on
    // Without a payer the stamp and signature placeholders are not in the list either, so they
    // stay in the document together with the payer's details.
    if (in.payer) {
        addCounterparty(v, u"ПРЕД"_s, *in.payer);
        v.append({u"[ПЕЧАТЬ]"_s, PaymentOrderLayout::stampText(*in.payer)});
        v.append({u"[ПОДПИСЬ]"_s, PaymentOrderLayout::sealText(*in.payer, set.SOTA)});
    }
    if (in.recipient)
        addCounterparty(v, u"КОНТ"_s, *in.recipient);

    // Values are written without their blanks; in the ODT mode the unique
    // number and the counterparty values keep their leading ones.
    static const QStringList untouched = {u"[ПСУМ1]"_s, u"[ПСУМ2]"_s, u"[ПСУМ3]"_s, u"[ПСУМ4]"_s, u"[ПСУМ5]"_s,
                                          u"[ВРЕМ1]"_s, u"[ВРЕМ2]"_s, u"[ВРЕМ3]"_s, u"[ВРЕМ4]"_s, u"[ГОД1]"_s,
                                          u"[ГОД2]"_s, u"[ГОД3]"_s, u"[ДАГ1]"_s, u"[ДАГ2]"_s, u"[ДАГ3]"_s,
                                          u"[ДАГ4]"_s, u"[ДАГ5]"_s, u"[ДАГ6]"_s};
    for (qsizetype i = 0; i < v.size(); ++i) {
        // A reference into the list, so the assignments below change the stored value.
        auto &[name, value] = v[i];
        if (mode == OrderTemplateMode::Docx) {
            value = value.trimmed();
            // The listed names are trimmed like the others and only skip the quote change, so the
            // amount, time and date texts keep the quotes they were made with.
            if (!untouched.contains(name))
                value = wordQuotes(value, set.SETWORD1);
        } else {
            // The index test also covers the stamp and signature texts, as they are appended after
            // the payer's details.
            const bool keepsLeading = name == u"[УНОМ]"_s || i >= ownFrom;
            value = keepsLeading ? rightTrimmed(value) : value.trimmed();
        }
    }
    return v;
}
