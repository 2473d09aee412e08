#include "cp1251.h"

#include <cerrno>

#include <iconv.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// One conversion with a descriptor of its own, so threads never share one.
// On a refused byte `failedAt` receives its offset in the input.
struct Conversion
{
    QByteArray output;
    qsizetype failedAt = -1;
    bool opened = true;
};

Conversion convert(const char *to, const char *from, QByteArrayView input)
{
    Conversion result;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        result.opened = false;
        result.failedAt = 0;
        return result;
    }
    // UTF-8 to CP1251 never grows; CP1251 to UTF-8 at most triples.
    result.output.resize(input.size() * 3 + 4);
    char *in = const_cast<char *>(input.data());
    size_t inLeft = static_cast<size_t>(input.size());
    char *out = result.output.data();
    size_t outLeft = static_cast<size_t>(result.output.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            // EILSEQ: a character the target cannot hold; EINVAL: a cut sequence.
            // E2BIG cannot happen with the room given above.
            result.failedAt = in - input.data();
            break;
        }
    }
    if (result.failedAt < 0)
        iconv(cd, nullptr, nullptr, &out, &outLeft);
    iconv_close(cd);
    result.output.truncate(out - result.output.data());
    return result;
}

// Position in `text` of the character that begins at `utf8Offset` of its UTF-8 form.
qsizetype positionOfUtf8Offset(QStringView text, const QByteArray &utf8, qsizetype utf8Offset)
{
    qsizetype codePoints = 0;
    for (qsizetype i = 0; i < utf8Offset && i < utf8.size(); ++i) {
        if ((static_cast<uchar>(utf8[i]) & 0xC0) != 0x80)
            ++codePoints;
    }
    qsizetype pos = 0;
    for (; pos < text.size() && codePoints > 0; --codePoints) {
        if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
            pos += 2;
        else
            ++pos;
    }
    return pos;
}

QString codePointAt(QStringView text, qsizetype pos)
{
    if (pos >= text.size())
        return {};
    const qsizetype n = text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate() ? 2 : 1;
    return text.mid(pos, n).toString();
}

constexpr qsizetype kAllFit = -1;
constexpr qsizetype kNoConverter = -2;

// The position of the first character CP1251 cannot hold, kAllFit or kNoConverter.
qsizetype firstRefused(QStringView text, QByteArray *encoded)
{
    // A lone surrogate is no character at all; refuse it here rather than
    // trust whatever the UTF-8 encoder would put in its place.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return i;
    }
    const QByteArray utf8 = text.toUtf8();
    Conversion c = convert("CP1251", "UTF-8", utf8);
    if (!c.opened)
        return kNoConverter;
    if (c.failedAt < 0) {
        if (encoded)
            *encoded = std::move(c.output);
        return kAllFit;
    }
    return positionOfUtf8Offset(text, utf8, c.failedAt);
}

Error noConverter()
{
    return Error(0, 0, u"Преобразование в кодировку Windows-1251 недоступно"_s);
}

} // namespace

namespace Cp1251 {

Result<QByteArray> encode(QStringView text)
{
    QByteArray bytes;
    const qsizetype pos = firstRefused(text, &bytes);
    if (pos == kAllFit)
        return bytes;
    if (pos == kNoConverter)
        return noConverter();
    const QString ch = codePointAt(text, pos);
    Error error(0, 0, u"Символ «"_s + ch + u"» (позиция "_s + QString::number(pos + 1)
                          + u") нельзя записать в кодировке Windows-1251"_s);
    error.arg(u"Char"_s, ch).arg(u"Position"_s, QString::number(pos + 1));
    return error;
}

Result<QString> decode(QByteArrayView bytes)
{
    const Conversion c = convert("UTF-8", "CP1251", bytes);
    if (!c.opened)
        return noConverter();
    if (c.failedAt >= 0) {
        const QString byte = c.failedAt < bytes.size()
            ? QString::number(static_cast<uchar>(bytes[c.failedAt]), 16).toUpper().rightJustified(2, u'0')
            : QString();
        Error error(0, 0, u"Байт 0x"_s + byte + u" (позиция "_s + QString::number(c.failedAt + 1)
                              + u") не определён в кодировке Windows-1251"_s);
        error.arg(u"Position"_s, QString::number(c.failedAt + 1));
        return error;
    }
    return QString::fromUtf8(c.output);
}

QString firstNonCp1251(QStringView text)
{
    const qsizetype pos = firstRefused(text, nullptr);
    if (pos == kAllFit)
        return {};
    // Without a converter nothing can be written: name the first character.
    return codePointAt(text, pos == kNoConverter ? 0 : pos);
}

} // namespace Cp1251

bool canHoldCp1251(QStringView text)
{
    return firstRefused(text, nullptr) == kAllFit;
}
