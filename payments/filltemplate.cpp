#include "filltemplate.h"

#include <utility>

#include "platform/fieldtext.h"
#include "platform/money.h"
#include "platform/picture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBuffer = 1000;

// Placeholders in the order each pass looks for them.
const std::array<QString, 9> &placeholders()
{
    static const std::array<QString, 9> list = {
        u"$Имя_налога_1_12345$"_s, u"$Имя_налога_2_12345$"_s, u"$Имя_налога_3_12345$"_s,
        u"$Проц_1$"_s, u"$Проц_2$"_s, u"$Проц_3$"_s,
        u"$Сумма_1_12345$"_s, u"$Сумма_2_12345$"_s, u"$Сумма_3_12345$"_s,
    };
    return list;
}

// Only blanks: a purpose may end in a line break that is its own.
QString trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text[begin] == u' ')
        ++begin;
    return FieldText::clip(text.mid(begin));
}

// A rate as a plain number: no blanks, no trailing zeros ("20", "22.5").
QString plainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

QString rateText(double rate)
{
    if (rate > 100)
        return plainNumber(rate - 100) + u" / "_s + plainNumber(rate);
    static const Picture picture = Picture::parse(u"N_8.2~ %~b");
    QString text = picture.formatReal(rate);
    // An unset rate is written as blanks the width of a rate, like any other
    // blank-when-zero field.
    if (text.isEmpty())
        text = QString(10, u' ');
    return text;
}

// The rate the tax is actually computed at. A rate above 100 is written as
// "(rate - 100) / rate" and means exactly that computed rate: 120 is 20/120,
// 250 is 150/250. Taking the rate modulo 100 would agree with that only up to
// 199 (250 would be computed at 50/150), so the tax is computed on rate - 100.
// A rate of exactly 100 has no such reading and keeps giving no tax.
double effectiveRate(double rate)
{
    if (rate > 100)
        return rate - 100;
    if (rate == 100)
        return 0;
    return rate;
}

QString amountText(qint64 amount, const TemplateTax &tax)
{
    const double m = effectiveRate(tax.rate);
    const std::optional<qint64> v = tax.kind != 0 ? Money::includedPercent(amount, m)
                                                  : Money::percentOf(amount, m);
    if (!v)
        return QString();
    static const Picture picture = Picture::parse(u"N_15`2b");
    return trimmedBlanks(picture.formatInt(*v, 2));
}

int countPlaceholders(const QString &text)
{
    int count = 0;
    for (const QString &p : placeholders())
        count += int(text.count(p));
    return count;
}

} // namespace

QString FillTemplate(const QString &text, qint64 amount, const TemplateTaxes &taxes)
{
    QString buffer = text.left(kBuffer);

    std::array<QString, 9> replacements;
    for (int n = 0; n < 3; ++n) {
        replacements[n] = FieldText::clip(taxes[n].name);
        replacements[3 + n] = rateText(taxes[n].rate);
        replacements[6 + n] = amountText(amount, taxes[n]);
    }

    // Each pass replaces one occurrence of every placeholder it finds, so the
    // placeholders of the original text bound the passes a text needs. A tax
    // name that itself holds a placeholder would otherwise bring a new one
    // with every pass and never end.
    const int maxPasses = countPlaceholders(buffer);
    for (int pass = 0; pass < maxPasses; ++pass) {
        bool found = false;
        for (int i = 0; i < 9; ++i) {
            const QString &placeholder = placeholders()[i];
            const qsizetype at = buffer.indexOf(placeholder);
            if (at < 0)
                continue;
            found = true;
            QString changed = buffer.left(at) + replacements[i]
                              + FieldText::clip(QStringView(buffer).mid(at + placeholder.size()));
            changed.truncate(kBuffer);
            buffer = std::move(changed);
        }
        if (!found)
            break;
    }
    return trimmedBlanks(buffer);
}
