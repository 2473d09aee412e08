#include "counterparties/clientsheetfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "counterparties/clientsheet.h"
#include "counterparties/clientworkbook.h"
#include "platform/filehelpers.h"
#include "platform/libreofficerunner.h"
#include "platform/zippackage.h"

using namespace Qt::Literals::StringLiterals;

namespace ClientSheetFile {

namespace {

// Columns A to O are 30 characters wide in both formats (about 5 cm).
Spreadsheet::OdsLayout odsLayout()
{
    Spreadsheet::OdsLayout layout;
    layout.columnWidthsMm = QList<double>(ClientSheet::LastTextColumn, 50.0);
    return layout;
}

constexpr char kXlsxFilter[] = "xlsx:Calc MS Excel 2007 XML";
// DBF in the program's code page, CP1251 (LibreOffice's encoding number 34).
constexpr char kDbfFilter[] = "dbf:dBase:34";
constexpr char kDbfInFilter[] = "dBase:34";

// LibreOffice marks no code page in the DBF files it writes (and many other
// programs do not either): such a file is read as CP1251; a file whose
// header names its code page is read by that.
QString dbfInFilter(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(32);
    return header.size() == 32 && header.at(29) == 0 ? QString::fromLatin1(kDbfInFilter) : QString();
}

// Which package a file really is, whatever its name says.
enum class Package { None, Xlsx, Ods };

Package packageOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.read(4) != QByteArray("PK\x03\x04"))
        return Package::None;
    file.close();
    ZipPackageReader zip;
    if (!zip.open(fileName))
        return Package::None;
    if (zip.contains(u"xl/workbook.xml"_s))
        return Package::Xlsx;
    if (zip.contains(u"content.xml"_s))
        return Package::Ods;
    return Package::None;
}

} // namespace

Format formatOf(const QString &fileName, Format fallback)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"xlsx"_s)
        return Format::Xlsx;
    if (suffix == u"ods"_s)
        return Format::Ods;
    if (suffix == u"xls"_s)
        return Format::Xls;
    if (suffix == u"dbf"_s)
        return Format::Dbf;
    return fallback;
}

bool needsOffice(Format format)
{
    return format == Format::Xls || format == Format::Dbf;
}

Result<void> write(const QString &fileName, const SheetData &sheet, Format fallback)
{
    const Format format = formatOf(fileName, fallback);
    if (format == Format::Xlsx)
        return writeClientWorkbook(fileName, sheet);
    if (format == Format::Ods)
        return Spreadsheet::writeOds(fileName, sheet, odsLayout());

    // XLS and DBF: the workbook first, then LibreOffice's conversion of it,
    // copied over the target only when it exists and is not empty.
    QTemporaryDir folder(GetTempFolder() + u"sheet-XXXXXX"_s);
    if (!folder.isValid())
        return Error(0, 0, u"Не удалось создать временную папку в %1."_s.arg(GetTempFolder()));
    const QString workbook = folder.filePath(QFileInfo(fileName).completeBaseName() + u".xlsx"_s);
    if (auto r = writeClientWorkbook(workbook, sheet); !r)
        return r.error();
    const QString filter = format == Format::Xls ? u"xls:MS Excel 97"_s : QString::fromLatin1(kDbfFilter);
    Result<ConvertedFile> converted = LibreOfficeRunner::convert({workbook, filter, {}});
    if (!converted)
        return converted.error();
    return converted->saveAs(fileName);
}

Result<SheetData> read(const QString &fileName)
{
    const int rows = ClientSheet::kLastRow;
    const int columns = ClientSheet::ColumnCount;
    switch (packageOf(fileName)) {
    case Package::Xlsx:
        return Spreadsheet::readXlsx(fileName, rows, columns);
    case Package::Ods:
        return Spreadsheet::readOds(fileName, rows, columns);
    case Package::None:
        break;
    }
    const Format format = formatOf(fileName, Format::Xls);
    if (!needsOffice(format)) {
        // A name that promises a package: say what is wrong with it.
        return format == Format::Ods ? Spreadsheet::readOds(fileName, rows, columns)
                                     : Spreadsheet::readXlsx(fileName, rows, columns);
    }
    const QString inFilter = format == Format::Dbf ? dbfInFilter(fileName) : QString();
    Result<ConvertedFile> converted = LibreOfficeRunner::convert({fileName, QLatin1StringView(kXlsxFilter), inFilter});
    if (!converted)
        return converted.error();
    return Spreadsheet::readXlsx(converted->path(), rows, columns);
}

} // namespace ClientSheetFile
