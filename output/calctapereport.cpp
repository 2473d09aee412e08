/*
 * Lays the tape out as pages of positioned text, from top to bottom, and begins a new page with
 * title and rule whenever the next line would pass the bottom margin.
 */
#include "calctapereport.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double Left = 20.0;
constexpr double Top = 15.0;
constexpr double Bottom = 280.0;
constexpr double LineHeight = 5.0;
constexpr double OperationWidth = 14.0;
constexpr double ValueWidth = 56.0;

ReportFont lineFont()
{
    ReportFont f;
    f.family = u"Courier New"_s;
    f.pointSize = 10;
    return f;
}

} // namespace

namespace CalcTapeReport {

QString title()
{
    return u"Лента калькулятора"_s;
}

QList<ReportPage> pages(const QList<CalcTapeEngine::TapeLine> &tape)
{
    QList<ReportPage> out;
    ReportPage page;
    double y = 0;
    // Resets page and y through the captured references, so a finished page must be appended
    // before this is called.
    auto startPage = [&] {
        page = ReportPage();
        ReportFont titleFont;
        titleFont.family = u"Arial"_s;
        titleFont.pointSize = 12;
        titleFont.bold = true;
        page.addText(title(), titleFont, QRectF(Left, Top, OperationWidth + ValueWidth + 4, 7));
        page.addLine(QPointF(Left, Top + 8), QPointF(Left + OperationWidth + ValueWidth + 4, Top + 8));
        y = Top + 10;
    };
    startPage();
    const ReportFont font = lineFont();
    for (const CalcTapeEngine::TapeLine &line : tape) {
        // Rows run from 25 to 280 in steps of 5, so a page holds 51 lines. A blank tape line takes
        // a row as well.
        if (y + LineHeight > Bottom) {
            out.append(page);
            startPage();
        }
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
        if (!line.operation.isEmpty())
            page.addText(line.operation.left(5), font, QRectF(Left, y, OperationWidth, LineHeight), right);
        if (!line.value.isEmpty())
            page.addText(line.value.left(26), font, QRectF(Left + OperationWidth + 4, y, ValueWidth, LineHeight), right);
        y += LineHeight;
    }
    // The last page is still open here; an empty tape gives one page with just the title.
    out.append(page);
    return out;
}

} // namespace CalcTapeReport
