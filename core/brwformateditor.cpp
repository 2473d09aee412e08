/*
 * Edits a list's layout directly on the live list, so the user sees each change at once. One
 * BFormat row stands for each column at the same index; edits go to the list's format first and
 * are then read back into the rows. Width changes are shown by temporary column colours, while
 * look values stay in m_look until accept() writes them to the group. The constructor keeps the
 * opening layout and look, which cancel() puts back.
 */
#include "core/brwformateditor.h"

#include <algorithm>

#include <QHash>

#include "core/brwformat.h"
#include "platform/fieldtext.h"
#include "platform/listcontrol.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Temporary backgrounds for columns wider or narrower than their SAVWIDTH. They must not stay in
// an accepted layout.
constexpr int Wider = 0xEEEEFF;
constexpr int Narrower = 0xFFFFEE;

} // namespace

BrwFormatEditor::BrwFormatEditor(BrwGroup *group) : m_group(group)
{
    if (!isValid())
        return;
    ListControl &list = *m_group->XBROWSE;
    // Taken before the first edit, so it holds neither changes nor tints when cancel() needs it.
    m_openingFormat = list.formatText();
    ListLook l;
    l.fsetup = m_group->XFSETUP;
    l.gridColor = m_group->XGRIDCOLOR;
    l.barColor = m_group->XBARCOLOR;
    l.rowHeight = m_group->XHLINE;
    l.wheelStep = m_group->XWHEELSCROLL;
    l.fontSize = m_group->XFONTSIZE;
    // The font code comes from the font the list is really using, not from the group.
    l.fontCode = ListLook::fontCodeOf(list.fontFamily());
    l.clamp(BrwFormats::scale());
    // Keeps the group's own values without clamping, so cancel() returns them exactly as they
    // were.
    m_openingLook = m_group->look();
    m_look = l;
    buildRows();
}

QString BrwFormatEditor::columnName(const ListColumn &c)
{
    const QString h = c.header;
    if (h.startsWith(u"•"_s))
        return u"Маркер"_s;
    if (h.startsWith(u"™"_s))
        return u"Маркируемый товар"_s;
    if (h.startsWith(u'!'))
        return u"Отметка"_s;
    // A header that is blank or begins with a tree sign gives no usable name. The colours decide:
    // with both backgrounds negative it is the selection column, otherwise the name stays unknown.
    if (h.trimmed().isEmpty() || h.startsWith(u"[-"_s) || h.startsWith(u"[+"_s))
        return c.backColor < 0 && c.selectedBackColor < 0 ? u"Выбор в списке"_s : u"???"_s;
    return h.left(40);
}

void BrwFormatEditor::buildRows()
{
    const ListFormat &f = m_group->XBROWSE->format();
    // What the editor keeps per column survives a rebuild.
    QHash<int, BFormat> before;
    // Indexed by field, because after a move the same column stands at another position.
    for (const BFormat &r : m_rows)
        before.insert(r.FIELDNO, r);
    m_rows.clear();
    for (int i = 0; i < f.columns.size(); ++i) {
        const ListColumn &c = f.columns.at(i);
        BFormat r;
        r.COLNUMBER = i + 1;
        // The third column gets COLNUMBER 3 and COUNT 300.
        r.COUNT = (i + 1) * 100;
        r.COLNAME = columnName(c);
        r.COLWIDTH = std::clamp(c.width, 0, MaxWidth);
        r.COLRESIZE = c.resizable ? 1 : 0;
        // On the first build the present width becomes the one that later changes are measured
        // against.
        r.SAVWIDTH = r.COLWIDTH;
        r.BCOLOR = c.backColor;
        r.BSCOLOR = c.selectedBackColor;
        r.TSCOLOR = c.selectedTextColor;
        r.COLFIXED = c.fixed ? 1 : 0;
        r.HCOLOR = c.headerColor;
        r.GROUPNO = c.group;
        r.GROUPCOUNT = f.groupSize(i);
        r.GROUPFORMAT = f.groupText(i);
        r.FIELDNO = c.field;
        if (c.group > 0 && c.group <= f.groups.size())
            r.GROUPNAME = f.groups.at(c.group - 1).header;
        // In a rebuild the list may already be tinted and resized, so the comparison width and the
        // true colours come from the earlier row. Reading them from the list would make a tint
        // permanent.
        auto it = before.constFind(c.field);
        if (it != before.constEnd()) {
            r.SAVWIDTH = it->SAVWIDTH;
            r.HIDEWIDTH = it->HIDEWIDTH;
            r.BCOLOR = it->BCOLOR;
            r.BSCOLOR = it->BSCOLOR;
            r.TSCOLOR = it->TSCOLOR;
        }
        m_rows.push_back(r);
    }
}

// Reads back only what an edit can change. SAVWIDTH and the three colours are left out, since
// tint() needs their earlier values.
void BrwFormatEditor::syncRow(int row)
{
    const ListFormat &f = m_group->XBROWSE->format();
    BFormat &r = m_rows[size_t(row)];
    const ListColumn &c = f.columns.at(row);
    r.COLWIDTH = std::clamp(c.width, 0, MaxWidth);
    r.COLFIXED = c.fixed ? 1 : 0;
    r.HCOLOR = c.headerColor;
    r.GROUPFORMAT = f.groupText(row);
}

bool BrwFormatEditor::hasGroups() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const BFormat &r) { return r.GROUPNO != 0; });
}

int BrwFormatEditor::startRow() const
{
    if (!isValid())
        return -1;
    const int clicked = m_group->XBROWSE->clickedColumn();
    // A click outside the known columns falls back to the first row.
    return clicked >= 0 && clicked < int(m_rows.size()) ? clicked : 0;
}

// Returns indexes into m_rows, not positions on the screen, so the other methods can take them as
// their row argument.
std::vector<int> BrwFormatEditor::shownRows() const
{
    std::vector<int> out;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const BFormat &r = m_rows[size_t(i)];
        bool show = false;
        switch (m_view) {
        case Working:
            show = r.COLWIDTH > 0;
            break;
        case Hidden:
            show = r.COLWIDTH == 0;
            break;
        case Narrowed:
            // A hidden column counts as narrowed too, since 0 is below its former width.
            show = r.COLWIDTH < r.SAVWIDTH;
            break;
        case Widened:
            show = r.COLWIDTH > r.SAVWIDTH;
            break;
        default:
            show = true;
            break;
        }
        if (show && !m_mask.isEmpty())
        {
            // Name and group are searched as one text, such as ^ЦЕНА|ТОВАР. The leading sign lets
            // a mask ask for the start of the name, and the bar keeps the two parts apart.
            const QString text = u'^' + FieldText::clip(r.COLNAME) + u'|' + FieldText::clip(r.GROUPNAME);
            show = FieldText::wildcardMatch(m_mask, FieldText::upper(text));
        }
        if (show)
            out.push_back(i);
    }
    return out;
}

// With SAVWIDTH 50, a width of 60 gets one tint and 40 the other, while going back to 50 restores
// the column's own colours. The caller has to report the edit to the list afterwards.
void BrwFormatEditor::tint(int row)
{
    ListControl &list = *m_group->XBROWSE;
    ListColumn &c = list.editFormat().columns[row];
    const BFormat &r = m_rows[size_t(row)];
    if (r.COLWIDTH > r.SAVWIDTH) {
        c.backColor = c.selectedBackColor = Wider;
        c.selectedTextColor = 0;
    } else if (r.COLWIDTH < r.SAVWIDTH) {
        c.backColor = c.selectedBackColor = Narrower;
        c.selectedTextColor = 0;
    } else {
        c.backColor = r.BCOLOR;
        c.selectedBackColor = r.BSCOLOR;
        c.selectedTextColor = r.TSCOLOR;
    }
}

void BrwFormatEditor::removeTints()
{
    ListControl &list = *m_group->XBROWSE;
    ListFormat &f = list.editFormat();
    // Bounded by both lists, so a difference in length cannot lead outside either.
    for (int i = 0; i < int(m_rows.size()) && i < f.columns.size(); ++i) {
        f.columns[i].backColor = m_rows[size_t(i)].BCOLOR;
        f.columns[i].selectedBackColor = m_rows[size_t(i)].BSCOLOR;
        f.columns[i].selectedTextColor = m_rows[size_t(i)].TSCOLOR;
    }
    list.formatEdited();
}

bool BrwFormatEditor::setWidth(int row, int width)
{
    if (!isValid() || row < 0 || row >= int(m_rows.size()))
        return false;
    const int present = m_rows[size_t(row)].COLWIDTH;
    if (present < 0 || present > MaxWidth)
        return false;
    width = std::clamp(width, 0, MaxWidth);
    // The width is remembered before it is overwritten, so toggleHidden() can bring the column
    // back as wide as it was.
    if (width == 0 && present > 0)
        m_rows[size_t(row)].HIDEWIDTH = present;
    ListControl &list = *m_group->XBROWSE;
    list.editFormat().columns[row].width = width;
    list.editFormat().updateGroupWidth(row);
    // The row is read back before tinting, because tint() compares the width held in the row.
    syncRow(row);
    tint(row);
    list.formatEdited();
    return true;
}

bool BrwFormatEditor::changeWidth(int row, int step)
{
    if (!isValid() || row < 0 || row >= int(m_rows.size()))
        return false;
    const int present = m_rows[size_t(row)].COLWIDTH;
    // Step 0 is the request to hide, not a change by nothing.
    if (step == 0)
        return setWidth(row, 0);
    const int width = present + step;
    // Narrowing never hides a column: width 3 with step -5 would give -2, so it is refused and the
    // width stays 3.
    if (width < 1)
        return false;
    return setWidth(row, width);
}

// Returns 0 when the design cannot be read or lacks the field, which toggleHidden() takes as no
// answer.
int BrwFormatEditor::designWidth(int field) const
{
    std::optional<ListFormat> d = ListFormat::parse(m_group->XDEFFORMAT);
    if (!d)
        return 0;
    const int i = d->columnOfField(field);
    return i >= 0 ? d->columns.at(i).width : 0;
}

bool BrwFormatEditor::toggleHidden(int row)
{
    if (!isValid() || row < 0 || row >= int(m_rows.size()))
        return false;
    const BFormat &r = m_rows[size_t(row)];
    if (r.COLWIDTH > 0)
        return changeWidth(row, 0);
    // Tries the width before hiding, then the comparison width, then the design's, and at last 50.
    // A column already hidden when the editor opened has 0 in the first two, so the design
    // decides.
    int width = r.HIDEWIDTH;
    if (width < 1 || width > MaxWidth)
        width = r.SAVWIDTH;
    if (width < 1 || width > MaxWidth)
        width = designWidth(r.FIELDNO);
    if (width < 1 || width > MaxWidth)
        width = 50;
    return setWidth(row, width);
}

// Moves a column with its whole group past the neighbouring group and returns the row's new index,
// or -1 if it cannot move. With columns A, B, C, D and B and C grouped, moving B right gives A, D,
// B, C and returns 2.
int BrwFormatEditor::move(int row, int step)
{
    if (!isValid() || row < 0 || row >= int(m_rows.size()) || (step != 1 && step != -1))
        return -1;
    ListControl &list = *m_group->XBROWSE;
    ListFormat f = list.format();
    const QList<int> own = f.groupColumns(row);
    const int first = own.first();
    const int last = own.last();
    if (step < 0 && first == 0)
        return -1;
    if (step > 0 && last == f.columns.size() - 1)
        return -1;
    const QList<int> neighbour = f.groupColumns(step < 0 ? first - 1 : last + 1);
    QList<ListColumn> block = f.columns.mid(first, own.size());
    QList<ListColumn> other = f.columns.mid(neighbour.first(), neighbour.size());
    QList<ListColumn> columns = f.columns.mid(0, std::min(first, int(neighbour.first())));
    if (step < 0)
        columns << block << other;
    else
        columns << other << block;
    // The remainder starts after whichever block lies further right, so no column is lost or
    // doubled.
    columns << f.columns.mid(std::max(last, int(neighbour.last())) + 1);
    f.columns = columns;
    // Keep the editor's rows in the new order.
    std::vector<BFormat> rows;
    for (const ListColumn &c : std::as_const(f.columns))
        for (const BFormat &r : m_rows)
            if (r.FIELDNO == c.field) {
                rows.push_back(r);
                break;
            }
    m_rows = rows;
    list.setFormat(f);
    // Numbers and group data depend on position and have to be made anew; the kept values follow
    // by field.
    buildRows();
    // The column keeps its place inside the block, so the result is the block's new start plus
    // this offset.
    const int offset = row - first;
    const int newFirst = step < 0 ? int(neighbour.first()) : first + int(neighbour.size());
    return newFirst + offset;
}

bool BrwFormatEditor::toggleFrozen(int row)
{
    if (!isValid() || row < 0 || row >= int(m_rows.size()))
        return false;
    ListControl &list = *m_group->XBROWSE;
    const bool frozen = !list.format().columns.at(row).fixed;
    list.editFormat().setFrozen(row, frozen);
    list.formatEdited();
    // All rows are read back, not just this one, so they follow whatever setFrozen() changed in
    // the format.
    for (int i = 0; i < int(m_rows.size()); ++i)
        syncRow(i);
    return true;
}

bool BrwFormatEditor::setHeaderColor(int row, int color)
{
    if (!isValid() || row < 0 || row >= int(m_rows.size()))
        return false;
    ListControl &list = *m_group->XBROWSE;
    // False here means that there was nothing to change, and the list is not redrawn for it.
    if (list.format().columns.at(row).headerColor == color)
        return false;
    list.editFormat().columns[row].headerColor = color;
    list.formatEdited();
    syncRow(row);
    return true;
}

bool BrwFormatEditor::setDefault()
{
    if (!isValid() || FieldText::clip(m_group->XDEFFORMAT).isEmpty())
        return false;
    std::optional<ListFormat> d = ListFormat::parse(m_group->XDEFFORMAT);
    if (!d)
        return false;
    d->replaceHeaderTokens();
    ListControl &list = *m_group->XBROWSE;
    // With false, hidden columns return at their design width and header colours go back to the
    // design; pictures and headers are still kept.
    list.setFormat(designLayoutKeeping(*d, list.format(), false));
    // Emptied first, so buildRows() has nothing to carry over and the design widths become the new
    // comparison widths.
    m_rows.clear();
    buildRows();
    ListLook l = ListLook::defaults(BrwFormats::scale());
    m_look = l;
    preview();
    return true;
}

bool BrwFormatEditor::zoom(int step)
{
    if (!isValid() || (step != 1 && step != -1))
        return false;
    const int sc = BrwFormats::scale();
    // Works like ZoomListFormat(), but on m_look, so the group stays untouched until accept().
    if (m_look.fsetup == 0) {
        m_look = ListLook::defaults(sc);
        m_look.fsetup = 1;
    }
    if (step < 0 && !(m_look.rowHeight > 8 && m_look.fontSize > 8))
        return false;
    if (step > 0 && !(m_look.rowHeight < 40 && m_look.fontSize < 40))
        return false;
    ListControl &list = *m_group->XBROWSE;
    ListFormat f = list.format();
    zoomColumnWidths(f, step);
    list.setFormat(f);
    for (int i = 0; i < int(m_rows.size()); ++i) {
        // Zooming counts as a width change: a resizable column with SAVWIDTH 50 goes to 55 and is
        // tinted as wider.
        syncRow(i);
        tint(i);
    }
    list.formatEdited();
    m_look.fontSize += step;
    m_look.rowHeight += step;
    preview();
    return true;
}

void BrwFormatEditor::setLook(const ListLook &look)
{
    m_look = look;
    preview();
}

// m_look may hold values out of range, because the preview clamps only its own copy. This gives
// the values that are really in effect.
ListLook BrwFormatEditor::effectiveLook() const
{
    return m_look.clamped(BrwFormats::scale());
}

void BrwFormatEditor::preview()
{
    if (!isValid())
        return;
    ApplyListLook(*m_group->XBROWSE, m_look);
    m_group->XBROWSE->reloadIcons();
}

void BrwFormatEditor::accept()
{
    if (!isValid())
        return;
    // Comes first, so the temporary colours are gone from the layout before it can be saved.
    removeTints();
    // Look values count only when fsetup is 1; otherwise the defaults are written to the group.
    ListLook l = m_look.fsetup == 1 ? m_look : ListLook::defaults(BrwFormats::scale());
    l.clamp(BrwFormats::scale());
    m_group->setLook(l);
    ApplyListLook(*m_group);
}

void BrwFormatEditor::cancel()
{
    if (!isValid())
        return;
    ListControl &list = *m_group->XBROWSE;
    // The opening text was taken before any tint, so putting it back also brings back the true
    // colours.
    list.setFormatText(m_openingFormat);
    m_group->setLook(m_openingLook);
    ApplyListLook(list, m_openingLook);
    list.reloadIcons();
}
