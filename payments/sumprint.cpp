#include "sumprint.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString grouped(quint64 roubles)
{
    QString digits = QString::number(roubles);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

} // namespace

QString FormatSumPrint(qint64 amount, quint8 style)
{
    const bool negative = amount < 0;
    // Unsigned, so the most negative value has a magnitude too.
    const quint64 magnitude = negative ? 0 - quint64(amount) : quint64(amount);
    const quint64 roubles = magnitude / 100;
    const int kopecks = int(magnitude % 100);

    const QString sign = negative ? u"-"_s : QString();
    const QString plain = sign + QString::number(roubles);
    const QString group = sign + grouped(roubles);
    const QString k = QString::number(kopecks).rightJustified(2, u'0');

    // Styles 1 to 3 have no place for kopecks. Dropping them would print a
    // figure that disagrees with the amount in words beside it, so an amount
    // with kopecks takes the style that shows them in the same layout.
    if (kopecks != 0 && style >= 1 && style <= 3)
        style += 4;

    switch (style) {
    case 1:
        return group;
    case 2:
        return plain;
    case 3:
        return group + u'=';
    case 4:
        if (kopecks != 0)
            return plain + u'-' + k;
        return plain + u'=';
    case 5:
        return group + u'.' + k;
    case 6:
        return plain + u'.' + k;
    case 7:
        return group + u'.' + k + u'=';
    case 8:
        return plain + u'.' + k + u'=';
    case 9:
        return group + u'=' + k;
    case 10:
        return plain + u'=' + k;
    case 11:
        return group + u' ' + k;
    case 12:
        return plain + u' ' + k;
    case 13:
        return group + u'-' + k;
    case 15:
        return plain + u'-' + k + u'=';
    case 16:
        return plain + u',' + k;
    case 17:
        return plain + u',' + k + u'=';
    case 18:
        return plain + u',' + k + u" ="_s;
    case 14:
    default:
        return plain + u'-' + k;
    }
}
