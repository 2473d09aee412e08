/*
 * Writes report pages into a PDF and then appends an update that replaces its document
 * information. All the public calls end in writePages, which pulls pages from a source one at a
 * time and draws them with a single PageRenderer. The bytes pass through TailDevice into a
 * WholeFile, which counts them and keeps the end for infoUpdate to read. The order matters: the
 * painter must be ended before the trailer exists, and the file is committed only after the update
 * is written.
 */
#include "platform/pdfwriter.h"

#include <optional>

#include <QDateTime>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include "platform/pagefile.h"
#include "platform/pagerenderer.h"
#include "platform/wholefile.h"

namespace {

// Passes the PDF on to the file and keeps its end, where the trailer is:
// the document information is completed by an update appended after it.
class TailDevice final : public QIODevice
{
public:
    // The target is not owned and must stay open for as long as the PDF is being written.
    explicit TailDevice(WholeFile *target) : m_target(target) {}

    bool isSequential() const override { return true; }
    QByteArray tail() const { return m_tail; }
    qint64 written() const { return m_written; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // The failure is remembered here so that writePages can ask for it once the drawing is
        // over.
        if (!m_target->write(QByteArrayView(data, size))) {
            m_failed = true;
            return -1;
        }
        // Everything before the update passes through here, so this count is also the file offset
        // where the update will start.
        m_written += size;
        m_tail.append(data, size);
        // Trimming waits until the tail exceeds 8192 bytes and then cuts it to 4096, which spares
        // moving the bytes on every small write.
        if (m_tail.size() > TailKeep * 2)
            m_tail.remove(0, m_tail.size() - TailKeep);
        return size;
    }

private:
    static constexpr qsizetype TailKeep = 4096;
    WholeFile *m_target;
    QByteArray m_tail;
    qint64 m_written = 0;
    bool m_failed = false;
};

QPageLayout layoutOf(const ReportPage &page)
{
    // FuzzyMatch lets a size within a small tolerance count as the standard one. With zero margins
    // the drawing area starts at the corner of the sheet, where the page's millimetres start too.
    const QPageSize size(page.paperSize(), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, page.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// A PDF text string: UTF-16BE with its byte order mark, in hexadecimal.
QByteArray pdfText(const QString &text)
{
    QByteArray bytes("<FEFF");
    // Adding 0x10000 and dropping the first digit keeps leading zeros: "A" is 0x41, gives "10041"
    // and then "0041". A character outside the basic plane comes as two QChars and so as its
    // surrogate pair.
    for (QChar c : text)
        bytes += QByteArray::number(c.unicode() + 0x10000, 16).mid(1).toUpper();
    bytes += '>';
    return bytes;
}

Error writeError(const QString &fileName, const QString &why)
{
    return WholeFile::failure(fileName, why);
}

// The writer of Qt sets only the title and the creator. The whole
// information dictionary is written again as an incremental update, which
// every reader applies over the original.
std::optional<QByteArray> infoUpdate(const TailDevice &pdf, const PdfDocumentInfo &info)
{
    const QByteArray tail = pdf.tail();
    // The search runs from the end, so the word inside earlier data in the tail is not taken for
    // the trailer.
    const qsizetype trailerAt = tail.lastIndexOf("trailer");
    if (trailerAt < 0)
        return std::nullopt;
    const QString trailer = QString::fromLatin1(tail.mid(trailerAt));
    const auto number = [&](const QString &pattern) -> qint64 {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(trailer);
        // A missing field gives -1, which the check below rejects together with zero.
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    };
    const qint64 size = number(QStringLiteral("/Size\\s+(\\d+)"));
    const qint64 root = number(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R"));
    const qint64 infoObject = number(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
    const qint64 previous = number(QStringLiteral("startxref\\s+(\\d+)"));
    if (size <= 0 || root <= 0 || infoObject <= 0 || previous <= 0)
        return std::nullopt;

    // The information object keeps its number, so this newer copy takes the place of the first one
    // as a whole. An empty field left out here is therefore absent from the document, even if the
    // first copy had it.
    QByteArray object = QByteArray::number(infoObject) + " 0 obj\n<<\n";
    const auto entry = [&](const char *key, const QString &value, int limit) {
        if (!value.isEmpty())
            object += QByteArray("/") + key + ' ' + pdfText(value.left(limit)) + '\n';
    };
    entry("Title", info.title, 50);
    entry("Author", info.author, 200);
    entry("Subject", info.subject, 200);
    entry("Keywords", info.keywords, 200);
    entry("Creator", info.creator, 50);
    entry("Producer", info.producer, 50);
    object += "/CreationDate (D:"
              + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
              + "Z)\n>>\nendobj\n";

    // Offsets count from the start of the file, so the update must directly follow the PDF. After
    // 10000 bytes of PDF an object of 300 bytes sits at 10000 and the table at 10300.
    const qint64 objectAt = pdf.written();
    const qint64 xrefAt = objectAt + object.size();
    QByteArray update = object;
    update += "xref\n0 1\n0000000000 65535 f \n";
    update += QByteArray::number(infoObject) + " 1\n";
    // A table entry is exactly 20 bytes, including the space before the line break; offset 10000
    // is written as "0000010000".
    update += QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    // /Prev points to the first table, through which the other objects are still found. /Size
    // stays the same because no new object number is used.
    update += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " + QByteArray::number(root)
              + " 0 R\n/Info " + QByteArray::number(infoObject) + " 0 R\n/Prev " + QByteArray::number(previous)
              + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return update;
}

} // namespace

Result<void> PdfWriter::write(const QString &fileName, const QList<ReportPage> &pages, const Options &options)
{
    // The source refers to the caller's list, which is enough because writePages is done with it
    // when it returns.
    return writePages(fileName, int(pages.size()),
                      [&pages](int index) -> Result<ReportPage> { return pages.at(index); }, options);
}

Result<void> PdfWriter::write(const QString &fileName, const QList<ReportPage> &pages)
{
    return write(fileName, pages, Options{});
}

Result<void> PdfWriter::writeFiles(const QString &fileName, const QStringList &pageFiles, const Options &options)
{
    // Each file is loaded only when its page is due, so a page that cannot be loaded ends the
    // write at that point with the error of the load.
    return writePages(fileName, int(pageFiles.size()),
                      [&pageFiles](int index) { return PageFile::load(pageFiles.at(index)); }, options);
}

Result<void> PdfWriter::writeFiles(const QString &fileName, const QStringList &pageFiles)
{
    return writeFiles(fileName, pageFiles, Options{});
}

Result<void> PdfWriter::writePages(const QString &fileName, int pageCount, const PageSource &source,
                                   const Options &options)
{
    if (pageCount <= 0)
        return Error(NoPages, 0, QStringLiteral("Нет страниц для записи в %1").arg(fileName));
    const auto cancelled = [&] { return options.cancel && options.cancel->load(); };
    if (cancelled())
        return Error(Cancelled, 0, QStringLiteral("Запись %1 отменена").arg(fileName));

    // Pages are read (and page files decoded) as they are drawn: decoding
    // takes a small part of the drawing, while a worker started for each
    // page had to be scheduled first, which on a busy machine cost more
    // than it saved.
    Result<ReportPage> first = source(0);
    if (!first)
        return first.error();

    // The first page is already in hand, so a source that fails at once ends the call before a
    // file is opened.
    WholeFile file(fileName);
    if (auto opened = file.open(); !opened)
        return opened.error();
    TailDevice pdf(&file);
    pdf.open(QIODevice::WriteOnly);

    // Errors inside the page loop are held here instead of returned, so that the painter is ended
    // before the file is cancelled.
    std::optional<Error> failure;
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(options.resolution);
        writer.setTitle(options.info.title.left(50));
        writer.setCreator(options.info.creator.left(50));
        // The layout has to be set before the painter begins, as that starts the first page; for
        // later pages it is set before newPage() for the same reason.
        writer.setPageLayout(layoutOf(*first));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancel();
            return writeError(fileName, QStringLiteral("PDF не создаётся"));
        }
        PageRenderer renderer;
        renderer.draw(painter, *first);
        if (options.progress)
            options.progress(1, pageCount);
        for (int i = 1; i < pageCount; ++i) {
            if (cancelled()) {
                failure = Error(Cancelled, 0, QStringLiteral("Запись %1 отменена").arg(fileName));
                break;
            }
            const Result<ReportPage> page = source(i);
            if (!page) {
                failure = page.error();
                break;
            }
            writer.setPageLayout(layoutOf(*page));
            if (!writer.newPage()) {
                failure = writeError(fileName, QStringLiteral("PDF не создаётся"));
                break;
            }
            renderer.draw(painter, *page);
            // The last call reports all pages done before the update is written and the file
            // committed, so it does not yet mean success.
            if (options.progress)
                options.progress(i + 1, pageCount);
        }
        // Ending the painter makes QPdfWriter write the cross-reference table and the trailer that
        // infoUpdate looks for.
        painter.end();
    }
    if (failure) {
        file.cancel();
        return *failure;
    }
    if (pdf.failed())
        return file.error();
    // Without a readable trailer no update can be built, and the whole file is given up rather
    // than kept with incomplete information.
    const std::optional<QByteArray> update = infoUpdate(pdf, options.info);
    if (!update) {
        file.cancel();
        return writeError(fileName, QStringLiteral("PDF не создаётся"));
    }
    // The update goes straight to the file, past TailDevice, whose count has already served for
    // the offsets.
    if (!file.write(*update))
        return file.error();
    return file.commit();
}
