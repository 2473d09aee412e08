/*
 * Writes the report as one RTF group: header opens it, pageBlock adds a picture for each page, and
 * footer closes it, so the three must be written in that order. write streams these pieces into a
 * WholeFile as the pictures are rendered, and ends with either cancel or commit once the file is
 * open. ExportRTF collects the orientation, the author and the time, and lets runFileExport call
 * write on the worker.
 */
#include "output/exportrtf.h"

#include "output/exportfilehelpers.h"
#include "output/fileexportjob.h"
#include "platform/cp1251.h"
#include "platform/pagepictures.h"
#include "platform/settings.h"
#include "platform/wholefile.h"

using namespace Qt::StringLiterals;

namespace RtfExport {

namespace {
constexpr char Eol[] = "\r\n";

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

QByteArray twoDigits(int n)
{
    // Pads on the left, so 7 becomes "07"; a longer number stays as it is.
    return QByteArray::number(n).rightJustified(2, '0');
}
} // namespace

int pageWidth(bool landscape)
{
    // 11880000 and 16830720 thousandths of a twip, rounded.
    return landscape ? 16831 : 11880;
}

int pageHeight(bool landscape)
{
    // Takes 900 twips off the sheet: 16831 - 900 = 15931 in portrait. The paper, the shape and the
    // picture's goal size all use this function and pageWidth, which keeps them equal.
    return (landscape ? 11880 : 16831) - 900;
}

QByteArray encodeText(const QString &text)
{
    // Goes through the text by UTF-16 units. The result is pure ASCII, whatever the text holds.
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            // These three are RTF syntax; an unescaped brace in an author's name would open or
            // close a group and upset the whole document.
            if (c == u'\\' || c == u'{' || c == u'}')
                out += '\\';
            // Control characters below 0x20, line breaks and tabs among them, are dropped.
            if (c.unicode() >= 0x20)
                out += char(c.unicode());
            continue;
        }
        // A high surrogate takes the next unit with it, so that the encoder sees the whole
        // character; at the very end of the text it stands alone.
        const qsizetype width = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, width);
        // One byte is what \'hh can hold: "Ф" is D4 in code page 1251 and becomes \'d4. Whatever
        // does not encode to a single byte goes the Unicode way.
        if (Result<QByteArray> byte = Cp1251::encode(one); byte && byte->size() == 1) {
            out += "\\'" + byte->toHex();
        } else {
            for (const QChar unit : one)
                out += "\\u" + number(qint16(unit.unicode())) + '?';
        }
        // Steps over the second unit of a pair, which is already written.
        i += width - 1;
    }
    return out;
}

QByteArray header(bool landscape, const QString &author, const QDateTime &created)
{
    const QDate d = created.date();
    const QTime t = created.time();
    const QByteArray title = encodeText(u"Форма"_s);
    QByteArray out;
    // The first brace stays open here; footer closes it after the last page.
    out += "{\\rtf1\\ansi\\ansicpg1251\\deff0"_ba + Eol;
    out += "{\\fonttbl{\\f0\\fcharset204 Arial;}}"_ba + Eol;
    out += "{\\colortbl \\red0\\green0\\blue0;}"_ba + Eol;
    out += "{\\info{\\title " + title + "}{\\author " + encodeText(author) + "}{\\creatim\\yr" + number(d.year()) +
           "\\mo" + twoDigits(d.month()) + "\\dy" + twoDigits(d.day()) + "\\hr" + twoDigits(t.hour()) + "\\min" +
           twoDigits(t.minute()) + "}{\\*\\windowcaption " + title + "}}" + Eol;
    out += "\\paperw" + number(pageWidth(landscape)) + "\\paperh" + number(pageHeight(landscape)) +
           "\\margl0\\margr0\\margt0\\margb0\\sectd\\psz256\\viewkind1\\viewscale100\\viewzk0" + Eol;
    return out;
}

QByteArray pageBlock(int index, int count, bool landscape, const QByteArray &png, QSize pixels)
{
    const QByteArray w = number(pageWidth(landscape));
    const QByteArray h = number(pageHeight(landscape));
    // Each picture is a shape at the top left corner of its own page, behind
    // the (empty) text: frames positioned down the document (\posy) spill
    // onto extra pages in the desktop's word processor.
    QByteArray out;
    // The shape spans the whole sheet, from 0,0 to the page's width and height, measured from the
    // page and not from margins or columns.
    out += "\\pard\\plain{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright" + w + "\\shpbottom" + h +
           "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz" +
           number(index) + Eol;
    out += "{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}{\\sp{\\sn fBehindDocument}{\\sv 1}}"_ba + Eol;
    // \picw and \pich give the picture's pixels, \picwgoal and \pichgoal the size in twips it is
    // stretched to, so the render's resolution does not change the size on paper.
    out += "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw" + number(pixels.width()) + "\\pich" +
           number(pixels.height()) + "\\picwgoal" + w + "\\pichgoal" + h + Eol;
    // Hexadecimal text takes two characters a byte, so a picture of 1 MB adds 2 MB to the
    // document.
    out += png.toHex();
    out += Eol;
    // Closes \pict, \sv, \sp, \shpinst and \shp, in this order; the count must match the groups
    // opened above.
    out += "}}}}}"_ba + Eol;
    // The last page gets no break, or an empty page would follow it: of three pages, indexes 0 and
    // 1 get one.
    if (index + 1 < count)
        out += "\\page"_ba + Eol;
    return out;
}

QByteArray footer()
{
    return "\\par }"_ba + Eol;
}

QString author()
{
    return Setting<QString>{u"RtfAuthor"_s, u"Tarvelo"_s, u"Publisher"_s, SettingKind::Config}.value();
}

Result<void> write(const QString &fileName, const QStringList &pageFiles, const Options &options)
{
    WholeFile file(fileName);
    if (Result<void> opened = file.open(); !opened)
        return opened;
    file.write(header(options.landscape, options.author, options.created));
    const int count = int(pageFiles.size());
    // Without pages the file is still made, from header and footer alone.
    if (count > 0) {
        PagePictures::Options render;
        render.progress = options.progress;
        render.cancel = options.cancel;
        const Result<void> pages =
            PagePictures::render(pageFiles, render, [&](int index, PagePictures::Picture &picture) -> Result<void> {
                // Each block is written as soon as its picture arrives, so the document is never
                // held in memory as a whole.
                if (!file.write(pageBlock(index, count, options.landscape, picture.png, picture.pixels)))
                    return file.error();
                return {};
            });
        if (!pages) {
            file.cancel();
            return pages;
        }
    }
    file.write(footer());
    return file.commit();
}

} // namespace RtfExport

void ExportRTF(const ExportRequest &request, ExportDone done)
{
    FileExportJob job;
    job.title = u"Экспорт в RTF"_s;
    job.fileName = ExportTempFolder() + TempFileName() + u".rtf"_s;
    job.pages = request.pages;
    job.openMode = OpenMode::Open;
    const bool landscape = request.landscape;
    // The setting and the clock are read here, before the job starts: the writer gets plain
    // copies, and the creation time is that of the request, not of the worker's turn.
    const QString author = RtfExport::author();
    const QDateTime created = QDateTime::currentDateTime();
    job.write = [landscape, author, created](const QString &fileName, const QStringList &pages,
                                            ExportProgress &progress) {
        RtfExport::Options options;
        options.landscape = landscape;
        options.author = author;
        options.created = created;
        options.progress = [&progress](int d, int t) { progress.setPages(d, t); };
        options.cancel = progress.cancelFlag();
        return RtfExport::write(fileName, pages, options);
    };
    runFileExport(request, std::move(job), std::move(done));
}
