/*
 * Moves list layouts between the live list, the process-wide cache and the layout file.
 * BrwFormat() turns away unusable groups and dispatches the action: loading tries the cache and
 * falls back to the file, saving goes to the cache alone, and the design and zoom actions rework
 * the list. The BrwGroup carries the list pointer, the design text and the look values through
 * these steps. Tokens in the headers have to be replaced before layouts are compared, and look
 * values are clamped before they reach the list.
 */
#include "core/brwformat.h"

#include <QFileInfo>
#include <QHash>

#include "core/brwmem.h"
#include "core/brwset.h"
#include "core/programstartup.h"
#include "platform/database.h"
#include "platform/fieldtext.h"
#include "platform/listcontrol.h"
#include "platform/markercolor.h"
#include "platform/messagebox.h"
#include "platform/settings.h"
#include "platform/table.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A shorter text is not taken for a layout, so saving it cannot replace a usable one.
constexpr int MinStoredLength = 5;

// Both limits are inclusive: 5 characters pass and 4 do not, and a text of exactly StoredLength
// still fits.
bool storable(const QString &text)
{
    return text.size() >= MinStoredLength && text.size() <= ListFormat::StoredLength;
}

// Once this holds, load, save and design may dereference XBROWSE without testing it again.
bool usable(const BrwGroup &g)
{
    return g.XWIN && g.XBROWSE && !FieldText::clip(g.XNAME).isEmpty();
}

// Cache and file are both searched by this id, so it has to be formed the same way for reading and
// writing.
QString listId(const BrwGroup &g)
{
    return FieldText::cut(FieldText::clip(g.XNAME), 20);
}

// The process-wide cache BrwFMem.
Result<std::unique_ptr<Table<BrwMem>>> openCache()
{
    auto db = Database::openShared(QString::fromUtf8(BrwMem::table().innerName));
    if (!db)
        return db.error();
    auto t = std::make_unique<Table<BrwMem>>();
    if (auto r = t->open(db.value()); !r)
        return r.error();
    return t;
}

// A fetch that fails comes back as nullopt. load() then turns to the file and save() to an insert.
std::optional<TableRow<BrwMem>> cached(Table<BrwMem> &cache, const QString &id)
{
    BrwMem probe;
    probe.IDBROWSE = id;
    auto r = cache.fetch(BrwMem::BYID, probe);
    if (!r)
        return std::nullopt;
    return r.value();
}

// Serves both the cache and the file record, which name their look fields alike. The values are
// matched by position, so their order here matters.
template <class Rec>
ListLook lookOf(const Rec &r)
{
    return ListLook{r.FSETUP, r.GRIDCOLOR, r.BARCOLOR, r.HLINE, r.WHEELSCROLL, r.FONTSIZE, r.FONTCOD};
}

// The fields are one byte wide, so the casts would turn 256 into 0; values should be in range
// before they get here.
template <class Rec>
void putLook(Rec &r, const ListLook &l)
{
    r.FSETUP = quint8(l.fsetup);
    r.GRIDCOLOR = quint8(l.gridColor);
    r.BARCOLOR = quint8(l.barColor);
    r.HLINE = quint8(l.rowHeight);
    r.WHEELSCROLL = quint8(l.wheelStep);
    r.FONTSIZE = quint8(l.fontSize);
    r.FONTCOD = quint8(l.fontCode);
}

// The copy is taken before the edit in place, so the list is told of a change only when a token
// really was replaced.
void replaceTokens(ListControl &list)
{
    ListFormat &f = list.editFormat();
    const ListFormat before = f;
    f.replaceHeaderTokens();
    if (!(before == f))
        list.formatEdited();
}

// A tip that already holds the hint is left alone, so loading the same list twice does not repeat
// it.
void addZoomHint(ListControl &list)
{
    const QString hint = QString::fromUtf8(BrwFormats::ZoomHint);
    const QString tip = list.tip();
    if (tip.contains(hint))
        return;
    list.setTip(tip.isEmpty() ? hint : tip + u", "_s + hint);
}

// The design text and the look come from the group, so XDEFFORMAT and the look values must be set
// before the call.
void addCacheRecord(Table<BrwMem> &cache, const BrwGroup &g, const QString &current)
{
    BrwMem rec;
    rec.IDBROWSE = listId(g);
    rec.DEFFORMAT = g.XDEFFORMAT;
    rec.CURFORMAT = current;
    putLook(rec, g.look());
    cache.insert(rec);
}

void load(BrwGroup &g)
{
    ListControl &list = *g.XBROWSE;
    // Must come first: LoadListFormat() compares the list's present text with the stored design,
    // and a token left in a header would make them differ.
    replaceTokens(list);
    bool fromCache = false;
    if (auto cache = openCache()) {
        if (auto rec = cached(*cache.value(), listId(g))) {
            const QString current = FieldText::clip(rec->rec.CURFORMAT);
            // A blank layout, or one the list refuses, leaves fromCache false, and the file is
            // tried instead. The group takes over the cached design and look only after the list
            // has accepted the text.
            if (!current.isEmpty() && list.setFormatText(current)) {
                g.XDEFFORMAT = rec->rec.DEFFORMAT;
                g.setLook(lookOf(rec->rec));
                fromCache = true;
            }
        }
    }
    if (!fromCache)
        LoadListFormat(g);
    addZoomHint(list);
    // The standard look goes on before the group's own. Both set the grid colour and row height,
    // so in the reverse order the standard values would win.
    SetBrowseLook(list);
    ApplyListLook(g);
    list.setZoomKeysAlerted(true);
}

void save(BrwGroup &g)
{
    auto cache = openCache();
    if (!cache)
        return;
    Table<BrwMem> &t = *cache.value();
    const QString present = g.XBROWSE->formatText();
    const ListLook look = g.look();
    auto rec = cached(t, listId(g));
    if (!rec) {
        // An unsuitable text is stored as empty, which load() ignores. The look values are kept
        // all the same.
        addCacheRecord(t, g, storable(present) ? present : QString());
        return;
    }
    // Starts from the stored record, so DEFFORMAT stays, and so does CURFORMAT when the present
    // text cannot be stored.
    BrwMem changed = rec->rec;
    if (storable(present))
        changed.CURFORMAT = present;
    putLook(changed, look);
    t.normalize(changed);
    // An unchanged record ends here without an update.
    if (changed == rec->rec)
        return;
    t.update(rec.value(), changed);
}

void design(BrwGroup &g)
{
    if (FieldText::clip(g.XDEFFORMAT).isEmpty())
        return;
    ListControl &list = *g.XBROWSE;
    replaceTokens(list);
    std::optional<ListFormat> d = ListFormat::parse(g.XDEFFORMAT);
    if (!d)
        return;
    d->replaceHeaderTokens();
    // Pictures, headers, hidden columns and header colours come from the present layout; column
    // order and the other widths come from the design.
    list.setFormat(designLayoutKeeping(*d, list.format()));
    // 0 means that no look has been set for this list; the next zoom then starts from the default
    // values.
    g.XFSETUP = 0;
    ApplyListLook(g);
    list.reloadIcons();
}

} // namespace

namespace BrwFormats {

int scale()
{
    return ListLook::validScale(Setting<int>{u"AnyWinScale"_s, 11}.value());
}

} // namespace BrwFormats

void BrwFormat(int action, BrwGroup &group)
{
    if (!usable(group))
        return;
    switch (action) {
    case BrwFormats::Load:
        load(group);
        break;
    case BrwFormats::Save:
        save(group);
        break;
    case BrwFormats::Design:
        design(group);
        break;
    case BrwFormats::ZoomOut:
        ZoomListFormat(group, -1);
        break;
    case BrwFormats::ZoomIn:
        ZoomListFormat(group, +1);
        break;
    default:
        break;
    }
}

// The look is passed by value, so clamping it here does not reach the caller. Font, colours and
// wheel step are set only when they differ from what the list already has.
void ApplyListLook(ListControl &list, ListLook look)
{
    look.clamp(BrwFormats::scale());
    const QString family = ListLook::fontFamily(look.fontCode);
    if (list.fontFamily().toUpper() != family.toUpper() || list.fontSize() != look.fontSize)
        list.setFont(family, look.fontSize);
    // Index 0 stands for no colour of its own, so it is not looked up among the markers.
    const int grid = look.gridColor > 0 ? Markers::MarkerColor(look.gridColor, 1) : Markers::NoColor;
    if (list.gridColor() != grid)
        list.setGridColor(grid);
    const int bar = look.barColor > 0 ? Markers::MarkerColor(look.barColor, 1) : Markers::NoColor;
    if (list.barColor() != bar)
        list.setBarColor(bar);
    const int selected = ListLook::selectedTextColor(look.barColor);
    if (list.selectedTextColor() != selected)
        list.setSelectedTextColor(selected);
    list.setRowHeight(look.rowHeight);
    if (list.wheelStep() != look.wheelStep)
        list.setWheelStep(look.wheelStep);
}

void ApplyListLook(BrwGroup &group)
{
    if (!group.XBROWSE)
        return;
    // The clamped values go back into the group, so a later save stores what the list really
    // shows.
    ListLook look = group.look();
    look.clamp(BrwFormats::scale());
    group.setLook(look);
    ApplyListLook(*group.XBROWSE, look);
}

void LoadListFormat(BrwGroup &g)
{
    ListControl &list = *g.XBROWSE;
    // Taken before a saved layout is applied, because it serves as the list's design text below.
    const QString present = list.formatText();
    bool applied = false;
    const QString path = lfPath();
    // A missing file is no error; the list then keeps its design.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        BrwSet::declareSchema();
        Table<BrwSet> saved;
        if (saved.open(path)) {
            BrwSet probe;
            probe.IDBROWSE = listId(g);
            if (auto rec = saved.fetch(BrwSet::BYID, probe)) {
                const QString current = FieldText::clip(rec->rec.CURFORMAT);
                // The design check comes before setFormatText(), so a layout saved for another
                // design never touches the list.
                if (!current.isEmpty() && ListFormat::sameDesign(rec->rec.DEFFORMAT, present)
                    && list.setFormatText(current)) {
                    g.XDEFFORMAT = FieldText::clip(rec->rec.DEFFORMAT);
                    g.setLook(lookOf(rec->rec));
                    applied = true;
                }
            }
            saved.close();
        }
    }
    if (!applied) {
        // The message does not stop the load. The list keeps its full layout, and only the copy in
        // XDEFFORMAT is cut: with 10 characters too many, the last 10 are dropped.
        if (present.size() > ListFormat::StoredLength) {
            MessageRequest box;
            box.caption = u"У нас проблема ..."_s;
            box.text = u"Внимание !Превышение размера хранения формата: "_s + QString::number(present.size());
            box.icon = MessageIcon::Information;
            box.buttons = MessageButtons::Custom;
            box.customButtons = u"&1. Закрыть"_s;
            showMessageBox(box);
        }
        g.XDEFFORMAT = present.left(ListFormat::StoredLength);
        g.XFSETUP = 0;
    }
    // Clamped before the cache record is made, so the record gets values in range.
    ListLook look = g.look();
    look.clamp(BrwFormats::scale());
    g.setLook(look);

    if (auto cache = openCache()) {
        const QString now = list.formatText();
        // An existing record is left as it is. A new one lets the next load of this id do without
        // the file.
        if (!cached(*cache.value(), listId(g)) && storable(now))
            addCacheRecord(*cache.value(), g, now);
    }
}

void zoomColumnWidths(ListFormat &format, int step)
{
    for (int i = 0; i < format.columns.size(); ++i) {
        ListColumn &c = format.columns[i];
        if (c.width < 1 || c.width > 600 || c.header.startsWith(u"•"_s)
            || c.picture.compare(u"@p<pb"_s, Qt::CaseInsensitive) == 0)
            continue;
        // With step +1 a resizable column of 50 becomes 55 and another becomes 51. With step -1 a
        // resizable column of 5 would come to 0, so it stays at 5.
        const int width = c.width + (c.resizable ? 5 * step : step);
        if (width <= 0)
            continue;
        c.width = width;
        format.updateGroupWidth(i);
    }
}

void ZoomListFormat(BrwGroup &g, int step)
{
    if (!g.XBROWSE || (step != 1 && step != -1))
        return;
    ListControl &list = *g.XBROWSE;
    replaceTokens(list);
    const int sc = BrwFormats::scale();
    // The first zoom of a list without a look of its own starts from the defaults and marks the
    // look as set, so that later zooms build on it.
    if (g.XFSETUP == 0) {
        ListLook d = ListLook::defaults(sc);
        d.fsetup = 1;
        g.setLook(d);
    }
    ListLook look = g.look();
    look.clamp(sc);
    // Both values must have room, because they change together. With font size 8 and row height
    // 12, zooming out does nothing, columns included.
    if (step < 0 && !(look.rowHeight > 8 && look.fontSize > 8))
        return;
    if (step > 0 && !(look.rowHeight < 40 && look.fontSize < 40))
        return;
    // The widths are changed in a copy and handed over in one call.
    ListFormat f = list.format();
    zoomColumnWidths(f, step);
    list.setFormat(f);
    look.fontSize += step;
    look.rowHeight += step;
    g.setLook(look);
    list.setFont(ListLook::fontFamily(look.fontCode), look.fontSize);
    list.setRowHeight(look.rowHeight);
    list.reloadIcons();
}

void SetBrowseLook(ListControl &list)
{
    const int sc = BrwFormats::scale();
    // At scale 10 the lines are the lighter grey, from 11 on the darker one.
    list.setGridColor(sc <= 10 ? 0xC0C0C0 : 0x808080);
    list.setRowHeight(ListLook::defaultRowHeight(sc));
    // The light background of the present desktop look.
    list.setBackground(0xF5F5F5);
}

ListFormat designLayoutKeeping(const ListFormat &design, const ListFormat &present, bool keepHiddenAndColours)
{
    struct Kept
    {
        QString picture;
        QString header;
        int width = 0;
        int headerColor = -1;
        QString groupHeader;
        bool hasGroup = false;
    };
    // Keyed by field, not by position, because the user may have moved columns since the design
    // was made.
    QHash<int, Kept> kept;
    for (const ListColumn &c : present.columns) {
        Kept k{c.picture, c.header, c.width, c.headerColor, {}, false};
        // Group numbers start at 1 and 0 means no group, hence the minus one. A number beyond the
        // group list is passed over.
        if (c.group > 0 && c.group <= present.groups.size()) {
            k.groupHeader = present.groups.at(c.group - 1).header;
            k.hasGroup = true;
        }
        kept.insert(c.field, k);
    }
    ListFormat out = design;
    for (ListColumn &c : out.columns) {
        // A column that only the design has keeps everything from the design.
        auto it = kept.constFind(c.field);
        if (it == kept.constEnd())
            continue;
        c.picture = it->picture;
        c.header = it->header;
        if (keepHiddenAndColours) {
            c.headerColor = it->headerColor;
            // Only the hidden state is carried over: with a design width of 60, a present width of
            // 80 goes back to 60, but 0 stays 0.
            if (it->width == 0)
                c.width = 0;
        }
        if (it->hasGroup && c.group > 0 && c.group <= out.groups.size())
            out.groups[c.group - 1].header = it->groupHeader;
    }
    // Group widths depend on their columns, so they are worked out after the last column width is
    // settled.
    for (int i = 0; i < out.columns.size(); ++i)
        out.updateGroupWidth(i);
    return out;
}
