#pragma once

#include <QFont>
#include <QString>

// A font as a report names it: the Windows family the report was designed
// with ("Arial", "Times New Roman", "Tahoma"...), the size in points and the
// style. Pages keep this name; the face actually drawn is chosen by
// ReportFonts when the page is rendered.
struct ReportFont
{
    QString family = QStringLiteral("Times New Roman");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const ReportFont &, const ReportFont &) = default;
};

// Maps the Windows families of the reports onto installed metric-compatible
// faces, so that texts measured for the designed font keep their width.
namespace ReportFonts {

// Registers the faces that fontconfig does not find by itself (Tahoma of
// fonts-wine). Safe to call from any thread and any number of times; the
// work is done once. Needs a QGuiApplication. Returns whether Tahoma is
// available.
bool registerFonts();

// The installed family drawn for a report family: Arial and MS Sans Serif
// give Liberation Sans, Times New Roman Liberation Serif, Courier New
// Liberation Mono, Calibri Carlito, Tahoma the registered Tahoma, Segoe UI
// and Verdana DejaVu Sans. Any other name is returned as it is and left to
// fontconfig. The match ignores case and surrounding blanks.
QString faceFor(const QString &reportFamily);

// The QFont for a report font at its size in points. Registers the fonts on
// first use. `scale` multiplies the point size (a preview zoom).
QFont font(const ReportFont &reportFont, double scale = 1.0);

} // namespace ReportFonts
