/*
 * Builds and trims the purpose text: adding a text, applying a template, composing the VAT line,
 * and converting between stored and editor line breaks. Lengths are measured on the stored form,
 * where a line break takes two characters, so editor text goes through fromEditor() before it is
 * counted or cut. Results that go back into the purpose pass through cutToWidth(), which keeps a
 * CR LF whole at the limit.
 */
#include "payments/purposetext.h"

#include "core/remark.h"
#include "core/setup.h"
#include "payments/sumprint.h"
#include "platform/fieldtext.h"
#include "platform/money.h"
#include "platform/picture.h"

using namespace Qt::Literals::StringLiterals;

namespace PurposeText {

namespace {

// A rate as a plain number: no blanks, no trailing zeros ("20", "22.5").
QString plainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// The rate the VAT is computed at. A rate above 100 is written as
// "(rate - 100)/rate" and means exactly that, as in the template filling: a
// modulo would compute 250 at 50/150 while the line says 150/250. A rate of
// 100 has no such reading and gives no tax.
double effectiveRate(double rate)
{
    if (rate > 100)
        return rate - 100;
    if (rate == 100)
        return 0;
    return rate;
}

QString trimmedLeft(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

} // namespace

TemplateTaxes taxesOf(const SetUp &s)
{
    TemplateTaxes taxes;
    taxes[0] = {s.NAME_NALOG_1, s.PROCENT_NALOG_1, s.NALOG_VID_1};
    taxes[1] = {s.NAME_NALOG_2, s.PROCENT_NALOG_2, s.NALOG_VID_2};
    taxes[2] = {s.NAME_NALOG_3, s.PROCENT_NALOG_3, s.NALOG_VID_3};
    return taxes;
}

QString append(const QString &purpose, const QString &addition)
{
    // Trailing blanks go first, so a purpose that ends in a line break followed by blanks is still
    // seen as ending in a break and gets no second one.
    QString out = FieldText::clip(purpose);
    if (!out.isEmpty() && !out.endsWith(u'\n'))
        out += u"\r\n"_s;
    out += FieldText::clip(addition);
    return cutToWidth(out);
}

QString applyTemplate(const QString &purpose, const Remark &tpl, qint64 amount, const TemplateTaxes &taxes)
{
    QString out = FieldText::clip(tpl.TYPE_INS) == u"Заменить"_s ? cutToWidth(FieldText::clip(tpl.REMARK))
                                                                  : append(purpose, tpl.REMARK);
    // Filling runs over the joined text, so placeholders already in the purpose are filled as
    // well. The result is cut again because the filled text can be longer than the placeholders it
    // replaces.
    if (tpl.CALC != 0)
        out = cutToWidth(FillTemplate(out, amount, taxes));
    return out;
}

qint64 vatAmount(qint64 amount, double rate)
{
    return Money::includedPercent(amount, effectiveRate(rate)).value_or(0);
}

std::optional<QString> vatLine(qint64 amount, double rate, quint8 formats)
{
    // The amount is tested before the rate: a zero amount gives no line at all, even when the rate
    // is 0 and the answer would otherwise be "Без НДС".
    if (amount <= 0)
        return std::nullopt;
    if (rate <= 0)
        return u"Без НДС"_s;
    QString rateText;
    // A rate of 120 prints as "20/120", matching the 20 per cent that effectiveRate() hands to the
    // calculation.
    if (rate > 100) {
        rateText = plainNumber(rate - 100) + u"/"_s + plainNumber(rate);
    } else {
        static const Picture picture = Picture::parse(u"n_8~ %~");
        rateText = trimmedLeft(picture.formatReal(rate));
    }
    const QString line = u"В том числе НДС: "_s + rateText + u" на сумму "_s
                         + FormatSumPrint(vatAmount(amount, rate), formats).trimmed() + u" руб."_s;
    return FieldText::cut(line, VatLineWidth);
}

QString toEditor(const QString &stored)
{
    QString out = stored;
    out.replace(u"\r\n"_s, u"\n"_s);
    return out;
}

QString fromEditor(const QString &shown)
{
    // Existing CR LF pairs are reduced to LF first; otherwise the replacement below would turn
    // each into CR CR LF.
    QString out = toEditor(shown);
    out.replace(u'\n', u"\r\n"_s);
    return out;
}

QString cutToWidth(const QString &stored)
{
    QString out = FieldText::cut(stored, Width);
    // With CR at index 799 and LF at index 800, the cut keeps 800 characters ending in CR;
    // dropping it leaves 799. The size test comes first, so at(out.size()) stays inside the stored
    // text.
    if (out.size() < stored.size() && out.endsWith(u'\r') && stored.at(out.size()) == u'\n')
        out.chop(1);
    return out;
}

QString fitEditor(const QString &shown)
{
    // For example, 799 letters and a line break are 800 characters in the editor but 801 when
    // stored. The cut then splits the break, and the editor gets back the 799 letters alone. Text
    // that fits is returned untouched.
    const QString stored = fromEditor(shown);
    if (stored.size() <= Width)
        return shown;
    return toEditor(cutToWidth(stored));
}

qsizetype storedLength(const QString &shown)
{
    return FieldText::clip(fromEditor(shown)).size();
}

const QList<Choice> &basisChoices()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. The last item carries an empty value, which is how the pop-up clears the field.
    static const QList<Choice> items{
        {u"ТП - платежи текущего года"_s, u"ТП"_s},
        {u"ЗД - добровольное погашение задолженности по истекшим периодам"_s, u"ЗД"_s},
        {u"ТР - погашение задолженности по требованию от налогового органа"_s, u"ТР"_s},
        {u"РС - погашение рассроченной задолженности"_s, u"РС"_s},
        {u"ОТ - погашение отсроченной задолженности"_s, u"ОТ"_s},
        {u"РТ - погашение реструктурируемой задолженности"_s, u"РТ"_s},
        {u"ВУ - погашение отсроченной задолженности с введением ВУ"_s, u"ВУ"_s},
        {u"ПР - погашение задолженности, приостановленной к взысканию"_s, u"ПР"_s},
        {u"АП - погашение задолженности по акту проверки"_s, u"АП"_s},
        {u"АР - погашение задолженности по исполнительному документу"_s, u"АР"_s},
        {u"БФ - текущие платежи физических лиц"_s, u"БФ"_s, true},
        {u"0  - на усмотрение налоговых органов"_s, u"0"_s, true},
        {u"    - ОЧИСТИТЬ"_s, QString()},
    };
    return items;
}

const QList<Choice> &typeChoices()
{
    static const QList<Choice> items{
        {u"ПЕ - уплата пени"_s, u"ПЕ"_s},
        {u"ПЦ - уплата процентов"_s, u"ПЦ"_s},
        {u"0  - на усмотрение налоговых органов"_s, u"0"_s, true},
        {u"    - ОЧИСТИТЬ"_s, QString()},
    };
    return items;
}

} // namespace PurposeText
