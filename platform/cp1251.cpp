#include "cp1251.h"

#include <array>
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

QString codePointAt(QStringView text, qsizetype pos)
{
    if (pos >= text.size())
        return {};
    const qsizetype n = text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate() ? 2 : 1;
    return text.mid(pos, n).toString();
}

constexpr qsizetype kAllFit = -1;
constexpr qsizetype kNoConverter = -2;

// The code page as a table from UTF-16 code units to bytes, learnt once from
// the converter itself (each of the 256 bytes decoded), so that encoding is
// one pass over the text. Code units the code page cannot hold map to -1.
struct EncodeTable
{
    bool opened = false;
    std::array<qint16, 0x10000> byteOf{};
};

const EncodeTable &encodeTable()
{
    static const EncodeTable table = [] {
        EncodeTable t;
        t.byteOf.fill(-1);
        for (int b = 0; b < 0x100; ++b) {
            const char byte = char(b);
            const Conversion c = convert("UTF-8", "CP1251", QByteArrayView(&byte, 1));
            if (!c.opened)
                return t;
            if (c.failedAt >= 0)
                continue;
            const QString ch = QString::fromUtf8(c.output);
            if (ch.size() == 1)
                t.byteOf[ch.at(0).unicode()] = qint16(b);
        }
        t.opened = true;
        return t;
    }();
    return table;
}

// The position of the first character CP1251 cannot hold, kAllFit or
// kNoConverter. A lone surrogate is no character at all and is refused; a
// pair is outside the code page.
qsizetype firstRefused(QStringView text, QByteArray *encoded)
{
    const EncodeTable &table = encodeTable();
    if (!table.opened)
        return kNoConverter;
    if (encoded)
        encoded->resize(text.size());
    char *out = encoded ? encoded->data() : nullptr;
    const char16_t *in = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qint16 b = table.byteOf[in[i]];
        if (b < 0)
            return i;
        if (out)
            out[i] = char(b);
    }
    return kAllFit;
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
