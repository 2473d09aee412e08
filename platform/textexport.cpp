/*
 * Turns report pages into lines of characters by placing each page's items in a grid of cells. The
 * walk in pageLines draws lines and boxes into the grid at once, but only collects text runs as
 * segments, since a text's final column depends on its neighbours on the row. After sorting, the
 * segments are written over the drawing, and a layer kept for each cell settles what may cover
 * what. Both write functions pass the finished lines through joinPages to writeText, so the target
 * is touched only after every page has been laid out.
 */
#include "platform/textexport.h"

#include <algorithm>
#include <cmath>

#include "platform/pagefile.h"
#include "platform/wholefile.h"

namespace TextExport {

namespace {

constexpr double PointMm = 25.4 / 72.0;

// The numeric order is the precedence that Grid::put compares, so a new layer must be given its
// value with care.
enum Layer : char { Empty = 0, Shade = 1, Rule = 2, Text = 3 };

class Grid
{
public:
    // Cells left of or above the page are dropped, while the grid grows as needed to the right and
    // down. An equal layer overwrites, so of two crossing rules the later one shows; a Shade (1)
    // on a Rule (2) is ignored.
    void put(int row, int col, QChar ch, Layer layer)
    {
        if (row < 0 || col < 0)
            return;
        ensure(row, col);
        char &have = m_layers[row][col];
        if (have > layer)
            return;
        have = layer;
        m_rows[row][col] = ch;
    }
    void putText(int row, int col, const QString &text)
    {
        // Blanks within the text are put as Text too, so they clear a rule or shade beneath them.
        for (qsizetype i = 0; i < text.size(); ++i)
            put(row, col + int(i), text[i], Text);
    }
    QStringList lines() const
    {
        QStringList out;
        for (const QString &row : m_rows) {
            qsizetype end = row.size();
            while (end > 0 && row[end - 1] == u' ')
                --end;
            out.append(row.left(end));
        }
        // Only empty rows at the end go; those in between hold the vertical distances.
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

private:
    // Grows m_rows and m_layers in step, so one index is valid in both. Rows differ in length:
    // each reaches only to its furthest cell, and column 5 in an empty row adds six blanks.
    void ensure(int row, int col)
    {
        while (m_rows.size() <= row) {
            m_rows.append(QString());
            m_layers.append(QByteArray());
        }
        if (m_rows[row].size() <= col) {
            m_rows[row].append(QString(col + 1 - m_rows[row].size(), u' '));
            m_layers[row].append(QByteArray(col + 1 - m_layers[row].size(), Empty));
        }
    }
    QList<QString> m_rows;
    QList<QByteArray> m_layers;
};

// Texts start in the column nearest to their left edge. Rules take the cell
// they pass through, a rule on a cell boundary the cell after it, so that
// the lines of a table meet; fills take the cells whose centres they cover.
constexpr double Edge = 1e-6;
int columnAt(double mm) { return int(std::lround(mm / ColumnMm)); }
// Edge keeps a position on a cell boundary from falling into the cell before it when the division
// yields 2.9999999 instead of 3.
int ruleColumn(double mm) { return int(std::floor(mm / ColumnMm + Edge)); }
int ruleRow(double mm) { return int(std::floor(mm / LineMm + Edge)); }
int rowAt(double mm) { return int(std::floor(mm / LineMm)); }
// Cell i has its centre at i + 0.5 cells. A fill from 0.6 to 2.4 cells gives first = ceil(0.1) = 1
// and last = floor(1.9) = 1, so just cell 1 is shaded; one from 0.6 to 1.4 gives 1 and 0, and the
// loop in drawBox does not run.
int firstCentre(double mm, double cell) { return int(std::ceil(mm / cell - 0.5 - Edge)); }
int lastCentre(double mm, double cell) { return int(std::floor(mm / cell - 0.5 + Edge)); }

// The darkness of a fill as one of the shade blocks; a light fill is blank.
QChar shadeOf(QRgb color)
{
    const int gray = qGray(color);
    if (gray < 48)
        return QChar(0x2588);  // █
    if (gray < 112)
        return QChar(0x2593);  // ▓
    if (gray < 176)
        return QChar(0x2592);  // ▒
    if (gray < 240)
        return QChar(0x2591);  // ░
    return u' ';
}

void drawBox(Grid &grid, const BoxItem &box)
{
    const QRectF r = box.rect.normalized();
    if (qAlpha(box.fillColor) != 0) {
        const QChar shade = shadeOf(box.fillColor);
        // A blank shade is not put, so a light fill leaves any darker shade below it in place.
        if (shade != u' ') {
            for (int row = firstCentre(r.top(), LineMm); row <= lastCentre(r.bottom(), LineMm); ++row)
                for (int col = firstCentre(r.left(), ColumnMm); col <= lastCentre(r.right(), ColumnMm); ++col)
                    grid.put(row, col, shade, Shade);
        }
    }
    if (box.borderWidth <= 0 || qAlpha(box.borderColor) == 0)
        return;
    const int left = ruleColumn(r.left());
    const int right = std::max(left, ruleColumn(r.right()));
    const int top = ruleRow(r.top());
    const int bottom = std::max(top, ruleRow(r.bottom()));
    for (int col = left + 1; col < right; ++col) {
        grid.put(top, col, u'-', Rule);
        grid.put(bottom, col, u'-', Rule);
    }
    for (int row = top + 1; row < bottom; ++row) {
        grid.put(row, left, u'|', Rule);
        grid.put(row, right, u'|', Rule);
    }
    // Corners come after the sides. In a box that lies within one cell all four land on the same
    // spot, and the last one put, "/", remains.
    grid.put(top, left, u'/', Rule);
    grid.put(top, right, u'\\', Rule);
    grid.put(bottom, left, u'\\', Rule);
    grid.put(bottom, right, u'/', Rule);
}

void drawLine(Grid &grid, const LineItem &line)
{
    const QPointF a = line.from, b = line.to;
    // A line counts as level when its ends differ by less than half a row, about 2.1 mm, and is
    // drawn in the row of its mean height. This is tested first, so a very short line becomes "-"
    // rather than "|".
    if (std::abs(b.y() - a.y()) < LineMm / 2) {
        const int row = ruleRow((a.y() + b.y()) / 2);
        const int to = ruleColumn(std::max(a.x(), b.x()));
        for (int col = ruleColumn(std::min(a.x(), b.x())); col <= to; ++col)
            grid.put(row, col, u'-', Rule);
    } else if (std::abs(b.x() - a.x()) < ColumnMm / 2) {
        const int col = ruleColumn((a.x() + b.x()) / 2);
        const int to = ruleRow(std::max(a.y(), b.y()));
        for (int row = ruleRow(std::min(a.y(), b.y())); row <= to; ++row)
            grid.put(row, col, u'|', Rule);
    }
    // Slanting lines have no character of their own.
}

// Replaces one for one, so the length still equals the number of cells. Tabs and lone carriage
// returns become blanks, and no form feed from a text can pass for a page break.
QString printable(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = u' ';
    return text;
}

// The text of a run as the lines it is printed in.
QStringList runLines(const TextRun &run)
{
    QString text = run.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList paragraphs = text.split(u'\n');
    // Zero stands for no limit. A 50 mm box gives floor(23.6) = 23 columns; a very narrow one
    // still gets 1, without which the wrapping loop would not advance.
    const int width = run.box.width() > 0 ? std::max(1, int(std::floor(run.box.width() / ColumnMm))) : 0;
    QStringList lines;
    for (const QString &raw : paragraphs) {
        QString paragraph = printable(raw);
        if (!run.wordWrap || width == 0 || paragraph.size() <= width) {
            lines.append(paragraph);
            continue;
        }
        // Break at the last blank that fits, or inside a word too long.
        while (paragraph.size() > width) {
            // The search starts at index width, so a blank right after a full line counts: with
            // width 5, "hello world" is cut at 5 into "hello" and "world". A blank at index 0
            // would cut off nothing, hence the fallback to width.
            qsizetype cut = paragraph.lastIndexOf(u' ', width);
            if (cut <= 0)
                cut = width;
            lines.append(paragraph.left(cut));
            paragraph = paragraph.mid(cut).trimmed();
        }
        lines.append(paragraph);
    }
    return lines;
}

struct Segment
{
    int row;
    int col;
    qsizetype order;
    QString text;
};

void collectRun(QList<Segment> &segments, const TextRun &run, qsizetype order)
{
    const QStringList lines = runLines(run);
    const QRectF box = run.box;
    // A 10-point font gives 10 * 1.2 * 0.353 = 4.23 mm, exactly one grid row. Lines of smaller
    // fonts can share a row and are then set side by side by pageLines.
    const double lineHeight = std::max(0.1, run.font.pointSize) * 1.2 * PointMm;
    const double total = lineHeight * lines.size();
    double top = box.top();
    if (run.alignment & Qt::AlignBottom)
        top = box.bottom() - total;
    else if (run.alignment & Qt::AlignVCenter)
        top = box.center().y() - total / 2;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString &line = lines[k];
        // A blank line yields no segment but still counts in k and total, so the lines after it
        // keep their height.
        if (line.trimmed().isEmpty())
            continue;
        // The middle of the printed line picks the row, not its top edge.
        const int row = rowAt(top + (double(k) + 0.5) * lineHeight);
        int col = columnAt(box.left());
        if (run.alignment & Qt::AlignRight)
            col = columnAt(box.right()) - int(line.size());
        else if (run.alignment & Qt::AlignHCenter)
            col = int(std::lround(box.center().x() / ColumnMm - double(line.size()) / 2));
        // Clamping moves a text that would start off the page to the first row or column;
        // Grid::put would drop its leading characters.
        segments.append({std::max(0, row), std::max(0, col), order, line});
    }
}

QString joinPages(const QList<QStringList> &pages)
{
    QString out;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // A page without lines still gets its form feed, so page numbers stay right.
        if (i > 0)
            out += u'\f';
        for (const QString &line : pages[i])
            out += line + u'\n';
    }
    return out;
}

Result<void> writeText(const QString &fileName, const QString &text)
{
    return WholeFile::write(fileName, text.toUtf8());
}

} // namespace

QStringList pageLines(const ReportPage &page)
{
    Grid grid;
    QList<Segment> segments;
    qsizetype order = 0;
    for (const PageItem &item : page.items()) {
        if (const auto *t = std::get_if<TextRun>(&item))
            collectRun(segments, *t, order++);
        else if (const auto *l = std::get_if<LineItem>(&item))
            drawLine(grid, *l);
        else if (const auto *b = std::get_if<BoxItem>(&item))
            drawBox(grid, *b);
    }
    // Texts left to right on each line; one that starts inside the previous
    // one moves behind it, one blank apart. The same text drawn twice at
    // the same place (a shadow, a bold imitation) is written once.
    std::stable_sort(segments.begin(), segments.end(), [](const Segment &a, const Segment &b) {
        // The stable sort leaves texts of the same cell in page order, so the one drawn first
        // keeps its place.
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    int row = -1, end = 0, lastCol = -1;
    QString lastText;
    for (const Segment &s : segments) {
        if (s.row != row) {
            row = s.row;
            end = 0;
            lastCol = -1;
        }
        if (s.col == lastCol && s.text == lastText)
            continue;
        // end is the column after the previous text. After "Total" at column 0 it is 5, so a text
        // at column 3 or 5 moves to 6, while one at 6 stays.
        const int col = (end > 0 && s.col <= end) ? end + 1 : s.col;
        grid.putText(row, col, s.text);
        end = col + int(s.text.size());
        // Keeps the wanted column, not the shifted one, so a repeat of a text that was moved is
        // still recognised.
        lastCol = s.col;
        lastText = s.text;
    }
    return grid.lines();
}

QString toText(const QList<ReportPage> &pages)
{
    QList<QStringList> lines;
    lines.reserve(pages.size());
    for (const ReportPage &page : pages)
        lines.append(pageLines(page));
    return joinPages(lines);
}

Result<void> write(const QString &fileName, const QList<ReportPage> &pages)
{
    return writeText(fileName, toText(pages));
}

Result<void> writeFiles(const QString &fileName, const QStringList &pageFiles)
{
    QList<QStringList> lines;
    lines.reserve(pageFiles.size());
    for (const QString &name : pageFiles) {
        const Result<ReportPage> page = PageFile::load(name);
        // One page that fails to load ends the export before anything is written.
        if (!page)
            return page.error();
        lines.append(pageLines(*page));
    }
    return writeText(fileName, joinPages(lines));
}

} // namespace TextExport
