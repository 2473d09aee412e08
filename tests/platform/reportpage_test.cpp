/*
 * Checks that a ReportPage survives encoding, saving and loading unchanged, that damaged input and
 * a full disk end in an error, and that pages turn into the expected lines of text. samplePage()
 * supplies the content for the round trip and the failure cases, and withCrc() renews the checksum
 * after deliberate damage so that decoding gets as far as the content. The text tests place their
 * runs with runAt(), which counts in character columns and lines. Page files reach the text export
 * through a PageFolder, which keeps their names in page order.
 */
#include "platform/reportpage.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/pagefile.h"
#include "platform/pagefolder.h"
#include "platform/textexport.h"
#include "tests/support/fullfilesystem.h"

namespace {

// Positions in the text tests are multiples of these two, so an expected line can be counted out
// in characters instead of millimetres.
constexpr double C = TextExport::ColumnMm;
constexpr double L = TextExport::LineMm;

// A page with every kind of item and every option away from its default.
ReportPage samplePage()
{
    // The size is given upright and Landscape swaps it: size() returns 279.4 by 215.9, which
    // RoundTripIsExact checks.
    ReportPage page(QSizeF(215.9, 279.4), PageOrientation::Landscape);
    TextRun title;
    title.text = u"Платёжное поручение № 17\nвторая строка"_qs;
    title.font = ReportFont{QStringLiteral("Arial"), 11.5, true, false, true};
    title.color = 0xff102030;
    title.box = QRectF(10.1, 20.2, 120.3, 0.1);
    title.alignment = Qt::AlignRight | Qt::AlignVCenter;
    title.clip = true;
    page.addText(title);
    // Neither 1/3 nor 2/7 has an exact binary or short decimal form, so a format that rounded to
    // float or to a few digits would fail the comparison.
    page.addText(u"Сумма"_qs, ReportFont{QStringLiteral("Times New Roman"), 8, false, true, false},
                 QRectF(1.0 / 3.0, 2.0 / 7.0, 0, 0));
    TextRun wrapped;
    wrapped.text = QStringLiteral("a b c");
    wrapped.font = ReportFont{QStringLiteral("Tahoma"), 9};
    wrapped.wordWrap = true;
    // A negative and a very small coordinate must come back as they are, neither clamped to the
    // page nor rounded to zero.
    wrapped.box = QRectF(-5, 1e-9, 30, 40);
    page.addText(wrapped);
    // A run without text still counts as an item; the damage test relies on this when it searches
    // for a count of 8. It shares the title's font, so four runs use three different fonts.
    page.addText(QString(), title.font, QRectF());
    page.addLine(QPointF(0, 0), QPointF(210, 0.5), 0.35, 0x80ff0000, LineStyle::DashDotDot);
    page.addBox(BoxItem{QRectF(5, 6, 7, 8), 0, 0x00000000, 0xffc0c0c0, BoxShape::Ellipse});
    // The length 20 takes in the literal's 19 characters and its closing NUL, so image data has to
    // be stored by length and not as a C string.
    page.addImage(ImageItem{QRectF(1, 2, 3, 4), QByteArray("\x89PNG\r\n\x1a\n not really", 20)});
    page.addImage(ImageItem{QRectF(1, 2, 3, 4), QByteArray()});
    return page;
}

QByteArray withCrc(QByteArray bytes)
{
    // The checksum covers everything after the first 14 bytes and is stored low byte first at
    // offsets 12 and 13: 0x1234 becomes 0x34, 0x12. Damage has to be done before this call, or the
    // stored value no longer matches.
    const quint16 crc = qChecksum(QByteArrayView(bytes).sliced(14), Qt::ChecksumIso3309);
    bytes[12] = char(crc & 0xff);
    bytes[13] = char(crc >> 8);
    return bytes;
}

TEST(PageFile, RoundTripIsExact)
{
    // Besides the full page there are two without items: a default one, and one that is wider than
    // high while its orientation keeps the default.
    const QList<ReportPage> pages = {samplePage(), ReportPage(), ReportPage(QSizeF(100, 50))};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const QByteArray bytes = PageFile::encode(pages[i]);
        const Result<ReportPage> decoded = PageFile::decode(bytes);
        // This has to be an ASSERT: the next lines dereference the result, which holds no page
        // after an error.
        ASSERT_TRUE(decoded.ok()) << decoded.error().text.toStdString();
        EXPECT_EQ(*decoded, pages[i]);
        // Bit for bit: the doubles and every flag survive.
        EXPECT_EQ(PageFile::encode(*decoded), bytes);

        const QString name = dir.filePath(QStringLiteral("p%1.mvp").arg(i));
        ASSERT_TRUE(PageFile::save(pages[i], name).ok());
        // A finished save must not leave its temporary neighbour behind.
        EXPECT_FALSE(QFile::exists(name + QStringLiteral(".part")));
        const Result<ReportPage> loaded = PageFile::load(name);
        ASSERT_TRUE(loaded.ok());
        EXPECT_EQ(PageFile::encode(*loaded), bytes);
    }
    const ReportPage page = samplePage();
    // These checks name the expected values outright, so they would still notice a field that both
    // the comparison and the encoding passed over.
    EXPECT_EQ(page.size(), QSizeF(279.4, 215.9));
    const Result<ReportPage> again = PageFile::decode(PageFile::encode(page));
    ASSERT_TRUE(again.ok());
    const auto &first = std::get<TextRun>(again->items().first());
    EXPECT_EQ(first.text, u"Платёжное поручение № 17\nвторая строка"_qs);
    EXPECT_EQ(first.alignment, Qt::AlignRight | Qt::AlignVCenter);
}

TEST(PageFile, SavingReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("page.mvp"));
    ASSERT_TRUE(PageFile::save(samplePage(), name).ok());
    // The first save wrote eight items and this one writes none, so a count of 0 can only come
    // from the second page.
    ASSERT_TRUE(PageFile::save(ReportPage(), name).ok());
    EXPECT_EQ(PageFile::load(name)->itemCount(), 0);
}

TEST(PageFile, FullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("page.mvp"));
    ASSERT_TRUE(PageFile::save(ReportPage(), name).ok());
    // The bytes are taken before any failing save, as the reference that each round must find
    // untouched.
    const QByteArray old = fileBytes(name);
    const qint64 size = PageFile::encode(samplePage()).size();
    // The space runs out at the first byte, halfway, and one byte before the end. The last case
    // catches a save that ignores the failure of its final write.
    for (qint64 room : {qint64(0), size / 2, size - 1}) {
        SCOPED_TRACE(room);
        // Declared outside the block so that the result outlives FullFileSystem; the checks below
        // then read the folder under normal conditions.
        Result<void> r;
        {
            FullFileSystem full(room);
            ASSERT_TRUE(full.active());
            r = PageFile::save(samplePage(), name);
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().messageNo, 12);
        EXPECT_EQ(r.error().argValue(QStringLiteral("File")), name);
        EXPECT_TRUE(r.error().text.startsWith(QStringLiteral("Ошибка создания файла страницы")));
        EXPECT_EQ(fileBytes(name), old);
        // The old page is the only entry left, so the failed save has also removed whatever it had
        // begun to write.
        EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("page.mvp")});
    }
}

TEST(PageFile, DamagedFilesGiveAnError)
{
    const QByteArray good = PageFile::encode(samplePage());

    // Every truncation, from nothing to one byte short.
    for (qsizetype n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        // The name passed here is used only for the message: decode() works on bytes, yet its
        // error must carry the file the caller names.
        const Result<ReportPage> r = PageFile::decode(good.first(n), QStringLiteral("x.mvp"));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().messageNo, 26);
        EXPECT_EQ(r.error().argValue(QStringLiteral("File")), QStringLiteral("x.mvp"));
    }

    QByteArray flipped = good;
    // Flips a single bit in the middle and leaves the checksum alone. A CRC changes with any
    // single flipped bit, so this damage cannot go unnoticed.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x10);
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray longer = good + QByteArray(1, '\0');
    // Damage behind a correct checksum: the content itself is checked.
    QByteArray badKind = good;
    // Finds the item count, 8 as four bytes with the lowest first, followed by kind 1 of the first
    // item; adding 4 lands on the kind byte. If samplePage() gains or loses an item, the pattern
    // must change with it. Without a match indexOf() gives -1 and kindAt becomes 3, which the next
    // line rejects.
    const qsizetype kindAt = good.indexOf(QByteArray("\x08\x00\x00\x00\x01", 5)) + 4;  // 8 items, first a text
    ASSERT_GT(kindAt, 14);
    badKind[kindAt] = char(9);
    QByteArray hugeCount = good;
    // This is the highest byte of the count, so 8 becomes 0x7f000008, over two thousand million
    // items. Decoding must refuse it by the bytes at hand instead of reserving room for that many.
    hugeCount[kindAt - 1] = char(0x7f);
    QByteArray badFont = good;
    // Number 64 lies far beyond the table, as the sample page uses only three fonts.
    badFont[kindAt + 1] = char(0x40);  // the first run's font number

    struct Case { const char *name; QByteArray bytes; };
    // The cases that pass through withCrc() have a matching checksum, so only a check of the
    // content can refuse them. Without it they would fail for the same reason as the flipped bit
    // and prove nothing more.
    const Case cases[] = {
        {"bit flipped", flipped},
        {"not a page file", wrongMagic},
        {"extra byte", longer},
        {"unknown item kind", withCrc(badKind)},
        {"item count beyond the file", withCrc(hugeCount)},
        {"font number beyond the table", withCrc(badFont)},
        {"text", QByteArray("just some text, long enough to pass the header")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<ReportPage> r = PageFile::decode(c.bytes);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, 36);
        EXPECT_EQ(r.error().messageNo, 26);
    }

    QByteArray newer = good;
    // Byte 4 holds the version and lies before the checksummed part, so no withCrc() is needed. A
    // newer file gets code 47, apart from the 36 for damage, so that a caller can tell the two
    // cases from each other.
    newer[4] = char(PageFile::Version + 1);
    const Result<ReportPage> refused = PageFile::decode(newer);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, 47);

    const Result<ReportPage> missing = PageFile::load(QStringLiteral("no-such-page.mvp"));
    ASSERT_FALSE(missing.ok());
    // A file that is not there has its own code and message number, distinct from those of a
    // damaged one.
    EXPECT_EQ(missing.error().code, 2);
    EXPECT_EQ(missing.error().messageNo, 29);
}

TEST(PageFolder, KeepsThePageListAndDeletesItsFiles)
{
    PageFolder folder;
    ASSERT_TRUE(folder.isValid());
    for (int i = 0; i < 3; ++i) {
        ReportPage page;
        // Each page carries its own index as text, so the loop below also proves that the names
        // are kept in the order of adding.
        page.addText(QString::number(i), ReportFont{}, QRectF(0, 0, 10, 5));
        ASSERT_TRUE(folder.add(page).ok());
    }
    ASSERT_EQ(folder.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const Result<ReportPage> page = PageFile::load(folder.fileNames().at(i));
        ASSERT_TRUE(page.ok());
        EXPECT_EQ(std::get<TextRun>(page->items().first()).text, QString::number(i));
    }
    // The name has to be copied before clear(), which empties the list it comes from.
    const QString first = folder.fileNames().first();
    folder.clear();
    EXPECT_EQ(folder.count(), 0);
    EXPECT_FALSE(QFile::exists(first));
}

// A text run top-left aligned in a 10-pt font whose top is at `row` lines.
TextRun runAt(const QString &text, int col, int row, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop,
              double width = 0)
{
    TextRun run;
    run.text = text;
    run.font = ReportFont{QStringLiteral("Arial"), 10};
    // With the default width of 0 the box is only a starting point, which is enough for
    // left-aligned text. Right-aligned and centred runs need a width, since their place is worked
    // out from the box.
    run.box = QRectF(col * C, row * L, width, 0);
    run.alignment = alignment;
    return run;
}

TEST(TextExport, PlacesRunsOnTheGrid)
{
    struct Case {
        const char *name;
        QList<TextRun> runs;
        QStringList lines;
    };
    const QString blank;
    // Worked places: six characters ending at column 4 + 6 = 10 start at column 4; two characters
    // centred in ten columns start at (10 - 2) / 2 = 4. The twelve-letter word from column 0
    // covers column 5, so the next run moves to column 13, leaving one blank between them.
    const Case cases[] = {
        {"two runs in their columns and lines",
         {runAt(u"Сумма"_qs, 30, 4), runAt(u"Итого"_qs, 10, 2)},
         {blank, blank, QString(10, u' ') + u"Итого"_qs, blank, QString(30, u' ') + u"Сумма"_qs}},
        {"drawing order does not matter on one line",
         {runAt(QStringLiteral("B"), 5, 0), runAt(QStringLiteral("A"), 1, 0)},
         {QStringLiteral(" A   B")}},
        {"right aligned ends at the box's right edge",
         {runAt(QStringLiteral("123,45"), 4, 0, Qt::AlignRight | Qt::AlignTop, 6 * C)},
         {QStringLiteral("    123,45")}},
        {"centred",
         {runAt(QStringLiteral("ab"), 0, 0, Qt::AlignHCenter | Qt::AlignTop, 10 * C)},
         {QStringLiteral("    ab")}},
        {"a run running into the next moves behind it",
         {runAt(QStringLiteral("Наименование"), 0, 0), runAt(QStringLiteral("ИНН"), 5, 0)},
         {u"Наименование ИНН"_qs}},
        {"the same text drawn twice in place is written once",
         {runAt(QStringLiteral("Bold"), 2, 1), runAt(QStringLiteral("Bold"), 2, 1)},
         {blank, QStringLiteral("  Bold")}},
        {"line breaks go down",
         {runAt(QStringLiteral("one\ntwo"), 1, 0)},
         {QStringLiteral(" one"), QStringLiteral(" two")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportPage page;
        for (const TextRun &run : c.runs)
            page.addText(run);
        EXPECT_EQ(TextExport::pageLines(page), c.lines);
    }
}

TEST(TextExport, WrapsAtTheBoxAndBottomAligns)
{
    ReportPage page;
    // "alpha beta" takes 10 of the 11 columns and "gamma" no longer fits beside it. The two
    // resulting lines sit at the bottom of a box three lines high, so the first line stays blank.
    TextRun run = runAt(QStringLiteral("alpha beta gamma"), 0, 0, Qt::AlignLeft | Qt::AlignBottom, 11 * C);
    run.box.setHeight(3 * L);
    run.wordWrap = true;
    page.addText(run);
    EXPECT_EQ(TextExport::pageLines(page),
              (QStringList{QString(), QStringLiteral("alpha beta"), QStringLiteral("gamma")}));
}

TEST(TextExport, RulesAndShadesGiveWayToText)
{
    ReportPage page;
    page.addBox(BoxItem{QRectF(0, 0, 6 * C, 3 * L), 0.2, 0xff000000, 0xff000000});
    page.addLine(QPointF(0, 4.5 * L), QPointF(4 * C, 4.5 * L));
    page.addLine(QPointF(8.5 * C, 0), QPointF(8.5 * C, 2 * L));
    // A box with a fill and no frame covers just its own area, two cells on one line, and its grey
    // gives a lighter shade character than the black fill.
    page.addBox(BoxItem{QRectF(10 * C, 0, 2 * C, L), 0, 0, 0xffa0a0a0});
    page.addText(runAt(QStringLiteral("X"), 2, 1));
    EXPECT_EQ(TextExport::pageLines(page), (QStringList{
        u"/-----\\ | ▒▒"_qs,
        u"|█X███| |"_qs,
        u"|█████| |"_qs,
        u"\\-----/"_qs,
        QStringLiteral("-----"),
    }));
}

TEST(TextExport, PagesAreSeparatedByFormFeedAndWrittenAsUtf8)
{
    ReportPage first, second, empty;
    first.addText(runAt(u"Первая"_qs, 0, 0));
    second.addText(runAt(QStringLiteral("Second"), 0, 1));
    const QString text = TextExport::toText({first, empty, second});
    EXPECT_EQ(text, u"Первая\n\f\f\nSecond\n"_qs);

    QTemporaryDir dir;
    PageFolder folder;
    ASSERT_TRUE(folder.add(first).ok());
    ASSERT_TRUE(folder.add(empty).ok());
    ASSERT_TRUE(folder.add(second).ok());
    const QString name = dir.filePath(QStringLiteral("report.txt"));
    ASSERT_TRUE(TextExport::writeFiles(name, folder.fileNames()).ok());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text.toUtf8());
    file.close();

    // A damaged page file fails the export and leaves no file behind.
    QFile damaged(folder.fileNames().at(1));
    // The broken page is the second of three, so the export meets it after a good one. Four bytes
    // cannot even fill the 14 that come before the checksummed part.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("MVPG");
    damaged.close();
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    EXPECT_FALSE(TextExport::writeFiles(other, folder.fileNames()).ok());
    EXPECT_FALSE(QFile::exists(other));
}

} // namespace
