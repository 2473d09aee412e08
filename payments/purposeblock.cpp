/*
 * Cuts a stored block into its fields and packs them back by walking the slots from left to right,
 * so the width constants alone set the positions. split() and join() must name the slots in the
 * same order, or a document read and written back would have its fields swapped. The purpose and
 * budget widths have to add up to ReservedFrom, 800 + 170 = 970, because join() appends the
 * reserved tail straight after them.
 */
#include "purposeblock.h"

namespace {

bool allBlank(QStringView text)
{
    // An empty text counts as blank too; a tab or a line break does not.
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// The slot [from, from + width) of a block, read as padded with blanks.
QString slot(QStringView block, int from, int width)
{
    // A slot that starts past the end of the block yields an empty view, and the padding then
    // fills its whole width.
    QString text = block.mid(from, width).toString();
    if (text.size() < width)
        text += QString(width - text.size(), u' ');
    return text;
}

void put(QString &block, const QString &field, int width)
{
    block += QStringView(field).left(width);
    if (field.size() < width)
        block += QString(width - field.size(), u' ');
}

} // namespace

PurposeBlock PurposeBlock::split(QStringView remark1)
{
    PurposeBlock b;
    int at = 0;
    const auto take = [&](QString &field, int width) {
        field = slot(remark1, at, width);
        at += width;
    };
    take(b.REMARK, PurposeWidth);
    take(b.P104, P104Width);
    take(b.P105, P105Width);
    take(b.P106, P106Width);
    take(b.P107, P107Width);
    take(b.P108, P108Width);
    take(b.P109, P109Width);
    take(b.P110, P110Width);
    return b;
}

QString PurposeBlock::join(QStringView stored) const
{
    QString block;
    block.reserve(Length);
    put(block, REMARK, PurposeWidth);
    put(block, P104, P104Width);
    put(block, P105, P105Width);
    put(block, P106, P106Width);
    put(block, P107, P107Width);
    put(block, P108, P108Width);
    put(block, P109, P109Width);
    put(block, P110, P110Width);
    block += slot(stored, ReservedFrom, Length - ReservedFrom);
    return block;
}

bool PurposeBlock::isBudgetPayment() const
{
    return !(allBlank(P104) && allBlank(P105) && allBlank(P106) && allBlank(P107)
             && allBlank(P108) && allBlank(P109) && allBlank(P110));
}

bool PurposeBlock::isBudgetPayment(QStringView remark1)
{
    return !allBlank(remark1.mid(BudgetFrom, ReservedFrom - BudgetFrom));
}
