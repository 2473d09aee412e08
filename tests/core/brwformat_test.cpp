/*
 * Drives BrwFormat through its Load, Save, ZoomIn, ZoomOut and Design actions on a ListControl and
 * checks the columns and look that result. A layout goes from the list into a record of the shared
 * database BrwFMem, and FlushListFormats carries it on to the file lf.dat, from which a later Load
 * can take it back. The fixture starts each test with both stores empty, so a test that needs a
 * saved layout writes it first. Load has to come before the other actions, because it fills the
 * group fields that they read and change.
 */
#include "core/brwformat.h"
#include "core/brwmem.h"
#include "core/brwset.h"
#include "core/programstartup.h"
#include "platform/database.h"
#include "platform/listcontrol.h"
#include "platform/settings.h"
#include "platform/table.h"
#include "support/scriptedmessagebox.h"

#include <QDir>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A design with a marker column, a fixed and a resizable column, a hidden
// one, one wider than 600 and an "@p<pb" one.
const QString Design = u"{f=1 w=12 h='_' ico}{f=2 w=30 h='Номер'}{f=3 w=50 h='Имя' r}{f=4 w=0 h='Скрыт' r}"
                       u"{f=5 w=700 h='Широкая' r}{f=6 w=40 h='КБК' p='@p<pb' r}"_s;

class BrwFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setLfPath(m_dir.filePath(u"lf.dat"_s));
        // The shared database outlives a single window, so a record left under the id BrwTest by
        // an earlier test would be taken by the next Load.
        Database::dropShared(u"BrwFMem"_s);
        // The expected looks are ListLook::defaults(11), so the scale is pinned here; font size 11
        // and row height 9 follow from it.
        Setting<int>{u"AnyWinScale"_s, 11}.setValue(11);
    }
    void TearDown() override
    {
        // The path is reset as well, because the temporary folder goes away with the fixture
        // object after this method.
        Database::dropShared(u"BrwFMem"_s);
        setLfPath({});
    }

    // A list as its window opens it: the design set, the group filled.
    BrwGroup open(ListControl &list, const QString &design = Design, const QString &id = u"BrwTest"_s)
    {
        // The design must be in the list before Load, which derives the default layout from it.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(list.setFormatText(design));
        BrwGroup g;
        // The group refers to the window and to the caller's list, so the list must live as long
        // as the group is used.
        g.XWIN = &m_window;
        g.XNAME = id;
        g.XBROWSE = &list;
        BrwFormat(BrwFormats::Load, g);
        return g;
    }

    // Looks the record up by its id in the shared database. A failed fetch gives nullopt, which
    // the tests read as "not cached".
    std::optional<BrwMem> cachedRecord(const QString &id)
    {
        auto db = Database::openShared(u"BrwFMem"_s);
        EXPECT_TRUE(bool(db));
        Table<BrwMem> t;
        EXPECT_TRUE(bool(t.open(db.value())));
        BrwMem probe;
        probe.IDBROWSE = id;
        auto r = t.fetch(BrwMem::BYID, probe);
        if (!r)
            return std::nullopt;
        return r->rec;
    }

    // Puts a record straight into lf.dat without touching the cache, as an earlier run would have
    // left it. Call it before open. The look values are narrowed to one byte each, so they must
    // stay within 0 to 255.
    void writeSaved(const QString &def, const QString &cur, const ListLook &look)
    {
        Table<BrwSet> t;
        ASSERT_TRUE(bool(t.open(lfPath())));
        BrwSet rec;
        rec.IDBROWSE = u"BrwTest"_s;
        rec.DEFFORMAT = def;
        rec.CURFORMAT = cur;
        rec.FSETUP = quint8(look.fsetup);
        rec.GRIDCOLOR = quint8(look.gridColor);
        rec.BARCOLOR = quint8(look.barColor);
        rec.HLINE = quint8(look.rowHeight);
        rec.WHEELSCROLL = quint8(look.wheelStep);
        rec.FONTSIZE = quint8(look.fontSize);
        rec.FONTCOD = quint8(look.fontCode);
        ASSERT_TRUE(bool(t.insert(rec)));
    }

    // Gives the text Load is expected to hold as the default: header tokens replaced, '_' becoming
    // '•', and the spelling normalised by parsing and writing it out again.
    static QString designWithTokens(const QString &design)
    {
        auto f = ListFormat::parse(design);
        f->replaceHeaderTokens();
        return f->toText();
    }

    QTemporaryDir m_dir;
    QObject m_window;
};

// With no record in either store the design serves as both the current and the default layout, and
// it is cached at once although the user has changed nothing.
TEST_F(BrwFormatTest, FirstOpeningTakesTheDesignWithDefaultsAndCachesIt)
{
    ListControl list;
    BrwGroup g = open(list);
    EXPECT_EQ(list.format().columns[0].header, u"•"_s);
    EXPECT_EQ(g.XDEFFORMAT, list.formatText());
    EXPECT_EQ(g.look(), ListLook::defaults(11));
    EXPECT_TRUE(list.tip().contains(u"[ CTRL + MINUS / PLUS / 0 ] - масштаб"_s));
    EXPECT_TRUE(list.zoomKeysAlerted());
    EXPECT_EQ(list.fontFamily(), u"Segoe UI"_s);
    EXPECT_EQ(list.fontSize(), 11);
    EXPECT_EQ(list.gridColor(), 0x808080);
    EXPECT_EQ(list.rowHeight(), 9);
    auto cached = cachedRecord(u"BrwTest"_s);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->CURFORMAT, list.formatText());
    EXPECT_EQ(cached->DEFFORMAT, g.XDEFFORMAT);
}

// A saved layout counts only if its stored design equals the present one after token replacement,
// trailing blanks aside, and its current text can be parsed.
TEST_F(BrwFormatTest, SavedLayoutIsTakenOnlyForTheSameDesign)
{
    // Only two of the six design columns, in another order: an accepted layout is taken as it
    // stands, without adding the others.
    const QString user = u"{f=3 w=90 h='Имя' r}{f=1 w=12 h='•' ico}"_s;
    const ListLook look{1, 3, 14, 20, 100, 16, 2};
    struct Case
    {
        const char *name;
        QString storedDesign;
        QString current;
        bool taken;
    };
    const Case cases[] = {
        {"equal", designWithTokens(Design), user, true},
        {"trailing blanks", designWithTokens(Design) + u"   "_s, user, true},
        {"tokens not replaced", Design, user, false},
        {"changed design", designWithTokens(Design).replace(u"w=30"_s, u"w=31"_s), user, false},
        {"blank current", designWithTokens(Design), u"   "_s, false},
        {"damaged current", designWithTokens(Design), u"{f=1"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores are emptied for each case, since Load would otherwise find the record cached
        // by the previous case before it looked into lf.dat.
        QFile::remove(lfPath());
        Database::dropShared(u"BrwFMem"_s);
        writeSaved(c.storedDesign, c.current, look);
        ListControl list;
        BrwGroup g = open(list);
        if (c.taken) {
            EXPECT_EQ(list.formatText(), ListFormat::parse(user)->toText());
            EXPECT_EQ(g.look(), look);
            // The record holds one-byte codes for font and colours; Load turns them into the
            // family name and the RGB values the list uses.
            EXPECT_EQ(list.fontFamily(), u"Calibri"_s);
            EXPECT_EQ(list.barColor(), 0xFF0000);
            EXPECT_EQ(list.selectedTextColor(), 0xFFFFFF);
        } else {
            EXPECT_EQ(list.formatText(), designWithTokens(Design));
            // A refused record loses its look too, not just its columns.
            EXPECT_EQ(g.look(), ListLook::defaults(11));
            EXPECT_EQ(g.XDEFFORMAT, designWithTokens(Design));
        }
    }
}

// One zoom step turns width 50 into 55, font 11 into 12 and row height 9 into 10. These numbers
// must come back after the cache has been dropped.
TEST_F(BrwFormatTest, LayoutSurvivesARestartThroughTheCacheAndLfDat)
{
    {
        ListControl list;
        BrwGroup g = open(list);
        BrwFormat(BrwFormats::ZoomIn, g);
        list.editFormat().columns[3].width = 0;
        BrwFormat(BrwFormats::Save, g);
        auto cached = cachedRecord(u"BrwTest"_s);
        ASSERT_TRUE(cached.has_value());
        EXPECT_EQ(cached->CURFORMAT, list.formatText());
        EXPECT_EQ(cached->FONTSIZE, 12);
        EXPECT_EQ(cached->FSETUP, 1);
    }
    // A second window in the same run reads the cache, not lf.dat.
    EXPECT_FALSE(QFile::exists(lfPath()));
    // Save reaches only the cache. The flush must run before the shared database is dropped, or
    // the zoomed layout would be lost.
    ASSERT_TRUE(bool(FlushListFormats()));
    ASSERT_TRUE(QFile::exists(lfPath()));
    Database::dropShared(u"BrwFMem"_s);

    ListControl list;
    BrwGroup g = open(list);
    EXPECT_EQ(list.format().columns[2].width, 55);
    EXPECT_EQ(list.fontSize(), 12);
    EXPECT_EQ(list.rowHeight(), 10);
    EXPECT_EQ(g.XFSETUP, 1);
    // The default stays the unzoomed design, as the next opening compares against it.
    EXPECT_EQ(g.XDEFFORMAT, designWithTokens(Design));
}

// A zoom step changes a resizable column by 5 and a fixed one by 1, and passes over the columns
// marked below.
TEST_F(BrwFormatTest, ZoomSkipsMarkerHiddenWideAndPatternColumns)
{
    ListControl list;
    BrwGroup g = open(list);
    BrwFormat(BrwFormats::ZoomIn, g);
    const QList<ListColumn> &c = list.format().columns;
    EXPECT_EQ(c[0].width, 12);    // marker
    EXPECT_EQ(c[1].width, 31);    // fixed width: by 1
    EXPECT_EQ(c[2].width, 55);    // resizable: by 5
    EXPECT_EQ(c[3].width, 0);     // hidden
    EXPECT_EQ(c[4].width, 700);   // wider than 600
    EXPECT_EQ(c[5].width, 40);    // "@p<pb"
    EXPECT_EQ(g.XFSETUP, 1);
    EXPECT_EQ(g.XFONTSIZE, 12);
    EXPECT_EQ(g.XHLINE, 10);
}

TEST_F(BrwFormatTest, ZoomStopsAtItsLimits)
{
    ListControl list;
    BrwGroup g = open(list);
    // The values are set in the group, and the next zoom starts from them, not from what the list
    // shows.
    g.XFSETUP = 1;
    g.XHLINE = 9;
    g.XFONTSIZE = 9;
    BrwFormat(BrwFormats::ZoomOut, g);
    EXPECT_EQ(g.XHLINE, 8);
    EXPECT_EQ(g.XFONTSIZE, 8);
    const QString before = list.formatText();
    BrwFormat(BrwFormats::ZoomOut, g);
    EXPECT_EQ(g.XHLINE, 8);
    // At the lowest row height the whole step is refused, so the column widths stay as well.
    EXPECT_EQ(list.formatText(), before);

    g.XHLINE = 39;
    g.XFONTSIZE = 30;
    BrwFormat(BrwFormats::ZoomIn, g);
    EXPECT_EQ(g.XHLINE, 40);
    BrwFormat(BrwFormats::ZoomIn, g);
    EXPECT_EQ(g.XHLINE, 40);
    // Row height governs the limit: the first step gives 40 and font 31, and the second does
    // nothing although the font alone could still grow.
    EXPECT_EQ(g.XFONTSIZE, 31);

    // A width that would reach 0 is skipped, not set.
    ListControl narrow;
    BrwGroup n = open(narrow, u"{f=1 w=3 h='A' r}{f=2 w=1 h='B'}"_s, u"BrwNarrow"_s);
    // Here 3 - 5 would give -2 and 1 - 1 would give 0, so both columns keep their width.
    BrwFormat(BrwFormats::ZoomOut, n);
    EXPECT_EQ(narrow.format().columns[0].width, 3);
    EXPECT_EQ(narrow.format().columns[1].width, 1);
}

// The reset takes order and widths from the design, but carries hidden state and header colour
// over by field number.
TEST_F(BrwFormatTest, DesignResetKeepsHiddenColumnsAndHeaderColours)
{
    ListControl list;
    BrwGroup g = open(list);
    ListFormat f = list.format();
    // After the swap index 1 holds field 3 and index 2 holds field 2.
    std::swap(f.columns[1], f.columns[2]);
    f.columns[1].width = 99;          // the "Имя" column, moved and widened
    f.columns[2].width = 0;           // "Номер" hidden
    f.columns[2].headerColor = 0x0000FF;
    list.setFormat(f);
    g.XFSETUP = 1;
    g.XFONTSIZE = 20;
    BrwFormat(BrwFormats::Design, g);
    const QList<ListColumn> &c = list.format().columns;
    EXPECT_EQ(c[1].field, 2);
    // Field 2 is back in its place yet still 0 wide, although the design says 30; field 3 loses
    // its 99 and returns to 50.
    EXPECT_EQ(c[1].width, 0);
    EXPECT_EQ(c[1].headerColor, 0x0000FF);
    EXPECT_EQ(c[2].field, 3);
    EXPECT_EQ(c[2].width, 50);
    EXPECT_EQ(g.look(), ListLook::defaults(11));
    EXPECT_EQ(list.fontSize(), 11);
}

TEST_F(BrwFormatTest, OverlongDesignIsReportedAndNotCached)
{
    ScriptedMessageBox boxes;
    // The answer has to be queued before open, because Load itself shows the box.
    boxes.answer(1);
    QString design;
    // Sixty columns of 51 to 53 characters make about 3160, more than StoredLength, to which the
    // default text is then cut.
    for (int i = 1; i <= 60; ++i)
        design += u"{f=%1 w=40 h='Колонка номер %1 с длинным заголовком'}"_s.arg(i);
    ListControl list;
    BrwGroup g = open(list, design, u"BrwLong"_s);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, u"У нас проблема ..."_s);
    EXPECT_TRUE(boxes.last().text.startsWith(u"Внимание !Превышение размера хранения формата: "_s));
    EXPECT_EQ(g.XDEFFORMAT.size(), ListFormat::StoredLength);
    EXPECT_FALSE(cachedRecord(u"BrwLong"_s).has_value());
    BrwFormat(BrwFormats::Save, g);
    auto saved = cachedRecord(u"BrwLong"_s);
    ASSERT_TRUE(saved.has_value());
    // Save does write a record, but with an empty current layout, so no cut text is kept as one;
    // Load refuses a blank current layout.
    EXPECT_TRUE(saved->CURFORMAT.isEmpty());
}

TEST_F(BrwFormatTest, GroupWithoutWindowOrListDoesNothing)
{
    ListControl list;
    ASSERT_TRUE(list.setFormatText(Design));
    BrwGroup g;
    g.XNAME = u"BrwTest"_s;
    g.XBROWSE = &list;
    // Name and list are set and only the window is absent, which is enough for Load to return
    // before it touches the list or the cache.
    BrwFormat(BrwFormats::Load, g);
    EXPECT_TRUE(list.tip().isEmpty());
    EXPECT_FALSE(cachedRecord(u"BrwTest"_s).has_value());
}

} // namespace
