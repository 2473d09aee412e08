/*
 * Holds the fixed table of archive formats and the setting that remembers the user's choice among
 * them. Callers list the formats with all(), look one up by its stored number with byValue(), and
 * use remembered() and remember() to carry that number between sessions. A number not in the table
 * gives nullopt, for which the two message texts are meant.
 */
#include "output/archiveformats.h"

#include "core/reportexporters.h"
#include "output/reportarchive.h"
#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace ArchiveFormats {

namespace {

Setting<int> formatSetting()
{
    return Setting<int>{u"_FormatRArchive2_"_s, 9};
}

constexpr int BuiltinPdf = 9;

} // namespace

const QList<Format> &all()
{
    namespace K = ReportArchive::Kind;
    const QString printer = QString::fromLatin1(ExporterName::ExportViaPrinter);
    const QString word = QString::fromLatin1(ExporterName::ExportViaWord);
    const QString writer = QString::fromLatin1(ExporterName::ExportViaWriter);
    // The export code counts separately within each exporter: 2 is XPS for the printer but PDF for
    // Word and Writer, so it means something only together with the exporter name.
    static const QList<Format> formats = {
        {BuiltinPdf, u" &1. PDF"_s, {}, 0, K::Pdf, 0},
        {7, u" &2. PDF"_s, printer, 1, K::Pdf, 1},
        {8, u" &3. XPS"_s, printer, 2, K::Xps, 1},
        {2, u" &4. PDF"_s, word, 2, K::Pdf, 2},
        {1, u" &5. DOCX"_s, word, 1, K::Doc, 2},
        {3, u" &6. XPS"_s, word, 3, K::Xps, 2},
        {5, u" &7. PDF"_s, writer, 2, K::Pdf, 3},
        {4, u" &8. DOC"_s, writer, 1, K::Doc, 3},
        {6, u" &9. ODT"_s, writer, 3, K::Odt, 3},
    };
    return formats;
}

std::optional<Format> byValue(int value)
{
    for (const Format &f : all())
        if (f.value == value)
            return f;
    return std::nullopt;
}

const QList<QString> &groupCaptions()
{
    // No office suite or printer driver runs here: the program writes every
    // file itself (LibreOffice only converts the Word 97 DOC).
    static const QList<QString> captions = {u"Встроенный"_s, u"Как принтер"_s, u"Формат Word"_s,
                                            u"Формат Writer"_s};
    return captions;
}

int remembered()
{
    const int value = formatSetting().value();
    // The check is made on reading, since remember() stores its argument as given: a stored 0 or
    // 12 comes back as 9.
    return value >= 1 && value <= 9 ? value : BuiltinPdf;
}

void remember(int value)
{
    formatSetting().setValue(value);
}

QString unknownFormatMessage()
{
    return u"Неизвестный формат отчёта для архива !"_s;
}

QString unknownFormatCaption()
{
    return u"У нас проблема !"_s;
}

} // namespace ArchiveFormats
