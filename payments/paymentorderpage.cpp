/*
 * Places the texts of a worked-out payment order on a report page, with all coordinates in
 * millimetres from the top left corner. One table ties each form field to its text and rectangle,
 * and both public methods walk it. They share the same hiding test and the same text fitting, so
 * the text that cells reports is the one draw prints. Drawing adds the fixed grid and captions
 * first and the values after them. The grid and the table use the same edge constants, but some
 * places, such as the date and payment kind, repeat plain numbers in both and must be moved
 * together.
 */
#include "payments/paymentorderpage.h"

#include "payments/paymentorderlayout.h"
#include "platform/reporttextfit.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Columns of the grid: the names on the left, the labels ("Сумма", "Сч. №",
// "БИК") and the values on the right; the code rows split the right part in
// two pairs.
constexpr double L = PaymentOrderPage::Left;
// The edges of the whole form; the full-width rules and the rightmost boxes end here.
constexpr double R = PaymentOrderPage::Right;
// Left of this edge names and banks wrap over several lines; right of it each row has a caption
// and a single-line value.
constexpr double XMid = 115.0;      // end of the name block
constexpr double XValue = 132.0;    // end of the label column
constexpr double XInnKpp = 67.5;    // ИНН | КПП
constexpr double XWordsLabel = 37.0;
// Splits the three code rows: the first value ends here and the second caption begins, with its
// value starting at the next edge.
constexpr double XCode2Label = 168.0;
constexpr double XCode2Value = 184.0;
// The budget line 104-110.
constexpr double BudgetX[] = {L, 65.0, 95.2, 105.2, 130.3, 165.4, 190.2, R};

// Rows (mm from the top of the page).
constexpr double YBankTop = 15.5;     // 62, 71
// The rule under which the two captions of the bank's dates stand.
constexpr double YBankLine = 20.0;
constexpr double YTitle = 28.0;
constexpr double YTitleLine = 33.5;
// The words box runs from here to the payer's ИНН row, 13 mm, which leaves room for wrapped text.
constexpr double YWords = 39.0;       // 6
constexpr double YPayerInn = 52.0;    // 60, 102, 7
constexpr double YPayerName = 57.0;   // 8
constexpr double YPayerAccount = 63.0; // 9
constexpr double YPayerBank = 74.0;   // 10, 11
constexpr double YPayerBankAccount = 79.0; // 12
constexpr double YRecipientBank = 88.0; // 13, 14
constexpr double YRecipientBankAccount = 93.0; // 15
constexpr double YRecipientInn = 102.0; // 61, 103, 17
constexpr double YRecipientName = 107.0; // 16
// The three rows of 8.5 mm have to end at the budget line: 117.8 + 3 * 8.5 = 143.3. Changing the
// start or the row height means changing YBudget too, since the last row takes its lower edge from
// there.
constexpr double YCodes = 117.8;      // 18-23, three rows
constexpr double CodeRow = 8.5;
constexpr double YBudget = 143.3;     // 104-110
constexpr double YPurpose = 148.3;    // 24
constexpr double YPurposeEnd = 181.0;
constexpr double YSignLine1 = 195.0;
constexpr double YSignLine2 = 206.0;

// Side margin between a rule and the text beside it.
constexpr double Pad = 0.8;
constexpr double ValueSize = 9.0;
constexpr double LabelSize = 8.0;
constexpr double SmallSize = 7.0;
// The fitting does not go below this size. A wrapping text that is still too long gets cut.
constexpr double MinSize = 6.0;

ReportFont font(double size, bool bold = false, const QString &family = PaymentOrderPage::DesignFont)
{
    ReportFont f;
    f.family = family;
    f.pointSize = size;
    f.bold = bold;
    return f;
}

QRectF inner(double x1, double y1, double x2, double y2)
{
    return QRectF(x1 + Pad, y1 + 0.4, x2 - x1 - 2 * Pad, y2 - y1 - 0.8);
}

// One thickness, 0.2 mm, for the rules; the framed boxes in drawGrid repeat the same number.
void line(ReportPage &page, double x1, double y1, double x2, double y2)
{
    page.addLine(QPointF(x1, y1), QPointF(x2, y2), 0.2);
}

// Captions are added at the given size without fitting, so a longer caption needs a wider box or a
// smaller size from the caller.
void label(ReportPage &page, const QString &text, const QRectF &box, double size = LabelSize,
           Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    page.addText(text, font(size), box, align);
}

// One value of the form. The table below fills it by position, so the order of these members must
// not change, and a new one belongs at the end with a default.
struct Box
{
    // The form's field number. It is more than a label: hiding looks for 4 and 5, and the bold
    // title is found by 1.
    int field;
    // A pointer to the layout's text member, so the one table serves any order and holds no text
    // itself.
    QString PaymentOrderLayout::*member;
    QRectF rect;
    // Chooses the way of fitting: wrapped inside the whole rectangle, or one line measured by
    // width alone.
    bool wrap = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    double size = ValueSize;
};

const QList<Box> &boxes()
{
    using O = PaymentOrderLayout;
    // Built on the first call and shared by later ones, which is possible because it holds only
    // geometry and member pointers. Wrapping boxes stop short of the caption at the foot of their
    // cell: the payer's name ends at 74 - 4 = 70, where "Плательщик" begins. The ИНН and КПП
    // values start 7 mm into their cells to leave room for the caption in front of them. The
    // purpose starts at the smaller label size, as it tends to hold the longest text.
    static const QList<Box> list = {
        {1, &O::title, QRectF(L, YTitle, 78, YTitleLine - YTitle), false, Qt::AlignLeft | Qt::AlignBottom, 10},
        {4, &O::date, QRectF(100, YTitle, 30, YTitleLine - YTitle), false, Qt::AlignHCenter | Qt::AlignBottom},
        {5, &O::paymentKind, QRectF(138, YTitle, 30, YTitleLine - YTitle), false, Qt::AlignHCenter | Qt::AlignBottom},
        {101, &O::status, QRectF(190.2, YTitle, R - 190.2, YTitleLine - YTitle), false, Qt::AlignCenter},
        {6, &O::amountInWords, inner(XWordsLabel, YWords, R, YPayerInn), true},
        {60, &O::payerInn, inner(L + 7, YPayerInn, XInnKpp, YPayerName)},
        {102, &O::payerKpp, inner(XInnKpp + 7, YPayerInn, XMid, YPayerName)},
        {7, &O::amount, inner(XValue, YPayerInn, R, YPayerAccount)},
        {8, &O::payerName, inner(L, YPayerName, XMid, YPayerBank - 4), true},
        {9, &O::payerAccount, inner(XValue, YPayerAccount, R, YPayerBank)},
        {10, &O::payerBank, inner(L, YPayerBank, XMid, YPayerBankAccount + 5), true},
        {11, &O::payerBik, inner(XValue, YPayerBank, R, YPayerBankAccount)},
        {12, &O::payerBankAccount, inner(XValue, YPayerBankAccount, R, YRecipientBank)},
        {13, &O::recipientBank, inner(L, YRecipientBank, XMid, YRecipientBankAccount + 5), true},
        {14, &O::recipientBik, inner(XValue, YRecipientBank, R, YRecipientBankAccount)},
        {15, &O::recipientBankAccount, inner(XValue, YRecipientBankAccount, R, YRecipientInn)},
        {61, &O::recipientInn, inner(L + 7, YRecipientInn, XInnKpp, YRecipientName)},
        {103, &O::recipientKpp, inner(XInnKpp + 7, YRecipientInn, XMid, YRecipientName)},
        {17, &O::recipientAccount, inner(XValue, YRecipientInn, R, YCodes)},
        {16, &O::recipientName, inner(L, YRecipientName, XMid, YBudget - 4.5), true},
        {18, &O::operationKind, inner(XValue, YCodes, XCode2Label, YCodes + CodeRow)},
        {19, &O::term, inner(XCode2Value, YCodes, R, YCodes + CodeRow)},
        {20, &O::purposeCode, inner(XValue, YCodes + CodeRow, XCode2Label, YCodes + 2 * CodeRow)},
        {21, &O::priority, inner(XCode2Value, YCodes + CodeRow, R, YCodes + 2 * CodeRow)},
        {22, &O::code, inner(XValue, YCodes + 2 * CodeRow, XCode2Label, YBudget)},
        {23, &O::reserved, inner(XCode2Value, YCodes + 2 * CodeRow, R, YBudget)},
        {104, &O::p104, inner(BudgetX[0], YBudget, BudgetX[1], YPurpose), false, Qt::AlignHCenter | Qt::AlignVCenter},
        {105, &O::p105, inner(BudgetX[1], YBudget, BudgetX[2], YPurpose), false, Qt::AlignHCenter | Qt::AlignVCenter},
        {106, &O::p106, inner(BudgetX[2], YBudget, BudgetX[3], YPurpose), false, Qt::AlignHCenter | Qt::AlignVCenter},
        {107, &O::p107, inner(BudgetX[3], YBudget, BudgetX[4], YPurpose), false, Qt::AlignHCenter | Qt::AlignVCenter},
        {108, &O::p108, inner(BudgetX[4], YBudget, BudgetX[5], YPurpose), false, Qt::AlignHCenter | Qt::AlignVCenter},
        {109, &O::p109, inner(BudgetX[5], YBudget, BudgetX[6], YPurpose), false, Qt::AlignHCenter | Qt::AlignVCenter},
        {110, &O::p110, inner(BudgetX[6], YBudget, BudgetX[7], YPurpose), false, Qt::AlignHCenter | Qt::AlignVCenter},
        {24, &O::purpose, inner(L, YPurpose, R, YPurposeEnd - 4.5), true, Qt::AlignLeft | Qt::AlignTop, LabelSize},
        {43, &O::stamp, QRectF(28, 198, 32, 6), false, Qt::AlignCenter},
        {44, &O::seal, QRectF(75, YSignLine2 - 4.6, 60, 4.4), false, Qt::AlignHCenter | Qt::AlignBottom, LabelSize},
    };
    return list;
}

bool hidden(const PaymentOrderLayout &order, int field)
{
    // Only the date and the payment kind have flags. Other fields are suppressed by an empty text.
    return (field == 4 && !order.dateShown) || (field == 5 && !order.paymentKindShown);
}

void drawGrid(ReportPage &page)
{
    // The bank's marks at the top: the form code, the dates of receipt and
    // of debiting.
    page.addBox(BoxItem{QRectF(185.2, 6.6, 14.7, 7.3), 0.2});
    // The same rectangle as the frame added just before, so the form code stands in its middle.
    label(page, u"0401060"_s, QRectF(185.2, 6.6, 14.7, 7.3), LabelSize, Qt::AlignCenter);
    line(page, L, YBankLine, 65, YBankLine);
    line(page, 75, YBankLine, 120, YBankLine);
    label(page, u"Поступ. в банк плат."_s, QRectF(L, YBankLine + 0.3, 45, 3.5), SmallSize, Qt::AlignHCenter | Qt::AlignTop);
    label(page, u"Списано со сч. плат."_s, QRectF(75, YBankLine + 0.3, 45, 3.5), SmallSize, Qt::AlignHCenter | Qt::AlignTop);

    // The title line: date, payment kind, the status box 101.
    line(page, 100, YTitleLine, 130, YTitleLine);
    // These two underlines share their ends with the date and payment kind boxes in the table: 100
    // to 130 and 138 to 168.
    line(page, 138, YTitleLine, 168, YTitleLine);
    label(page, u"Дата"_s, QRectF(100, YTitleLine + 0.3, 30, 3.5), SmallSize, Qt::AlignHCenter | Qt::AlignTop);
    label(page, u"Вид платежа"_s, QRectF(138, YTitleLine + 0.3, 30, 3.5), SmallSize, Qt::AlignHCenter | Qt::AlignTop);
    // The frame repeats the rectangle of field 101 in the table; both have to be changed together.
    page.addBox(BoxItem{QRectF(190.2, YTitle, R - 190.2, YTitleLine - YTitle), 0.2});

    // Amount in words.
    line(page, L, YWords, R, YWords);
    line(page, XWordsLabel, YWords, XWordsLabel, YPayerInn);
    label(page, u"Сумма\nпрописью"_s, inner(L, YWords, XWordsLabel, YPayerInn));

    // Horizontal rules of the grid.
    for (double y : {YPayerInn, YPayerBank, YRecipientBank, YRecipientInn, YBudget})
        line(page, L, y, R, y);
    // These rules stop at the middle edge, because the amount and account cells to the right span
    // both rows there.
    for (double y : {YPayerName, YRecipientName})
        line(page, L, y, XMid, y);
    // The counterpart on the right: they start at the middle edge so as not to cut through the
    // names and banks, which take the full height on the left.
    for (double y : {YPayerAccount, YPayerBankAccount, YRecipientBankAccount, YCodes, YCodes + CodeRow,
                     YCodes + 2 * CodeRow})
        line(page, XMid, y, R, y);
    // Vertical rules.
    line(page, XMid, YPayerInn, XMid, YBudget);
    line(page, XValue, YPayerInn, XValue, YBudget);
    // The divider between ИНН and КПП is only as high as its row; below it the name uses the full
    // width.
    line(page, XInnKpp, YPayerInn, XInnKpp, YPayerName);
    line(page, XInnKpp, YRecipientInn, XInnKpp, YRecipientName);
    // The second pair of columns exists only in the code rows, so these two rules start at YCodes
    // and not at the top of the grid.
    line(page, XCode2Label, YCodes, XCode2Label, YBudget);
    line(page, XCode2Value, YCodes, XCode2Value, YBudget);
    // Eight edges make seven cells. Only the six inner edges are drawn; 0 and 7 are the edges of
    // the form, which has no side rules.
    for (int i = 1; i < 7; ++i)
        line(page, BudgetX[i], YBudget, BudgetX[i], YPurpose);

    // Labels.
    label(page, u"ИНН"_s, inner(L, YPayerInn, L + 8, YPayerName));
    label(page, u"КПП"_s, inner(XInnKpp, YPayerInn, XInnKpp + 8, YPayerName));
    label(page, u"ИНН"_s, inner(L, YRecipientInn, L + 8, YRecipientName));
    label(page, u"КПП"_s, inner(XInnKpp, YRecipientInn, XInnKpp + 8, YRecipientName));
    // These four captions stand at the foot of their cells, 4 mm above the next rule and 3.6 mm
    // high, which leaves 0.4 mm clear of it.
    label(page, u"Плательщик"_s, QRectF(L + Pad, YPayerBank - 4, 60, 3.6));
    label(page, u"Банк плательщика"_s, QRectF(L + Pad, YRecipientBank - 4, 60, 3.6));
    label(page, u"Банк получателя"_s, QRectF(L + Pad, YRecipientInn - 4, 60, 3.6));
    label(page, u"Получатель"_s, QRectF(L + Pad, YBudget - 4, 60, 3.6));
    // The captions of the right half share one column, so only the upper and lower edges vary.
    const auto rightLabel = [&page](const QString &text, double y1, double y2) {
        label(page, text, inner(XMid, y1, XValue, y2));
    };
    rightLabel(u"Сумма"_s, YPayerInn, YPayerAccount);
    rightLabel(u"Сч. №"_s, YPayerAccount, YPayerBank);
    rightLabel(u"БИК"_s, YPayerBank, YPayerBankAccount);
    rightLabel(u"Сч. №"_s, YPayerBankAccount, YRecipientBank);
    rightLabel(u"БИК"_s, YRecipientBank, YRecipientBankAccount);
    rightLabel(u"Сч. №"_s, YRecipientBankAccount, YRecipientInn);
    rightLabel(u"Сч. №"_s, YRecipientInn, YCodes);
    rightLabel(u"Вид оп."_s, YCodes, YCodes + CodeRow);
    rightLabel(u"Наз. пл."_s, YCodes + CodeRow, YCodes + 2 * CodeRow);
    rightLabel(u"Код"_s, YCodes + 2 * CodeRow, YBudget);
    // The second captions of the code rows use the small size, since their column is only 16 mm
    // wide.
    label(page, u"Срок плат."_s, inner(XCode2Label, YCodes, XCode2Value, YCodes + CodeRow), SmallSize);
    label(page, u"Очер. плат."_s, inner(XCode2Label, YCodes + CodeRow, XCode2Value, YCodes + 2 * CodeRow), SmallSize);
    label(page, u"Рез. поле"_s, inner(XCode2Label, YCodes + 2 * CodeRow, XCode2Value, YBudget), SmallSize);

    // Purpose, signatures and the bank's marks.
    label(page, u"Назначение платежа"_s, QRectF(L + Pad, YPurposeEnd - 4.2, 60, 3.6));
    line(page, L, YPurposeEnd, R, YPurposeEnd);
    label(page, u"Подписи"_s, QRectF(75, YPurposeEnd + 1.5, 60, 4), LabelSize, Qt::AlignHCenter | Qt::AlignTop);
    label(page, u"Отметки банка"_s, QRectF(140, YPurposeEnd + 1.5, 60, 4), LabelSize, Qt::AlignHCenter | Qt::AlignTop);
    // Two lines for the signatures. The second-signature text of field 44 stands directly on the
    // lower one, its box ending 0.2 mm above it.
    line(page, 75, YSignLine1, 135, YSignLine1);
    line(page, 75, YSignLine2, 135, YSignLine2);
}

// A box's text as it is printed in a family: a single line made smaller
// until it fits, a wrapping text made smaller, and cut after a whole word
// when even the smallest size cannot hold it, until its lines lie inside.
TextRun fittedRun(const Box &b, const QString &text, const QString &family)
{
    TextRun run;
    run.box = b.rect;
    run.alignment = b.align;
    // The title, field 1, is the only bold value. The weight has to be set before measuring,
    // because bold text is wider.
    const ReportFont base = font(b.size, b.field == 1, family);
    if (b.wrap) {
        ReportTextFit::Fitted fitted = ReportTextFit::fitBox(text, base, b.rect.size(), MinSize);
        // Only the text is moved out, so the font read on the next line is still whole. The text
        // may be shorter than the one passed in.
        run.text = std::move(fitted.text);
        run.font = fitted.font;
        // Keeps the wrapped lines inside the rectangle even where the drawn text runs slightly
        // larger than measured.
        run.clip = true;
    } else {
        run.text = text;
        // Only the font changes and the text stays whole, so a line too wide at the smallest size
        // is not shortened here.
        run.font = ReportTextFit::fitLine(text, base, b.rect.width(), MinSize);
    }
    return run;
}

QString familyOrDesign(const QString &family)
{
    // An empty or blank family name falls back to the design font; otherwise blanks around the
    // name are dropped before the font is looked up.
    const QString trimmed = family.trimmed();
    return trimmed.isEmpty() ? PaymentOrderPage::DesignFont : trimmed;
}

} // namespace

QList<PaymentOrderPage::Cell> PaymentOrderPage::cells(const PaymentOrderLayout &order, const QString &family)
{
    const QString face = familyOrDesign(family);
    QList<Cell> list;
    for (const Box &b : boxes()) {
        // A hidden field gives no cell at all, while a field that is merely empty gives a cell
        // with an empty text.
        if (hidden(order, b.field))
            continue;
        const QString &text = order.*(b.member);
        // Takes the text after fitting, so a purpose cut to its box is reported as cut. An empty
        // text skips the measuring.
        list.append(Cell{b.field, text.isEmpty() ? text : fittedRun(b, text, face).text, b.rect, b.wrap});
    }
    return list;
}

void PaymentOrderPage::draw(ReportPage &page, const PaymentOrderLayout &order, const QString &family)
{
    const QString face = familyOrDesign(family);
    // Counts on from the items already present, so adding an order to a page in use reserves room
    // for both.
    page.reserve(page.itemCount() + 140);
    drawGrid(page);
    for (const Box &b : boxes()) {
        const QString &text = order.*(b.member);
        // Empty fields are skipped here, unlike in cells, as they would add items that print
        // nothing. Their captions and rules are already there from the grid.
        if (text.isEmpty() || hidden(order, b.field))
            continue;
        page.addText(fittedRun(b, text, face));
    }
}
