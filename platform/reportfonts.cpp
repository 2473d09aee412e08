/*
 * Turns a report's font into a QFont ready to draw with. font() first has the extra font files
 * registered, then maps the family through a fixed table and sets size and style. faceFor() only
 * translates names and registers nothing, so a caller that builds its own QFont from it must call
 * registerFonts() first.
 */
#include "platform/reportfonts.h"

#include <mutex>

#include <QFile>
#include <QFontDatabase>
#include <QHash>

namespace ReportFonts {

namespace {

// fonts-wine installs Tahoma outside fontconfig's folders. Its
// ms_sans_serif.ttf is a bitmap face that cannot be embedded in a PDF, so it
// is never registered: MS Sans Serif maps to Liberation Sans instead.
const char *const TahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

bool registerOnce()
{
    bool any = false;
    for (const char *path : TahomaFiles) {
        const QString name = QString::fromLatin1(path);
        // A missing file is skipped, and addApplicationFont gives -1 for one it cannot load; one
        // loaded file of the two is enough for true.
        if (QFile::exists(name) && QFontDatabase::addApplicationFont(name) >= 0)
            any = true;
    }
    return any;
}

const QHash<QString, QString> &faceTable()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("calibri"), QStringLiteral("Carlito")},
        {QStringLiteral("tahoma"), QStringLiteral("Tahoma")},
        {QStringLiteral("segoe ui"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
    };
    return table;
}

} // namespace

bool registerFonts()
{
    static std::once_flag once;
    static bool tahoma = false;
    // Threads arriving during the first call wait here, so the result is complete when read. A
    // false result is kept too: nothing is retried later.
    std::call_once(once, [] { tahoma = registerOnce(); });
    return tahoma;
}

QString faceFor(const QString &reportFamily)
{
    const QString trimmed = reportFamily.trimmed();
    // The table's keys are lower case, so " Arial " is looked up as "arial"; an unknown name comes
    // back trimmed but in its own case.
    const auto it = faceTable().constFind(trimmed.toLower());
    return it != faceTable().cend() ? *it : trimmed;
}

QFont font(const ReportFont &reportFont, double scale)
{
    registerFonts();
    QFont f(faceFor(reportFont.family));
    const double size = reportFont.pointSize * scale;
    // Qt needs a point size above 0, so a zero or negative product becomes 1 point.
    f.setPointSizeF(size > 0 ? size : 1.0);
    f.setBold(reportFont.bold);
    f.setItalic(reportFont.italic);
    f.setUnderline(reportFont.underline);
    return f;
}

} // namespace ReportFonts
