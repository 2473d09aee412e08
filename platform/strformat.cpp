/*
 * Builds a text from a format string and a list of variants, in the manner of printf but with its
 * own letters. StrFormat walks the format once, takes the next argument for each argument letter,
 * reads an optional picture after it and hands both to convert, which picks the conversion.
 * Arguments that do not fit a numeric letter count as 0 instead of failing. DebugPrint sends the
 * same result to a logging category whose debug output is off by default.
 */
#include "platform/strformat.h"

#include <cerrno>
#include <cmath>

#include <QByteArray>

#include "platform/cp1251.h"
#include "platform/picture.h"

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcDebugPrint, "mervo.debugprint", QtInfoMsg)

namespace {

constexpr int MaxArguments = 20;
// Length limit of a picture, its opening @ included.
constexpr int MaxPicture = 20;
const QString ArgumentLetters = u"cCsSzZbBiIxXfedtuUvw"_s;
// Letters that obey a picture. After any other argument letter the picture's text is copied to the
// output behind the value.
const QString PictureLetters = u"szSZiIfedt"_s;

QString withoutTrailingBlanks(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return text.left(n);
}

QString textOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// The bytes a conversion works on: a byte array as it is, a text in CP1251.
QByteArray bytesOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray) {
        QByteArray b = v.toByteArray();
        while (b.endsWith(' '))
            b.chop(1);
        return b;
    }
    const QString text = withoutTrailingBlanks(v.toString());
    // Text that CP1251 cannot hold goes out as UTF-8 instead, so the bytes behind %u and %v depend
    // on the content: Ж alone is the single byte C6.
    if (Result<QByteArray> encoded = Cp1251::encode(text))
        return encoded.value();
    return text.toUtf8();
}

qint64 wholeOf(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return 0;
    // Clamped before the cast, because converting a double outside the qint64 range is undefined;
    // 9.2e18 lies just under that limit. Inside it the fraction is cut towards zero: -2.7 gives
    // -2.
    if (d >= 9.2e18 || d <= -9.2e18)
        return d > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return qint64(std::trunc(d));
}

// Works on the low 32 bits and pads to whole bytes: 255 gives ff, 256 gives 0100, 65536 gives
// 010000. A negative value takes the full eight digits, -1 being ffffffff.
QString hexOf(qint64 value, bool upper)
{
    const qint32 v = qint32(quint32(quint64(value) & 0xffffffffu));
    int digits = 8;
    if (v >= 0 && v <= 0xff)
        digits = 2;
    else if (v > 0xff && v <= 0xffff)
        digits = 4;
    else if (v > 0xffff && v <= 0xffffff)
        digits = 6;
    QString s = QString::number(quint32(v), 16).rightJustified(digits, u'0');
    return upper ? s.toUpper() : s;
}

QString urlEncoded(const QByteArray &bytes, bool plusForBlank)
{
    static const char Hex[] = "0123456789ABCDEF";
    QString out;
    for (const char ch : bytes) {
        // Unsigned, as a negative char would index before the start of Hex.
        const uchar c = uchar(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '~' || c == '.'
            || c == '_' || c == '-') {
            out += QChar(c);
        } else if (c == ' ' && plusForBlank) {
            out += u'+';
        } else {
            out += u'%';
            out += QChar(Hex[c >> 4]);
            out += QChar(Hex[c & 15]);
        }
    }
    return out;
}

// Accepts the standard alphabet and variants of its last two characters. Anything else, =
// included, counts as 0, so bad input is decoded rather than refused.
int base64Value(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+' || u == '-' || u == '.')
        return 62;
    if (u == '/' || u == '_' || u == ',')
        return 63;
    return 0;
}

QString base64Decoded(const QString &input)
{
    const QString in = withoutTrailingBlanks(input);
    const qsizetype n = in.size();
    // A last group that is short or padded is decoded apart, so TWE= and TWE give the same result:
    // T and W (19, 22) make byte 77, W and E (22, 4) make byte 97, together Ma.
    const bool incompleteLast = n % 4 != 0 || (n > 0 && in.back() == u'=');
    qsizetype complete = n / 4;
    if (incompleteLast && n % 4 == 0)
        --complete;
    QByteArray out;
    for (qsizetype g = 0; g < complete; ++g) {
        const qsizetype i = g * 4;
        const int a = base64Value(in[i]), b = base64Value(in[i + 1]), c = base64Value(in[i + 2]),
                  d = base64Value(in[i + 3]);
        out += char((a << 2) | (b >> 4));
        out += char(((b & 15) << 4) | (c >> 2));
        out += char(((c & 3) << 6) | d);
    }
    if (incompleteLast) {
        const qsizetype i = complete * 4;
        const qsizetype left = n - i;
        const int a = left > 0 ? base64Value(in[i]) : 0;
        const int b = left > 1 ? base64Value(in[i + 1]) : 0;
        out += char((a << 2) | (b >> 4));
        if (left > 2 && in[i + 2] != u'=') {
            const int c = base64Value(in[i + 2]);
            out += char(((b & 15) << 4) | (c >> 2));
        }
    }
    while (out.endsWith(' '))
        out.chop(1);
    // Text of the program is CP1251; bytes outside it are read one by one.
    if (Result<QString> text = Cp1251::decode(out))
        return withoutTrailingBlanks(text.value());
    return withoutTrailingBlanks(QString::fromLatin1(out));
}

QString plainReal(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    QString s = QString::number(v, 'f', 10);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A tiny negative such as -1e-11 rounds to -0.0000000000 and would otherwise show as -0.
    if (s == u"-0"_s)
        s = u"0"_s;
    return s;
}

double realOf(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QString convert(QChar letter, const QVariant &a, const std::optional<Picture> &picture)
{
    switch (letter.unicode()) {
    case 'c':
        return textOf(a).left(1);
    case 'C':
        return textOf(a).left(1).toUpper();
    case 's':
    case 'S': {
        // Trailing blanks are dropped for s and S, while z and Z keep them.
        const QString t = withoutTrailingBlanks(textOf(a));
        const QString out = picture ? picture->format(a.typeId() == QMetaType::QString ? QVariant(t) : a) : t;
        return letter == u'S' ? u'\'' + out + u'\'' : out;
    }
    case 'z':
    case 'Z': {
        const QString out = picture ? picture->format(a) : textOf(a);
        return letter == u'Z' ? u'\'' + out + u'\'' : out;
    }
    case 'b':
        return wholeOf(a) != 0 ? u"true"_s : u"false"_s;
    case 'B':
        return wholeOf(a) != 0 ? u"TRUE"_s : u"FALSE"_s;
    case 'i':
    case 'I': {
        const qint64 w = wholeOf(a);
        const QString out = picture ? picture->formatInt(w) : QString::number(w);
        // The plus goes in front of the finished text, picture padding included; zero gets none.
        return letter == u'I' && w >= 1 ? u'+' + out : out;
    }
    case 'x':
        return hexOf(wholeOf(a), false);
    case 'X':
        return hexOf(wholeOf(a), true);
    case 'f':
        return picture ? picture->formatReal(realOf(a)) : plainReal(realOf(a));
    case 'e':
        // The letters e, d and t have a picture of their own for when the format gives none.
        return (picture ? *picture : Picture::parse(u"@e15.4")).formatReal(realOf(a));
    case 'd':
        return (picture ? *picture : Picture::parse(u"@d17")).formatInt(wholeOf(a));
    case 't':
        return (picture ? *picture : Picture::parse(u"@t7")).formatInt(wholeOf(a));
    case 'u':
        return urlEncoded(bytesOf(a), false);
    case 'U':
        return urlEncoded(bytesOf(a), true);
    case 'v':
        return QString::fromLatin1(bytesOf(a).toBase64());
    case 'w':
        return base64Decoded(textOf(a));
    default:
        return {};
    }
}

} // namespace

QString StrFormat(const QString &format, const QVariantList &args)
{
    qsizetype count = 0;
    // The first invalid variant ends the list, so valid arguments behind it are not used.
    while (count < args.size() && count < MaxArguments && args.at(count).isValid())
        ++count;
    qsizetype next = 0;
    QString out;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = format.at(i);
        if (ch != u'%') {
            out += ch;
            continue;
        }
        if (i + 1 >= n)
            break;
        const QChar letter = format.at(++i);
        if (!ArgumentLetters.contains(letter)) {
            // Letters that take no argument: %| breaks the line, %m gives the system's text for
            // errno as it stands at this moment, and any other character stands for itself, so %%
            // gives one percent sign.
            if (letter == u'|')
                out += u"\r\n"_s;
            else if (letter == u'm' || letter == u'M')
                out += qt_error_string(errno);
            else
                out += letter;
            continue;
        }
        if (next >= count) {
            // With the arguments used up, the rest of the format is copied unformatted from the
            // letter on: a%s b%s with the one argument X gives aX bs.
            out += QStringView(format).mid(i);
            break;
        }
        const QVariant &a = args.at(next++);
        // A picture: "@" right after the letter and a closing "@" with at
        // least two characters between.
        std::optional<Picture> picture;
        QString pictureText;
        if (i + 1 < n && format.at(i + 1) == u'@') {
            const qsizetype open = i + 1;
            const qsizetype close = format.indexOf(u'@', open + 2);
            // A shorter pair such as @5@ is no picture and stays in the output as plain text.
            if (close > 0 && close - open - 1 >= 2) {
                pictureText = format.mid(open, close - open + 1);
                // Picture::parse gets the opening @ but not the closing one: %i@d6@ passes @d6.
                if (PictureLetters.contains(letter))
                    picture = Picture::parse(format.mid(open, close - open).left(MaxPicture));
                i = close;
            }
        }
        out += convert(letter, a, picture);
        if (!picture)
            out += pictureText;
    }
    return out;
}

void DebugPrint(const QString &format, const QVariantList &args)
{
    // Checked first so that a disabled category costs no formatting.
    if (!lcDebugPrint().isDebugEnabled())
        return;
    qCDebug(lcDebugPrint).noquote() << withoutTrailingBlanks(StrFormat(format, args));
}
