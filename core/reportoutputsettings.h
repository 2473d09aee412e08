#pragma once

#include <QRgb>
#include <QString>
#include <QtGlobal>

// Where a finished report goes.
namespace ReportOutputMode {
constexpr quint8 Preview = 0;
constexpr quint8 Printer = 1;
constexpr quint8 Document = 2;     // DOCX through Word, or ODT through Writer
constexpr quint8 Pdf = 3;
constexpr quint8 Xps = 4;
constexpr quint8 Variant5 = 5;     // printed like Printer
constexpr quint8 Variant6 = 6;
constexpr quint8 BuiltinPdf = 7;
} // namespace ReportOutputMode

// The printer a report prints on, as the output dialog left it: the copies
// and collation the printer makes itself.
struct ReportPrinterSettings
{
    QString printerName;     // empty: the program-wide default printer
    int copies = 1;
    bool collate = false;
};

// The output settings of one report, carried from the report procedure
// through the output dialog to the engine, the preview and the exports.
struct ReportOutputSettings
{
    QString ESETTO;                 // default recipient of the report e-mail
    qint32 PAY = 0;                 // own firm whose address sends the report mail
    qint32 SMTP = 0;
    qint32 OPER = 0;
    quint8 NOPRINTREPORT = 0;       // 1: the preview only shows
    QString NAMEREPORT;             // report title (60 characters)
    quint8 COUNTCOPY = 1;           // copies made by repeating the page list
    qint32 USER = 0;
    qint32 ZOOM = 100;              // percent; -1 page width, -2 whole page
    quint8 SKIPPREVIEW = ReportOutputMode::Preview;
    quint8 FOO = 0;                 // 1: Writer instead of Word
    // 1: PDF is written by the system's own PDF writer (on Linux the
    // program's own, through Qt), which is the only way on this platform.
    quint8 WIN10 = 1;
    QString FONTNAME;               // report typeface; empty keeps the designed fonts
    qint32 FONTCOLOR = 0;           // 0x00BBGGRR
    quint8 LINEW = 0;               // line thickness step 1..5, other values keep the design
    quint8 GRAYSCALE = 0;
    quint8 VID2D = 0;
    QString TEXT2D;
    quint8 ANYFONTSIZE = 0;         // window scale of the preview and its dialogs, 0 unscaled

    ReportPrinterSettings printer;

    static constexpr int NameReportLength = 60;
    static constexpr int FontNameLength = 40;
};

// Colours are stored as Windows colour values (red in the low byte).
QRgb colorRefToRgb(qint32 colorRef);
qint32 rgbToColorRef(QRgb rgb);
