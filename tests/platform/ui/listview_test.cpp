/*
 * Tests the list from its row source up to the visible widget. A TableRowSource reads records from
 * a table in key order, a WindowedListModel holds only a limited run of neighbouring rows and
 * reads more at either end, and ListView adds keys, headers, colours and a position bar. One suite
 * shares a table of 100 000 items, which its tests only read, to prove that moving about never
 * needs all rows; another builds a small table for each test for styles and sorting. Row numbers
 * in the model count from the start of the loaded run, so the tests compare item numbers.
 */
#include "platform/markercolor.h"
#include "platform/tablerowsource.h"
#include "platform/transaction.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"
#include "platform/ui/windowedlistmodel.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The smallest record that still has two orders to read in. The key names count from 0 in the same
// order as the keys in the table definition, so the two lists must stay in step.
struct Item
{
    enum Key { BY_NUMBER, BY_NAME };
    qint32 NUMBER = 0;
    QString NAME;

    static const TableDef &table()
    {
        // Key parts name fields by position: 0 is NUMBER and 1 is NAME. Changing the order of the
        // fields means changing the keys too.
        static const TableDef def{
            .label = "Item",
            .prefix = "ITM",
            .file = "items.dat",
            .innerName = "Item",
            .fields = {{"NUMBER", FieldType::Int32}, {"NAME", FieldType::Text, 40}},
            .keys = {{.name = "BY_NUMBER", .parts = {{0}}, .primary = true, .unique = true, .description = "По номеру"},
                     {.name = "BY_NAME", .parts = {{1}}, .description = "По наименованию"}},
        };
        return def;
    }
    // Visits the members in the order of the field list above. Self is a template parameter so
    // that the same code serves constant and changeable records.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.NAME);
    }
    bool operator==(const Item &) const = default;
};

constexpr int RowCount = 100000;

// A key pressed and released on a widget, straight to it.
void click(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// The window's shortcut for a key, as the shortcut map would run it.
void shortcut(QWidget *window, const QKeySequence &key)
{
    int found = 0;
    for (QShortcut *s : window->findChildren<QShortcut *>())
        if (s->key() == key && s->context() == Qt::WidgetWithChildrenShortcut) {
            ++found;
            Q_EMIT s->activated();
        }
    EXPECT_EQ(found, 1) << key.toString().toStdString();
}

// Gives -1 for a row that is not there. Items count from 1, so a missing row fails a comparison
// instead of crashing the test.
qint32 numberOf(const RowSource::Row *row)
{
    return row ? TableRowSource<Item>::tableRow(*row).rec.NUMBER : -1;
}

// One table of 100 000 items for the suite, written in one transaction.
class WindowedListTest : public ::testing::Test
{
protected:
    // Filling the table is by far the slowest part, so it is done once. This works only as long as
    // the tests leave the records alone; ranges and filters belong to the source, which is made
    // anew for each test.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_table = new Table<Item>;
        ASSERT_TRUE(bool(s_table->open(s_dir->filePath(u"items.dat"_s))));
        Transaction tx(*s_table->database(), 10);
        ASSERT_TRUE(tx.ok());
        for (int i = 1; i <= RowCount; ++i) {
            // Six digits hold the largest number, 100000, so the names sort in the same order as
            // the numbers.
            Item it{i, u"Позиция %1"_s.arg(i, 6, 10, QChar(u'0'))};
            ASSERT_TRUE(bool(s_table->insert(it)));
        }
        ASSERT_TRUE(bool(tx.commit()));
    }
    static void TearDownTestSuite()
    {
        // The table goes first, so that its file is closed before the directory is removed.
        delete s_table;
        delete s_dir;
    }
    void SetUp() override
    {
        m_source = std::make_unique<TableRowSource<Item>>(s_table, Item::BY_NUMBER);
        m_source->addField(u"Номер"_s, [](const Item &i) { return i.NUMBER; });
        m_source->addField(u"Наименование"_s, [](const Item &i) { return i.NAME; });
        // Turns the typed text into a record to search for. Only the number is filled in, as it is
        // the whole key; text that is not a number gives no record.
        m_source->setLocator(Item::BY_NUMBER, [](const QString &t) -> std::optional<Item> {
            bool ok = false;
            const int n = t.toInt(&ok);
            if (!ok)
                return std::nullopt;
            return Item{n, {}};
        });
        m_model.setSource(m_source.get());
        m_model.setFormat(*ListFormat::parse(u"{f=1 w=50 a=R h='Номер' p='@n_6'}{f=2 w=200 h='Наименование'}"_s));
    }

    static QTemporaryDir *s_dir;
    static Table<Item> *s_table;
    // Declared before the model, which keeps a plain pointer to it: members are destroyed in
    // reverse order, so the model goes first.
    std::unique_ptr<TableRowSource<Item>> m_source;
    WindowedListModel m_model;
};

QTemporaryDir *WindowedListTest::s_dir = nullptr;
Table<Item> *WindowedListTest::s_table = nullptr;

TEST_F(WindowedListTest, OpensOnTheFirstOrTheLastRowWithOneWindowOfRows)
{
    EXPECT_EQ(m_model.toFirst(), 0);
    // Only one chunk is read of the 100 000 rows, here and after the jump to the end.
    EXPECT_EQ(m_model.rowCount(), m_model.chunk());
    EXPECT_EQ(numberOf(m_model.rowAt(0)), 1);
    EXPECT_TRUE(m_model.reachesStart());
    EXPECT_FALSE(m_model.reachesEnd());
    EXPECT_EQ(m_model.position(0), 0.0);
    EXPECT_EQ(m_model.displayText(0, 0), u"1"_s);

    const int last = m_model.toLast();
    EXPECT_EQ(last, m_model.chunk() - 1);
    EXPECT_EQ(numberOf(m_model.rowAt(last)), RowCount);
    // The window at the end is a full chunk too; with 60 rows it would begin at item 99941.
    EXPECT_EQ(numberOf(m_model.rowAt(0)), RowCount - m_model.chunk() + 1);
    EXPECT_TRUE(m_model.reachesEnd());
    EXPECT_EQ(m_model.position(last), 1.0);
    EXPECT_EQ(m_model.displayText(last, 1), u"Позиция 100000"_s);
}

TEST_F(WindowedListTest, LocatesAValueAndStandsOnTheLastRowPastTheEnd)
{
    // The found record becomes the first row of a new window, so its row is 0 although it lies in
    // the middle of the table.
    EXPECT_EQ(m_model.locate(u"50000"_s), 0);
    EXPECT_EQ(numberOf(m_model.rowAt(0)), 50000);
    // The position is an estimate, hence the tolerance; at the very ends it is exact.
    EXPECT_NEAR(m_model.position(0), 0.5, 0.01);
    // No such number exists, and the list stops at its last record instead of coming up empty.
    EXPECT_EQ(m_model.locate(u"999999"_s), m_model.chunk() - 1);
    EXPECT_EQ(numberOf(m_model.rowAt(m_model.chunk() - 1)), RowCount);
    EXPECT_EQ(m_model.position(m_model.chunk() - 1), 1.0);
}

TEST_F(WindowedListTest, ScrollsBackFromTheEndKeepingTheRowsContiguous)
{
    // Room for two chunks of 60 but not for three, so from the second step on each extension has
    // to drop rows at the other end.
    m_model.setCapacity(150);
    m_model.toLast();
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        const int added = m_model.extendBackward();
        EXPECT_EQ(added, m_model.chunk());
        EXPECT_LE(m_model.rowCount(), m_model.capacity());
        for (int r = 1; r < m_model.rowCount(); ++r)
            ASSERT_EQ(numberOf(m_model.rowAt(r)), numberOf(m_model.rowAt(r - 1)) + 1);
    }
    EXPECT_FALSE(m_model.reachesEnd());   // the last rows went at the far side
    // One chunk from toLast and five more in front: with 60 rows each, the first row is 100000 -
    // 360 + 1, item 99641.
    EXPECT_EQ(numberOf(m_model.rowAt(0)), RowCount - 6 * m_model.chunk() + 1);
    // And forwards again up to the end.
    while (!m_model.reachesEnd())
        m_model.extendForward();
    EXPECT_EQ(numberOf(m_model.rowAt(m_model.rowCount() - 1)), RowCount);
}

TEST_F(WindowedListTest, JumpsAboutAPlaceWithoutCounting)
{
    EXPECT_EQ(m_model.jumpTo(0.25), 0);
    // A quarter of 100 000 is item 25000; being two items off is accepted, since the place is
    // worked out and not counted.
    EXPECT_NEAR(numberOf(m_model.rowAt(0)), RowCount / 4, 2);
}

TEST_F(WindowedListTest, RangeLimitsAndFilter)
{
    // Both limits belong to the range, which leaves the 100 items from 100 to 199.
    m_source->setRange(Item{100, {}}, 1, Item{199, {}}, 1);
    m_model.toFirst();
    EXPECT_EQ(numberOf(m_model.rowAt(0)), 100);
    const int last = m_model.toLast();
    EXPECT_EQ(numberOf(m_model.rowAt(last)), 199);
    // The range holds 100 rows, but a single chunk is loaded, and that is 60.
    EXPECT_EQ(m_model.rowCount(), 60);

    // The filter works inside the range: 100, 110 and so on up to 190, ten rows.
    m_source->setFilter([](const Item &i) { return i.NUMBER % 10 == 0; });
    m_model.toFirst();
    EXPECT_EQ(m_model.rowCount(), 10);
    EXPECT_EQ(numberOf(m_model.rowAt(9)), 190);
    // Ten rows do not fill a chunk, so the read ran into the end of the range and the model knows
    // it.
    EXPECT_TRUE(m_model.reachesEnd());
}

TEST(ListSearch, MasksMatchInTheListNotInSql)
{
    QTemporaryDir dir;
    Table<Item> table;
    ASSERT_TRUE(bool(table.open(dir.filePath(u"items.dat"_s))));
    // The last name holds a percent sign, a quote and a bracket, which would have a meaning in an
    // SQL pattern or statement. Here they must match as plain characters.
    const QStringList names{u"ООО Ромашка"_s, u"ИП Петров"_s, u"Ромб"_s, u"АО Роза"_s, u"50% скидка'); DROP"_s};
    for (int i = 0; i < names.size(); ++i) {
        Item it{i + 1, names[i]};
        ASSERT_TRUE(bool(table.insert(it)));
    }
    TableRowSource<Item> source(&table, Item::BY_NUMBER);
    source.addField(u"Наименование"_s, [](const Item &i) { return i.NAME; });
    source.setSearchText([](const Item &i) { return i.NAME; });
    WindowedListModel model;
    model.setSource(&source);
    model.setFormat(*ListFormat::parse(u"{f=1 w=100}"_s));
    struct Case
    {
        QString typed;
        QStringList found;
    };
    // Letter case is ignored and a match may lie anywhere in the name, so "ром" finds both
    // "Ромашка" and "Ромб". A question mark stands for one character, a star for any number of
    // them, and blanks at the end are dropped. Results keep the order of the table.
    const Case cases[] = {
        {u""_s, names},
        {u"ром"_s, {u"ООО Ромашка"_s, u"Ромб"_s}},
        {u"р?з"_s, {u"АО Роза"_s}},
        {u"*а  "_s, {u"ООО Ромашка"_s, u"АО Роза"_s, u"50% скидка'); DROP"_s}},
        {u"'); DROP"_s, {u"50% скидка'); DROP"_s}},
        {u"нет такого"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The mask changes only what the source delivers; the rows shown change with the read that
        // follows.
        source.setSearchMask(FieldText::searchMask(c.typed));
        model.toFirst();
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown << model.displayText(r, 0);
        EXPECT_EQ(shown, c.found);
    }
    // The table is untouched by any mask.
    auto all = table.read(KeyRead<Item>{.key = Item::BY_NUMBER});
    ASSERT_TRUE(bool(all));
    EXPECT_EQ(all->size(), size_t(names.size()));
}

TEST_F(WindowedListTest, ListViewOpensOnTheLastRowAndScrollsBack)
{
    ListView view;
    view.resize(400, 300);
    ASSERT_TRUE(view.setFormatText(u"{f=1 w=50 h='Номер' x}{f=2 w=200 h='Наименование' r}"_s));
    view.setSource(m_source.get());
    view.show();
    // Needs the source and the format set above, and loads only the last window of rows.
    view.toLast();
    EXPECT_EQ(numberOf(view.currentSourceRow()), RowCount);
    EXPECT_EQ(view.positionBar()->value(), view.positionBar()->maximum());
    EXPECT_TRUE(view.frozenTable()->isVisible());
    EXPECT_EQ(view.table()->columnWidth(0), ListView::unitsToPixels(50));
    EXPECT_GE(view.table()->columnWidth(1), ListView::unitsToPixels(200));   // the last one stretches
    // Up from the top of the window reads the rows before it.
    view.setCurrentRow(0);
    // Row 0 is the top of the loaded rows, not of the table, so the Up key below has to fetch rows
    // that are not in memory yet.
    const qint32 top = numberOf(view.currentSourceRow());
    click(view.table(), Qt::Key_Up);
    EXPECT_EQ(numberOf(view.currentSourceRow()), top - 1);
    click(view.table(), Qt::Key_Home);
    EXPECT_EQ(numberOf(view.currentSourceRow()), 1);
    EXPECT_EQ(view.positionBar()->value(), 0);
    // Typing locates.
    for (QChar c : u"777"_s)
        click(view.table(), Qt::Key_7, Qt::NoModifier, QString(c));
    // The three presses add up to one search text, 7, then 77, then 777. Were each press a search
    // of its own, the list would stand on item 7.
    EXPECT_EQ(numberOf(view.currentSourceRow()), 777);
}

// Pictures come from the desktop theme, which offscreen needs pointing at.
void useIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    // The check keeps a repeated call from adding the same directory again.
    if (!paths.contains(u"/usr/share/icons"_s))
        paths.append(u"/usr/share/icons"_s);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(u"Adwaita"_s);
}

// Whether the cell's background, right of its icon and text, is about `bgr`
// (the style may shade a selection a little).
bool cellIs(const QImage &image, QTableView *t, const QModelIndex &index, int bgr)
{
    // The rectangle is in viewport coordinates, so the image has to be a grab of the table's
    // viewport and not of the whole table.
    const QRect r = t->visualRect(index);
    const QColor p = image.pixelColor(r.right() - 3, r.center().y());
    const QColor c = Markers::toQColor(bgr);
    return std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 && std::abs(p.blue() - c.blue()) < 40;
}

// A small table of its own whose names run against the numbers.
class SmallListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(bool(m_table.open(m_dir.filePath(u"items.dat"_s))));
        for (int i = 1; i <= 40; ++i) {
            // Item 1 is named 40 and item 40 is named 01. Sorting by name therefore turns the list
            // round, which a test can see from the neighbours of a single row.
            Item it{i, u"Позиция %1"_s.arg(41 - i, 2, 10, QChar(u'0'))};
            ASSERT_TRUE(bool(m_table.insert(it)));
        }
        m_source = std::make_unique<TableRowSource<Item>>(&m_table, Item::BY_NUMBER);
        m_source->addField(u"Номер"_s, [](const Item &i) { return i.NUMBER; });
        m_source->addField(u"Наименование"_s, [](const Item &i) { return i.NAME; });
    }
    // The numbers of the rows before, at and after the current one.
    static QList<qint32> around(const ListView &view)
    {
        // The current row needs a loaded row on each side. The three numbers show both the record
        // the list stands on and the direction of the order.
        const int at = view.currentRow();
        return {numberOf(view.model()->rowAt(at - 1)), numberOf(view.model()->rowAt(at)),
                numberOf(view.model()->rowAt(at + 1))};
    }

    // The order of these members matters: the source is destroyed first, then the table it reads,
    // and the directory with the file last.
    QTemporaryDir m_dir;
    Table<Item> m_table;
    std::unique_ptr<TableRowSource<Item>> m_source;
};

TEST_F(SmallListTest, CellStylesComeBeforeRowAndColumnColours)
{
    useIconTheme();
    // Blue is the highest byte and red the lowest, so 0x0000FF is red.
    constexpr int Red = 0x0000FF, Yellow = 0x00FFFF, Green = 0x00FF00, Grey = 0xC0C0C0, Blue = 0xFF0000;
    m_source->setRowColors([](const Item &i) { return i.NUMBER == 1 || i.NUMBER == 2 ? Grey : -1; });
    m_source->setCellStyle([](const Item &i, int field) {
        RowSource::CellStyle style;
        // Fields count from 1 and model columns from 0: field 2 of item 2 is the cell at row 1,
        // column 1 in the checks below.
        if (i.NUMBER == 2 && field == 2) {
            style.foreground = Red;
            style.selectedForeground = Yellow;
            style.icon = u"~exclude.ico"_s;
            style.bold = true;
        }
        if (i.NUMBER == 3 && field == 1)
            style.background = style.selectedBackground = Blue;
        return style;
    });
    WindowedListModel model;
    model.setSource(m_source.get());
    // The format takes colours as decimal numbers: 15658734 is 0xEEEEEE, 65280 is 0x00FF00 and
    // 8421504 is 0x808080.
    model.setFormat(*ListFormat::parse(u"{f=1 w=50 h='Номер' bg=15658734 sbg=65280}{f=2 w=200 h='Наименование' fg=8421504}"_s));
    ASSERT_EQ(model.toFirst(), 0);
    // Gives -1 when the model has no colour for the role, so a missing colour can be expected like
    // any other value.
    auto color = [&](int row, int column, int role) {
        const QVariant v = model.data(model.index(row, column), role);
        return v.isValid() ? Markers::fromQColor(v.value<QBrush>().color()) : -1;
    };
    struct Case
    {
        const char *what;
        int row, column, role, expected;
    };
    // The first three rows show the precedence. Item 1 has a row colour, so grey hides the
    // column's 0xEEEEEE; item 4 has none, so the column's colour shows; item 3 has a cell style,
    // so blue wins. Selected colours are looked up separately: the first cell is grey when plain
    // and green when selected.
    const Case cases[] = {
        {"row colour over the column's", 0, 0, Qt::BackgroundRole, Grey},
        {"column colour in a plain row", 3, 0, Qt::BackgroundRole, 0xEEEEEE},
        {"cell style over the row's", 2, 0, Qt::BackgroundRole, Blue},
        {"cell text colour", 1, 1, Qt::ForegroundRole, Red},
        {"column text colour", 0, 1, Qt::ForegroundRole, 0x808080},
        {"cell selected text", 1, 1, WindowedListModel::SelectedForegroundRole, Yellow},
        {"no selected text colour", 0, 1, WindowedListModel::SelectedForegroundRole, -1},
        {"column sbg", 0, 0, WindowedListModel::SelectedBackgroundRole, Green},
        {"cell selected background", 2, 0, WindowedListModel::SelectedBackgroundRole, Blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(color(c.row, c.column, c.role), c.expected);
    }
    EXPECT_TRUE(model.data(model.index(1, 1), Qt::FontRole).value<QFont>().bold());
    // A cell without a style of its own returns no font at all, which leaves the choice to the
    // view.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::FontRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DecorationRole).isValid(), false);
    // Without a picture provider the model names no picture.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DecorationRole).isValid(), false);
    // A delegate reads all the roles of a cell at once: the values are the
    // ones read role by role.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 2; ++column) {
            const QModelIndex index = model.index(row, column);
            QModelRoleData roles[] = {QModelRoleData(Qt::DisplayRole),    QModelRoleData(Qt::DecorationRole),
                                      QModelRoleData(Qt::BackgroundRole), QModelRoleData(Qt::ForegroundRole),
                                      QModelRoleData(Qt::FontRole),       QModelRoleData(Qt::TextAlignmentRole),
                                      QModelRoleData(WindowedListModel::SelectedForegroundRole),
                                      QModelRoleData(WindowedListModel::SelectedBackgroundRole)};
            // Fills the values into the array in place. Rows 0 to 3 take in every styled cell as
            // well as plain ones.
            model.multiData(index, roles);
            for (const QModelRoleData &r : roles) {
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << column << " role " << r.role());
                EXPECT_EQ(r.data(), model.data(index, r.role()));
            }
        }
    }

    ListView view;
    view.resize(400, 300);
    view.setSource(m_source.get());
    // The format goes through its text form here, so the colours must survive being written and
    // parsed again.
    ASSERT_TRUE(view.setFormatText(model.format().toText()));
    view.show();
    view.toFirst();
    // The same cell had no picture in the bare model; inside a ListView it gets one.
    EXPECT_FALSE(view.model()->data(view.model()->index(1, 1), Qt::DecorationRole).value<QIcon>().isNull());

    // The selected row is drawn in the cells' selected colours.
    view.setCurrentRow(3);
    QApplication::processEvents();
    // Row 3 is item 4, which has neither a row colour nor a cell style, so the column's selected
    // green must show. The row below it is not selected and serves as the comparison.
    QImage shot = view.table()->viewport()->grab().toImage();
    EXPECT_TRUE(cellIs(shot, view.table(), view.model()->index(3, 0), Green));
    EXPECT_TRUE(cellIs(shot, view.table(), view.model()->index(4, 0), 0xEEEEEE));
    EXPECT_FALSE(cellIs(shot, view.table(), view.model()->index(4, 0), Green));
    view.setCurrentRow(1);
    QApplication::processEvents();
    shot = view.table()->viewport()->grab().toImage();
    const QRect text = view.table()->visualRect(view.model()->index(1, 1));
    // Letters have soft edges, so the scan is content with one pixel that is clearly yellow. Red
    // text could not pass, because its green part is near 0.
    bool yellow = false;
    for (int x = text.left(); x <= text.right() && !yellow; ++x)
        for (int y = text.top(); y <= text.bottom() && !yellow; ++y) {
            const QColor p = shot.pixelColor(x, y);
            yellow = p.red() > 200 && p.green() > 200 && p.blue() < 90;
        }
    EXPECT_TRUE(yellow) << "the selected red cell's text is not yellow";
}

TEST_F(SmallListTest, HeaderClicksSortInTheColumnsKeyAndBack)
{
    ListView view;
    view.resize(400, 300);
    view.setSource(m_source.get());
    ASSERT_TRUE(view.setFormatText(u"{f=1 w=50 h='Номер'}{f=2 w=200 h='Наименование'}"_s));
    // The header is named by field 2, which stands in column 1. The callback only switches the
    // key; reading the rows again and finding the record is left to the view.
    view.addSortHeader(2, [this] { m_source->setKey(Item::BY_NAME); });
    int restored = 0;
    // Counted, so that the test can tell a return to the old order from a sort that was merely
    // dropped.
    view.setSortRestore([this, &restored] {
        ++restored;
        m_source->setKey(Item::BY_NUMBER);
    });
    QSignalSpy changes(&view, &ListView::sortChanged);
    view.show();
    view.toFirst();
    view.setCurrentRow(4);                       // number 5
    QHeaderView *header = view.table()->horizontalHeader();
    // Clicks just inside the left edge of the section. The event goes to the viewport, as that is
    // the widget which receives a header's mouse events.
    auto clickOn = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };

    clickOn(1);
    EXPECT_EQ(view.sortField(), 2);
    // By name, item 6 is 35, item 5 is 36 and item 4 is 37, so the neighbours change places while
    // the current record stays.
    EXPECT_EQ(around(view), (QList<qint32>{6, 5, 4}));      // by name, on the same record
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // A header without a key of its own changes nothing, its mark included.
    clickOn(0);
    EXPECT_EQ(view.sortField(), 2);
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // A second click on the sorted header ends the sort and runs the restore callback once.
    clickOn(1);
    EXPECT_EQ(view.sortField(), 0);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(around(view), (QList<qint32>{4, 5, 6}));
    EXPECT_FALSE(header->isSortIndicatorShown());
    // An assertion, because the lines below read both entries. The click on the header without a
    // key sent no signal, and each signal carries the sort field, 0 for none.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);
    EXPECT_EQ(changes.at(1).at(0).toInt(), 0);

    // Dropping the sort (a new tab) reads nothing and restores nothing.
    view.clickHeader(1);
    view.clearSort();
    EXPECT_EQ(view.sortField(), 0);
    // Still 1: clearSort removes the sort and its mark without running the restore callback.
    EXPECT_EQ(restored, 1);
    EXPECT_FALSE(header->isSortIndicatorShown());
}

TEST_F(WindowedListTest, PagingKeysCrossTheWindowOfRows)
{
    ListView view;
    view.resize(400, 300);
    ASSERT_TRUE(view.setFormatText(u"{f=1 w=50 h='Номер'}{f=2 w=200 h='Наименование' r}"_s));
    view.setSource(m_source.get());
    view.show();
    view.toFirst();
    QApplication::processEvents();
    // Far more pages than the window of rows holds, down and up again.
    int step = 0;
    // The page size depends on the height of the view and its rows, so it is measured on the first
    // press and every later page must match it. A page that came out shorter at a window edge
    // would show here.
    qint32 was = numberOf(view.currentSourceRow());
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        click(view.table(), Qt::Key_PageDown);
        const qint32 now = numberOf(view.currentSourceRow());
        if (step == 0)
            step = now - was;
        ASSERT_GT(step, 1);
        EXPECT_EQ(now - was, step);
        was = now;
    }
    // Twenty pages went past one chunk, so rows were fetched on the way and the loop did test the
    // crossing.
    EXPECT_GT(was, view.model()->chunk());
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        click(view.table(), Qt::Key_PageUp);
        const qint32 now = numberOf(view.currentSourceRow());
        EXPECT_EQ(was - now, step);
        was = now;
    }
    // Twenty pages up undo twenty pages down exactly, back to the first item.
    EXPECT_EQ(was, 1);
    EXPECT_TRUE(view.model()->reachesStart());

    struct Case
    {
        const char *what;
        int key;
        Qt::KeyboardModifiers mods;
        qint32 number;
    };
    // The cases run one after another, each starting where the one before it stopped. "Up from the
    // last" needs the Ctrl+End before it, and the last case leaves the list on item 1 for the
    // steps below.
    const Case cases[] = {
        {"End", Qt::Key_End, Qt::NoModifier, RowCount},
        {"Home", Qt::Key_Home, Qt::NoModifier, 1},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, RowCount},
        {"Up from the last", Qt::Key_Up, Qt::NoModifier, RowCount - 1},
        {"PgDn at the end", Qt::Key_PageDown, Qt::NoModifier, RowCount},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        click(view.table(), c.key, c.mods);
        EXPECT_EQ(numberOf(view.currentSourceRow()), c.number);
        // Every row in the window follows the one before it.
        for (int r = 1; r < view.model()->rowCount(); ++r)
            ASSERT_EQ(numberOf(view.model()->rowAt(r)), numberOf(view.model()->rowAt(r - 1)) + 1);
    }
    // Down row by row through the window's edge.
    for (int i = 0; i < 2 * view.model()->chunk(); ++i)
        click(view.table(), Qt::Key_Down);
    // Counted from item 1: with a chunk of 60, 120 presses end on item 121.
    EXPECT_EQ(numberOf(view.currentSourceRow()), 1 + 2 * view.model()->chunk());
}

TEST(ListSearchField, ConventionOfTheSearchField)
{
    QWidget window;
    auto *field = new ListSearchField(&window, &window);
    auto *other = new QLineEdit(&window);
    window.show();
    // A widget reports the focus only while its window is active, and the Ctrl+F check below
    // depends on that.
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(field->placeholderText(), u"ПОИСК"_s);
    EXPECT_EQ(field->maxLength(), 80);
    QStringList masks;
    QObject::connect(field, &ListSearchField::maskChanged, [&](const QString &m) { masks << m; });
    field->setText(u"рога?"_s);
    field->accept();
    // The typed text is put in capitals and wrapped in stars, so it matches anywhere in a name.
    // The question mark stays as a placeholder.
    EXPECT_EQ(field->mask(), u"*РОГА?*"_s);
    EXPECT_FALSE(field->actions().isEmpty());
    // The action in the field shows only while a mask is in force; it is hidden again once Ctrl+E
    // has cleared the text.
    EXPECT_TRUE(field->actions().first()->isVisible());
    // Takes the focus away from the field, so that the check after Ctrl+F proves the shortcut
    // brought it back.
    other->setFocus();
    shortcut(&window, QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->mask().isEmpty());
    EXPECT_FALSE(field->actions().first()->isVisible());
    shortcut(&window, QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(field->hasFocus());
    // Two changes in all, the mask being set and being cleared. Going to the field with Ctrl+F
    // adds none.
    EXPECT_EQ(masks, (QStringList{u"*РОГА?*"_s, QString()}));
}

} // namespace
