/*
 * Turns a page into bytes and back. Writing builds the payload first, then a header that holds its
 * length and checksum; reading checks the header against the bytes before readPayload() looks at a
 * single item. prepare() gives each stream the same settings, and writePayload() and readPayload()
 * have to name the same fields in the same order, since nothing in the payload marks them. The
 * reader reports trouble as a text, which decode() wraps into an error, while pageWritten()
 * rewords errors of the file writer.
 */
#include "platform/pagefile.h"

#include <cmath>

#include <QBuffer>
#include <QDataStream>
#include <QFile>

#include "platform/wholefile.h"

namespace PageFile {

namespace {

constexpr char Magic[4] = {'M', 'V', 'P', 'G'};
constexpr int HeaderSize = 4 + 2 + 2 + 4 + 2;

// These numbers are stored in the files, so a kind has to keep its value. 0 is no kind: a kind
// byte that can't be read comes out as 0 and is refused.
enum ItemKind : quint8 { KindText = 1, KindLine = 2, KindBox = 3, KindImage = 4 };

enum TextFlags : quint8 { TextClip = 1, TextWrap = 2 };
enum FontFlags : quint8 { FontBold = 1, FontItalic = 2, FontUnderline = 4 };

// Smallest encoded size of a font and of an item: bounds the counts read
// from a damaged file before anything is allocated for them.
constexpr qint64 MinFontBytes = 4 + 8 + 1;
// An image with no data is the smallest item: kind byte, four doubles and a 4-byte length, 37
// bytes in all. A line takes 46, a box or an empty text run 50. The font minimum above is a 4-byte
// string length, a double and the flags, 13 bytes.
constexpr qint64 MinItemBytes = 1 + 32 + 4;

// Runtime error codes: 36 a damaged data file, 2 not found, 5 no access;
// message 26 "Файл повреждён", 29 cannot be opened, 12 cannot be created.
Error damaged(const QString &fileName, const QString &why)
{
    return Error(36, 26, QStringLiteral("Повреждён файл страницы отчёта %1: %2").arg(fileName, why))
        .arg(QStringLiteral("File"), fileName)
        .arg(QStringLiteral("FileError"), why);
}

void writeRect(QDataStream &out, const QRectF &r)
{
    out << r.x() << r.y() << r.width() << r.height();
}

bool readRect(QDataStream &in, QRectF &r)
{
    double x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    r = QRectF(x, y, w, h);
    // Past the end of the data the reads give 0, which is finite, so truncation isn't noticed here
    // but by the stream status in readPayload(). This catches NaN and infinity.
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h);
}

bool readPoint(QDataStream &in, QPointF &p)
{
    double x = 0, y = 0;
    in >> x >> y;
    p = QPointF(x, y);
    return std::isfinite(x) && std::isfinite(y);
}

quint8 fontFlags(const ReportFont &f)
{
    return quint8((f.bold ? FontBold : 0) | (f.italic ? FontItalic : 0) | (f.underline ? FontUnderline : 0));
}

// Finds or appends a font and returns its number. `last` remembers the previous hit and is tried
// first, which saves the search when neighbouring runs share a font; runs in fonts A, A, B, A get
// 0, 0, 1, 0.
quint32 fontIndex(QList<ReportFont> &fonts, const ReportFont &font, qsizetype &last)
{
    if (last >= 0 && fonts[last] == font)
        return quint32(last);
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == font) {
            last = i;
            return quint32(i);
        }
    }
    fonts.append(font);
    last = fonts.size() - 1;
    return quint32(last);
}

void writePayload(QDataStream &out, const ReportPage &page)
{
    // The font table comes first so that every text run refers to its font
    // by number: a page holds a few fonts and hundreds of runs.
    QList<ReportFont> fonts;
    // One number per text run, in item order. The item loop below takes them with `run++`, so both
    // loops must visit the same items and pick text runs by the same test.
    QList<quint32> runFonts;
    qsizetype last = -1;
    for (const PageItem &item : page.items())
        if (const auto *run = std::get_if<TextRun>(&item))
            runFonts.append(fontIndex(fonts, run->font, last));

    out << page.paperSize().width() << page.paperSize().height() << quint8(page.orientation());
    out << quint32(fonts.size());
    for (const ReportFont &f : fonts)
        out << f.family << f.pointSize << fontFlags(f);

    out << quint32(page.items().size());
    qsizetype run = 0;
    for (const PageItem &item : page.items()) {
        if (const auto *t = std::get_if<TextRun>(&item)) {
            out << quint8(KindText) << runFonts[run++] << t->text << quint32(t->color);
            writeRect(out, t->box);
            out << quint32(t->alignment.toInt())
                << quint8((t->clip ? TextClip : 0) | (t->wordWrap ? TextWrap : 0));
        } else if (const auto *l = std::get_if<LineItem>(&item)) {
            out << quint8(KindLine) << l->from.x() << l->from.y() << l->to.x() << l->to.y() << l->width
                << quint32(l->color) << quint8(l->style);
        } else if (const auto *b = std::get_if<BoxItem>(&item)) {
            out << quint8(KindBox);
            writeRect(out, b->rect);
            out << b->borderWidth << quint32(b->borderColor) << quint32(b->fillColor) << quint8(b->shape);
        } else if (const auto *i = std::get_if<ImageItem>(&item)) {
            out << quint8(KindImage);
            writeRect(out, i->rect);
            out << i->png;
        }
    }
}

// Reads the payload; an empty text on success, else what is wrong.
QString readPayload(QDataStream &in, qint64 size, ReportPage &page)
{
    double w = 0, h = 0;
    quint8 orientation = 0;
    in >> w >> h >> orientation;
    // A truncated size reads as 0 and is refused here without asking for the status; a missing
    // orientation byte also reads as 0 and is caught by the status check after the font count.
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0 || orientation > 1)
        return QStringLiteral("неверный размер страницы");
    page = ReportPage(QSizeF(w, h), PageOrientation(orientation));

    quint32 fontCount = 0;
    in >> fontCount;
    // Widened to 64 bits because a count near 2^32 times 13 would wrap in 32. A payload of 100
    // bytes admits at most 7 fonts (91 bytes), which bounds the reserve() below.
    if (in.status() != QDataStream::Ok || qint64(fontCount) * MinFontBytes > size)
        return QStringLiteral("неверная таблица шрифтов");
    QList<ReportFont> fonts;
    fonts.reserve(fontCount);
    for (quint32 i = 0; i < fontCount; ++i) {
        ReportFont f;
        quint8 flags = 0;
        in >> f.family >> f.pointSize >> flags;
        if (in.status() != QDataStream::Ok || !std::isfinite(f.pointSize) || flags > 7)
            return QStringLiteral("неверная таблица шрифтов");
        f.bold = flags & FontBold;
        f.italic = flags & FontItalic;
        f.underline = flags & FontUnderline;
        fonts.append(std::move(f));
    }

    quint32 itemCount = 0;
    in >> itemCount;
    // For a payload of 1000 bytes, 27 items pass (999 bytes) and 28 do not.
    if (in.status() != QDataStream::Ok || qint64(itemCount) * MinItemBytes > size)
        return QStringLiteral("неверное число элементов");
    page.reserve(itemCount);
    const QString badItem = QStringLiteral("неверный элемент страницы");
    for (quint32 n = 0; n < itemCount; ++n) {
        quint8 kind = 0;
        in >> kind;
        switch (kind) {
        case KindText: {
            TextRun t;
            quint32 font = 0, color = 0, alignment = 0;
            quint8 flags = 0;
            in >> font >> t.text >> color;
            const bool rectOk = readRect(in, t.box);
            in >> alignment >> flags;
            // The font number is checked before it indexes the table; with an empty table every
            // text run is refused. Flags go up to 3, clip and wrap together.
            if (!rectOk || font >= quint32(fonts.size()) || flags > 3
                || (alignment & ~quint32(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)) != 0)
                return badItem;
            t.font = fonts[font];
            t.color = color;
            t.alignment = Qt::Alignment::fromInt(int(alignment));
            t.clip = flags & TextClip;
            t.wordWrap = flags & TextWrap;
            page.addText(std::move(t));
            break;
        }
        case KindLine: {
            LineItem l;
            quint32 color = 0;
            quint8 style = 0;
            const bool fromOk = readPoint(in, l.from);
            const bool toOk = readPoint(in, l.to);
            in >> l.width >> color >> style;
            if (!fromOk || !toOk || !std::isfinite(l.width) || style > quint8(LineStyle::DashDotDot))
                return badItem;
            l.color = color;
            l.style = LineStyle(style);
            page.addLine(l);
            break;
        }
        case KindBox: {
            BoxItem b;
            quint32 border = 0, fill = 0;
            quint8 shape = 0;
            const bool rectOk = readRect(in, b.rect);
            in >> b.borderWidth >> border >> fill >> shape;
            if (!rectOk || !std::isfinite(b.borderWidth) || shape > quint8(BoxShape::Ellipse))
                return badItem;
            b.borderColor = border;
            b.fillColor = fill;
            b.shape = BoxShape(shape);
            page.addBox(b);
            break;
        }
        case KindImage: {
            ImageItem i;
            const bool rectOk = readRect(in, i.rect);
            in >> i.png;
            if (!rectOk)
                return badItem;
            page.addImage(std::move(i));
            break;
        }
        default:
            return badItem;
        }
        // An item cut short may have been added by now, filled up with zeros or empty values;
        // decode() drops the whole page on any text returned from here.
        if (in.status() != QDataStream::Ok)
            return QStringLiteral("файл обрезан");
    }
    if (in.status() != QDataStream::Ok)
        return QStringLiteral("файл обрезан");
    // The item count must use up the payload exactly; bytes left over mean that count and content
    // disagree.
    if (!in.atEnd())
        return QStringLiteral("лишние данные в конце файла");
    return {};
}

// Fixed settings, whatever Qt the program runs with: the encoding of Qt types can depend on the
// stream version, and the size minimums above count 8 bytes for each floating-point number.
void prepare(QDataStream &s)
{
    s.setVersion(QDataStream::Qt_6_4);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

} // namespace

QByteArray encode(const ReportPage &page)
{
    QByteArray payload;
    {
        QBuffer buffer(&payload);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        prepare(out);
        writePayload(out, page);
    }
    QByteArray bytes;
    bytes.reserve(HeaderSize + payload.size());
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        prepare(out);
        // Raw, as operator<< for a C string would put a length in front of the magic.
        out.writeRawData(Magic, sizeof Magic);
        out << Version << quint16(0) << quint32(payload.size()) << quint16(qChecksum(payload, Qt::ChecksumIso3309));
    }
    // Appended only once the buffer and stream are gone, since the array must not change behind an
    // open QBuffer.
    bytes.append(payload);
    return bytes;
}

Result<ReportPage> decode(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.size() < HeaderSize || !bytes.startsWith(QByteArrayView(Magic, sizeof Magic)))
        return damaged(fileName, QStringLiteral("это не файл страницы"));
    QDataStream header(bytes.first(HeaderSize));
    prepare(header);
    header.skipRawData(sizeof Magic);
    quint16 version = 0, reserved = 0, crc = 0;
    quint32 length = 0;
    header >> version >> reserved >> length >> crc;
    // Tested before length and checksum, so a newer file is reported as newer instead of damaged,
    // whatever its later fields hold.
    if (version > Version) {
        return Error(47, 0, QStringLiteral("Файл страницы %1 записан более новой версией программы").arg(fileName))
            .arg(QStringLiteral("File"), fileName);
    }
    if (version == 0)
        return damaged(fileName, QStringLiteral("неверная версия"));
    // Exact in both directions: a header that says 100 needs a file of 114 bytes.
    if (qint64(length) != bytes.size() - HeaderSize)
        return damaged(fileName, QStringLiteral("неверная длина"));
    const QByteArrayView payload = QByteArrayView(bytes).sliced(HeaderSize);
    if (qChecksum(payload, Qt::ChecksumIso3309) != crc)
        return damaged(fileName, QStringLiteral("неверная контрольная сумма"));

    // Wraps the bytes without copying them, which works because `bytes` outlives the stream.
    const QByteArray data = QByteArray::fromRawData(payload.data(), payload.size());
    QDataStream in(data);
    prepare(in);
    ReportPage page;
    const QString why = readPayload(in, data.size(), page);
    if (!why.isEmpty())
        return damaged(fileName, why);
    return page;
}

// The error of a writer, worded for a page file.
Result<void> pageWritten(Result<void> written, const QString &fileName)
{
    if (!written) {
        Error e = written.error();
        // Only the text is replaced; the code and arguments of the writer's error go on to the
        // caller.
        e.text = QStringLiteral("Ошибка создания файла страницы %1: %2")
                     .arg(fileName, e.argValue(QStringLiteral("ErrorText")));
        return e;
    }
    return {};
}

Result<void> save(const ReportPage &page, const QString &fileName)
{
    return pageWritten(WholeFile::write(fileName, encode(page)), fileName);
}

Result<void> saveScratch(const ReportPage &page, const QString &fileName)
{
    return pageWritten(WholeFile::writeScratch(fileName, encode(page)), fileName);
}

Result<ReportPage> load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = file.exists() ? 5 : 2;
        return Error(code, 29, QStringLiteral("Файл страницы %1 не может быть открыт: %2").arg(fileName, file.errorString()))
            .arg(QStringLiteral("File"), fileName)
            .arg(QStringLiteral("ErrorText"), file.errorString());
    }
    // An empty file opens without error and fails in decode(), being shorter than a header.
    return decode(file.readAll(), fileName);
}

} // namespace PageFile
