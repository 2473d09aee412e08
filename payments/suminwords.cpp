/*
 * Spells an amount by splitting the roubles into groups of three digits and writing them from the
 * highest down, each followed by its scale word in the matching case form. Roubles are treated as
 * the lowest group, so their noun is chosen the same way as thousands or millions. SumInWords()
 * checks the range first, then adds the kopecks and the point, fixes the first letter and cuts the
 * length last.
 */
#include "suminwords.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The limit keeps the roubles within twelve digits, which is what the digit array and the four
// entries of kGroups can hold.
constexpr qint64 kLimit = 999'999'999'999LL * 100; // kopecks
constexpr int kMaxText = 255;

// The values index Group::endings, so both must keep the same order.
enum Form { One, TwoToFour, FiveAndMore };

const char16_t *const kUnits[] = {u"один", u"два", u"три", u"четыре", u"пять",
                                  u"шесть", u"семь", u"восемь", u"девять"};
const char16_t *const kUnitsFeminine[] = {u"одна", u"две", u"три", u"четыре", u"пять",
                                          u"шесть", u"семь", u"восемь", u"девять"};
const char16_t *const kTens[] = {u"десять", u"двадцать", u"тридцать", u"сорок", u"пятьдесят",
                                 u"шестьдесят", u"семьдесят", u"восемьдесят", u"девяносто"};
const char16_t *const kHundreds[] = {u"сто", u"двести", u"триста", u"четыреста", u"пятьсот",
                                     u"шестьсот", u"семьсот", u"восемьсот", u"девятьсот"};
// Indexed by the units digit less one: 11 is entry 0. Ten itself is in kTens.
const char16_t *const kTeens[] = {u"одиннадцать", u"двенадцать", u"тринадцать",
                                  u"четырнадцать", u"пятнадцать", u"шестнадцать",
                                  u"семнадцать", u"восемнадцать", u"девятнадцать"};

struct Group
{
    const char16_t *stem;
    std::array<const char16_t *, 3> endings; // One, TwoToFour, FiveAndMore
};

// Groups of three digits from the units up.
const Group kGroups[] = {
    {u"рубл", {u"ь", u"я", u"ей"}},
    {u"тысяч", {u"а", u"и", u""}},
    {u"миллион", {u"", u"а", u"ов"}},
    {u"миллиард", {u"", u"а", u"ов"}},
};

Form formOfUnit(int digit)
{
    if (digit == 1)
        return One;
    if (digit >= 2 && digit <= 4)
        return TwoToFour;
    return FiveAndMore;
}

QString kopeckEnding(int k)
{
    // The numbers 11 to 14 take "копеек" despite their last digit: 21 gives "копейка", 11 gives
    // "копеек", and 0 also gives "копеек".
    const int last = k % 10;
    const bool teen = k % 100 >= 11 && k % 100 <= 14;
    if (!teen && last == 1)
        return u"йка"_s;
    if (!teen && last >= 2 && last <= 4)
        return u"йки"_s;
    return u"ек"_s;
}

QString roublesInWords(qint64 roubles)
{
    // Digits from the units up: digits[0] is the units of the roubles.
    std::array<int, 12> digits{};
    int count = 0;
    for (qint64 r = roubles; r > 0 && count < int(digits.size()); r /= 10)
        digits[count++] = int(r % 10);

    QString text;
    bool higherGroup = false;
    // Rounded up, so five digits make two groups; the missing leading digit reads as 0 from the
    // zero-filled array.
    const int groups = (count + 2) / 3;
    // For 21 012 the upper group gives "двадцать одна тысяча". The lower one has tens 1 and units
    // 2, so it gives "двенадцать рублей".
    for (int g = groups - 1; g >= 0; --g) {
        bool any = false;
        // The last word written decides the form: 20 keeps FiveAndMore, while 21 ends on the units
        // digit and becomes One.
        Form form = FiveAndMore;
        for (int place = 2; place >= 0; --place) {
            const int d = digits[g * 3 + place];
            if (d == 0)
                continue;
            any = true;
            if (place == 2) {
                text += u' ' + QString::fromUtf16(kHundreds[d - 1]);
                form = FiveAndMore;
            } else if (place == 1) {
                const int units = digits[g * 3];
                if (d == 1 && units != 0) {
                    text += u' ' + QString::fromUtf16(kTeens[units - 1]);
                    form = FiveAndMore;
                    break; // the units digit is part of the teen
                }
                text += u' ' + QString::fromUtf16(kTens[d - 1]);
                form = FiveAndMore;
            } else {
                // Thousands are feminine: одна тысяча, две тысячи.
                text += u' ' + QString::fromUtf16(g == 1 ? kUnitsFeminine[d - 1] : kUnits[d - 1]);
                form = formOfUnit(d);
            }
        }
        // An empty group is left out with its scale word, so 1 000 005 has no thousands. The
        // rouble noun is the exception: 1 000 000 still needs "рублей", which the other branch
        // adds.
        if (any) {
            text += u' ' + QString::fromUtf16(kGroups[g].stem)
                    + QString::fromUtf16(kGroups[g].endings[form]);
            if (g > 0)
                higherGroup = true;
        } else if (g == 0 && higherGroup) {
            text += u" рублей"_s;
        }
    }
    return text;
}

} // namespace

QString SumInWords(qint64 amount, quint8 notZeroPrint, quint8 endPoint, int maxLength)
{
    if (amount <= 0 || amount >= kLimit)
        return QString();

    const qint64 roubles = amount / 100;
    const int kopecks = int(amount % 100);

    // An amount below one rouble has no digits to spell: 50 kopecks give "Ноль рублей 50 копеек."
    QString text = roubles < 1 ? u"Ноль рублей"_s : roublesInWords(roubles);
    if (!(notZeroPrint != 0 && kopecks == 0))
        text += u' ' + QString::number(kopecks).rightJustified(2, u'0') + u" копе"_s
                + kopeckEnding(kopecks);
    if (endPoint != 1)
        text += u'.';

    // roublesInWords() puts a blank before each word, so the leading one must go before the first
    // letter can be capitalised.
    qsizetype begin = 0;
    while (begin < text.size() && text[begin] == u' ')
        ++begin;
    text.remove(0, begin);
    if (!text.isEmpty() && text[0] >= u'а' && text[0] <= u'я')
        text[0] = text[0].toUpper();
    // A negative maxLength gives an empty text, and one above 255 is lowered to 255. The cut comes
    // last, so it can remove the closing point or part of a word.
    return text.left(qBound(0, maxLength, kMaxText));
}
