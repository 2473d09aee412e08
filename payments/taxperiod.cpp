/*
 * Translates between the text of a tax period indicator and the numbers a dialog edits. Reading
 * lays one source over another: the document date fills every field, a well-formed indicator
 * overwrites the year and the one field its code uses, and a last pass forces each field into
 * range. Building goes the other way and picks the middle number by kind. Both directions share
 * one code table, whose order gives the kind numbers.
 */
#include "taxperiod.h"

#include <optional>

#include <QDate>

namespace {

const char16_t *const kCodes[] = {u"Д1", u"Д2", u"Д3", u"МС", u"КВ", u"ПЛ", u"ГД"};

// All digits and at least one of them.
std::optional<int> number(QStringView text)
{
    // Without this test an empty text would pass the loop and count as 0.
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Overflow isn't checked; the callers pass at most four characters, so 9999 is the largest
        // value.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

int quarterOf(int month)
{
    // Month 8 gives 7 / 3 + 1 = 3.
    return (month - 1) / 3 + 1;
}

} // namespace

TaxPeriodValues readTaxPeriod(DayNumber documentDate, QStringView indicator, DayNumber workDate)
{
    TaxPeriodValues v;
    const QDate date = DayNumbers::toDate(documentDate);
    // An invalid date leaves 0 here, which the range checks below replace.
    v.YEAR = date.isValid() ? date.year() : 0;
    v.MONTH = date.isValid() ? date.month() : 0;
    v.KV = v.MONTH >= 1 ? quarterOf(v.MONTH) : 1;
    v.PG = v.MONTH >= 7 ? 2 : 1;
    v.PERIOD = 1;

    qsizetype length = indicator.size();
    while (length > 0 && indicator[length - 1] == u' ')
        --length;
    const QStringView text = indicator.left(length);
    // The length test keeps text[5] in bounds. The year may still be missing, and then the
    // document's year stays.
    if (text.size() >= 6 && text[2] == u'.' && text[5] == u'.') {
        const int periodNumber = number(text.mid(3, 2)).value_or(0);
        if (const std::optional<int> year = number(text.mid(6, 4)))
            v.YEAR = *year;
        const QStringView code = text.left(2);
        // An unknown code leaves kind 0: only the year is taken from the indicator.
        int kind = 0;
        for (int i = 0; i < 7; ++i) {
            if (code == QStringView(kCodes[i]))
                kind = i + 1;
        }
        if (kind >= 1 && kind <= 4) {
            v.PERIOD = kind;
            v.MONTH = periodNumber;
        } else if (kind == 5) {
            v.PERIOD = 5;
            v.KV = periodNumber;
        } else if (kind == 6) {
            v.PERIOD = 6;
            v.PG = periodNumber;
        } else if (kind == 7) {
            v.PERIOD = 7;
        }
    }

    const QDate work = DayNumbers::toDate(workDate);
    if (v.YEAR < 2000 || v.YEAR > 2070)
        v.YEAR = work.isValid() ? work.year() : 0;
    if (v.MONTH < 1 || v.MONTH > 12)
        v.MONTH = work.isValid() ? work.month() : 1;
    if (v.KV < 1 || v.KV > 4)
        v.KV = 1;
    if (v.PG < 1 || v.PG > 2)
        v.PG = 1;
    if (v.PERIOD < 1 || v.PERIOD > 7)
        v.PERIOD = 1;
    return v;
}

QString buildTaxPeriod(const TaxPeriodValues &values)
{
    // Keeps the index into kCodes within 0..6.
    const int kind = values.PERIOD >= 1 && values.PERIOD <= 6 ? values.PERIOD : 7;
    int periodNumber = 0;
    if (kind <= 4)
        periodNumber = values.MONTH;
    else if (kind == 5)
        periodNumber = values.KV;
    else if (kind == 6)
        periodNumber = values.PG;
    // Kind 4, month 3 and year 2024 give "МС.03.2024".
    return QString::fromUtf16(kCodes[kind - 1]) + u'.'
           + QString::number(periodNumber).rightJustified(2, u'0') + u'.'
           + QString::number(values.YEAR).rightJustified(4, u'0');
}
