/*
 * Lays out the cash count as a report of a single record: the record source yields once, and
 * printRecord() then draws the whole page from the counts copied at construction. printBlock()
 * draws one table, for notes or for coins, with sums taken from BanknoteCount. The vertical
 * position moves only through advance(), so every drawing call reads y() anew and the order of the
 * calls is the order on paper.
 */
#include "banknotreport.h"

#include "platform/picture.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr double LabelWidth = 60.0;
constexpr double CountWidth = 35.0;
constexpr double SumWidth = 50.0;
constexpr double Line = 6.0;

// Parsed once, on the first call, and then shared by all reports.
const Picture &countPicture()
{
    static const Picture p = Picture::parse(u"n_10b");
    return p;
}

const Picture &sumPicture()
{
    static const Picture p = Picture::parse(u"n-18.2b");
    return p;
}
} // namespace

BanknotReport::BanknotReport(const BanknoteCount::Counts &counts, QObject *parent)
    : ReportEngine(parent), m_counts(counts)
{
    // The engine is given the address of a member, so the source belongs to this object and must
    // not be deleted separately.
    setRecordSource(&m_source);
    setPageLayout(QSizeF(ReportPage::A4Width, ReportPage::A4Height), PageOrientation::Portrait,
                  QMarginsF(25, 15, 15, 15));
}

QString BanknotReport::title()
{
    return u"Покупюрка"_s;
}

QString BanknotReport::totalLine(const BanknoteCount::Counts &counts)
{
    // Sums are whole kopecks, and the 2 tells the picture how many of the digits are decimals:
    // 500000 stands for 5000.00 roubles. The finished line is cut to 60 characters.
    static const Picture picture = Picture::parse(u"n24.2~ руб.~b");
    return QString(u"Всего  "_s + picture.formatInt(BanknoteCount::total(counts), 2).trimmed()).left(60);
}

// Both row numbers are inclusive, unlike the ranges inside BanknoteCount. The count and sum of the
// closing row come from the caller and must belong to the same rows. One block moves down by 27
// plus 6 for each row, so 69 for the seven notes and 75 for the eight coins.
void BanknotReport::printBlock(const QString &caption, int from, int to, qint64 count, qint64 sum)
{
    ReportPage &p = page();
    const double x = left();
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment leftAlign = Qt::AlignLeft | Qt::AlignVCenter;
    const double width = LabelWidth + CountWidth + SumWidth;
    p.addText(caption, chosenFont(12, true), QRectF(x, y(), width, Line), leftAlign);
    advance(Line + 1);
    p.addText(u"Достоинство"_s, chosenFont(10, true), QRectF(x, y(), LabelWidth, Line), leftAlign);
    p.addText(u"Кол-во"_s, chosenFont(10, true), QRectF(x + LabelWidth, y(), CountWidth, Line), right);
    p.addText(u"Сумма"_s, chosenFont(10, true), QRectF(x + LabelWidth + CountWidth, y(), SumWidth, Line), right);
    advance(Line);
    p.addLine(QPointF(x, y()), QPointF(x + width, y()));
    advance(1);
    for (int row = from; row <= to; ++row) {
        const qint32 n = m_counts[row];
        p.addText(BanknoteCount::denominations().at(row).label, chosenFont(10), QRectF(x, y(), LabelWidth, Line), leftAlign);
        // A number whose text is blank after trimming draws nothing, but the row keeps its label
        // and height.
        if (const QString t = countPicture().formatInt(n).trimmed(); !t.isEmpty())
            p.addText(t, chosenFont(10), QRectF(x + LabelWidth, y(), CountWidth, Line), right);
        if (const QString t = sumPicture().formatInt(BanknoteCount::rowSum(row, n), 2).trimmed(); !t.isEmpty())
            p.addText(t, chosenFont(10), QRectF(x + LabelWidth + CountWidth, y(), SumWidth, Line), right);
        advance(Line);
    }
    p.addLine(QPointF(x, y()), QPointF(x + width, y()));
    advance(1);
    p.addText(u"Итого"_s, chosenFont(10, true), QRectF(x, y(), LabelWidth, Line), leftAlign);
    if (const QString t = countPicture().formatInt(count).trimmed(); !t.isEmpty())
        p.addText(t, chosenFont(10, true), QRectF(x + LabelWidth, y(), CountWidth, Line), right);
    if (const QString t = sumPicture().formatInt(sum, 2).trimmed(); !t.isEmpty())
        p.addText(t, chosenFont(10, true), QRectF(x + LabelWidth + CountWidth, y(), SumWidth, Line), right);
    advance(Line * 2);
}

// Moves down by 200 in all: 14 for the title, 69 and 75 for the tables, 18 for the grand total and
// 24 for the two closing lines. Count again when adding rows or changing Line, since everything is
// meant for one page.
ReportEngine::Step BanknotReport::printRecord()
{
    using namespace BanknoteCount;
    ReportPage &p = page();
    const double width = LabelWidth + CountWidth + SumWidth;
    p.addText(title(), chosenFont(16, true), QRectF(left(), y(), width, 10), Qt::AlignHCenter | Qt::AlignVCenter);
    advance(14);
    // The last row is passed as Notes - 1 because printBlock() includes it: rows 0 to 6 here, 7 to
    // 14 for the coins.
    printBlock(u"Банкноты"_s, 0, Notes - 1, notesCount(m_counts), notesSum(m_counts));
    printBlock(u"Монеты"_s, Notes, Rows - 1, coinsCount(m_counts), coinsSum(m_counts));
    page().addText(totalLine(m_counts), chosenFont(12, true), QRectF(left(), y(), width, Line + 1));
    advance(Line * 3);
    for (const QString &label : {u"Дата"_s, u"Подпись"_s}) {
        page().addText(label, chosenFont(10), QRectF(left(), y(), 25, Line), Qt::AlignLeft | Qt::AlignBottom);
        // The rule lies on the lower edge of the label's rectangle, and the label is aligned to
        // the bottom, so both share one line.
        page().addLine(QPointF(left() + 25, y() + Line), QPointF(left() + 90, y() + Line));
        advance(Line * 2);
    }
    return Step::Continue;
}
