#pragma once

#include <optional>

#include <QString>
#include <QStringView>
#include <QVariant>

#include "platform/daynumber.h"

// Display pictures: the small formatting language that list columns, report
// fields, entry fields and the string formatter share. A picture is parsed once
// and then formats values for display and reads typed text back (deformat).
//
// Letters may be written in either case and a leading "@" is optional
// ("@n-14.2", "N-22.2B" and "n-22.2b" are all number pictures).
//
// Numbers   n [-] [0|_] width [.|_] [.d | `d] [-] [~text~] [b]
//   "-" before the width: a leading minus; "-" after the decimals: a trailing one.
//   Negative values always show their sign (a leading one unless the trailing
//   form is asked for): a display never turns -5 into 5.
//   Fill "0": leading zeros; "_": leading blanks and no digit grouping. Without a
//   fill the integer part is grouped by threes: with "," when the decimals follow
//   a point, with "." when they follow a grave accent (decimal comma). A grouping
//   character right after the width sets it explicitly ("." or "_" for a blank).
//   The width is that of the number itself (sign, digits, grouping, decimals);
//   the "~text~" is written after it. A number whose grouped form does not fit is
//   written without grouping; one that does not fit at all fills the width with
//   "#". "b": an empty text when the value (as rounded for display) is 0.
//   "n-22.2" 1234.56 -> "            1,234.56"; "n04b" 7 -> "0007"; "n4" 2026 -> "2026";
//   "n_8.2~ %~" 20 -> "   20.00 %"; "n_16`2" 1234567.89 -> "      1234567,89".
// Scientific  e width [.d] [b]: "1.2346e+03" right-aligned in the width.
// Dates     d [0] style [separator] [b], style 1..18; the date is a day number.
//   1 m/dd/yy   2 m/dd/yyyy   3 "Ммм d,yyyy"   4 "Месяца d, yyyy"   5 d/mm/yy
//   6 d/mm/yyyy 7 "d Ммм yy"  8 "d Ммм yyyy"   9 yy/mm/dd  10 yyyy/mm/dd
//   11 yymmdd   12 yyyymmdd   13 m/yy   14 m/yyyy   15 yy/mm   16 yyyy/mm
//   17 the short date form (dd.mm.yyyy)   18 the long date form ("5 марта 2026 г.")
//   A "0" before the style writes the leading day or month with two digits
//   ("d06." 05.03.2026, "d6." 5.03.2026). Separator "." "-" "'" "," "/" or "_"
//   for a blank; "/" when none is given. Day 0 with "b" is empty; a day number
//   below 0 or past 31.12.9999 gives an empty text.
// Times     t [0] style [separator] [b], style 1..8; hundredths after midnight.
//   1 h:mm  2 hmm  3 h:mmAM  4 h:mm:ss  5 hmmss  6 h:mm:ssAM
//   7 the short time form (hh:mm)  8 the long time form (hh:mm:ss).
//   "0" writes the hours with two digits; separator as for dates, ":" by default.
// Texts     s width: the text cut or padded with blanks to the width.
// Patterns  p pattern p [b]: "#" a digit, "<" a digit shown as a blank while
//   only zeros stand before it, other characters as written. A number's digits
//   fill the positions from the right; a text's characters (a code) fill them
//   from the left, positions past its end stay blank. Too many digits fill the
//   pattern with "#". "b": empty for 0 or an empty text.
//   "@P### # ## ##### ## #### ###PB" writes a 20-digit budget code in groups.
//
// Values are given by kind: an integer (formatInt) is a whole or scaled number,
// a day number for date pictures and hundredths for time pictures. A text given
// to a number, date or time picture is read as a number first and formatted
// as such; a text that does not read so is returned as it is. An invalid picture
// writes the value as plain text.
//
// Deformat reads typed text back: numbers with blanks or grouping, a decimal
// point or comma and a minus in front or behind; dates in the picture's order
// with any separators (5.03.2026, 05.03.26) or as bare digits (05032026, 050326);
// times as h:mm[:ss] or hhmm[ss]. An empty text reads as 0; text that does not
// read gives no value. Two-digit years 00..79 are 2000..2079, 80..99 1980..1999.
class Picture
{
public:
    enum class Kind { Invalid, Number, Scientific, Date, Time, Text, Pattern };
    enum class Fill { None, Zeros, Blanks };

    Picture() = default;
    static Picture parse(QStringView text);

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind != Kind::Invalid; }
    // The picture as it was written.
    const QString &text() const { return m_text; }
    // Numbers, scientific and texts: the width; patterns: the pattern's length.
    int width() const { return m_width; }
    int decimals() const { return m_decimals; }
    // Date style 1..18 or time style 1..8.
    int style() const { return m_style; }
    bool blankWhenZero() const { return m_blankWhenZero; }
    // Patterns: the pattern between the two letters "p" ("### # ##").
    const QString &pattern() const { return m_pattern; }

    QString format(const QVariant &value) const;
    // value / 10^scale for number pictures (kopecks are formatInt(k, 2)); a day
    // number for date pictures; hundredths for time pictures.
    QString formatInt(qint64 value, int scale = 0) const;
    QString formatReal(double value) const;
    QString formatText(const QString &text) const;
    QString formatDate(DayNumber day) const { return formatInt(day); }
    QString formatTime(TimeOfDay time) const { return formatInt(time); }

    // The value scaled by 10^scale (rounded half away from zero) for numbers,
    // the day number for dates, hundredths for times, the digits for patterns.
    std::optional<qint64> deformatInt(QStringView text, int scale = 0) const;
    std::optional<double> deformatReal(QStringView text) const;
    std::optional<DayNumber> deformatDate(QStringView text) const;
    std::optional<TimeOfDay> deformatTime(QStringView text) const;
    // Texts: the text cut to the width; patterns: the digits typed; any other
    // picture: the text without surrounding blanks.
    QString deformatText(QStringView text) const;

private:
    // A number as decimal digits: the integer part without leading zeros
    // (empty for 0) and the fraction.
    struct Digits
    {
        bool negative = false;
        QString whole;
        QString fraction;
    };

    bool parseNumber(QStringView body);
    bool parseDateTime(QStringView body);
    bool parseText(QStringView body);
    bool parsePattern(QStringView body);
    bool parseScientific(QStringView body);

    static Digits digitsOf(qint64 value, int scale);
    static std::optional<Digits> digitsOfReal(double value);
    static Digits rounded(Digits digits, int decimals);
    static std::optional<qint64> toScaled(const Digits &digits, int scale);
    static QString plainText(const Digits &digits);
    std::optional<Digits> readNumber(QStringView text) const;

    QString formatDigits(const Digits &digits) const;
    QString formatDay(qint64 day) const;
    QString formatHundredths(qint64 time) const;
    QString formatPatternDigits(const QString &digits) const;
    QString formatScientific(double value) const;
    QString overflow() const;

    Kind m_kind = Kind::Invalid;
    QString m_text;
    int m_width = 0;
    int m_decimals = 0;
    int m_style = 0;
    bool m_leadingZero = false;
    QChar m_separator;
    Fill m_fill = Fill::None;
    QChar m_grouping;
    bool m_decimalComma = false;
    bool m_trailingSign = false;
    QString m_suffix;
    QString m_pattern;
    // How many digit positions ("#" or "<") the pattern has.
    qsizetype m_positions = 0;
    bool m_blankWhenZero = false;
};
