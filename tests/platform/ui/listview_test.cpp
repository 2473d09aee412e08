#include "platform/tablerowsource.h"
#include "platform/transaction.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"
#include "platform/ui/windowedlistmodel.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QShortcut>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Item
{
    enum Key { BY_NUMBER, BY_NAME };
    qint32 NUMBER = 0;
    QString NAME;

    static const TableDef &table()
    {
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

qint32 numberOf(const RowSource::Row *row)
{
    return row ? TableRowSource<Item>::tableRow(*row).rec.NUMBER : -1;
}

// One table of 100 000 items for the suite, written in one transaction.
class WindowedListTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_table = new Table<Item>;
        ASSERT_TRUE(bool(s_table->open(s_dir->filePath(u"items.dat"_s))));
        Transaction tx(*s_table->database(), 10);
        ASSERT_TRUE(tx.ok());
        for (int i = 1; i <= RowCount; ++i) {
            Item it{i, u"Позиция %1"_s.arg(i, 6, 10, QChar(u'0'))};
            ASSERT_TRUE(bool(s_table->insert(it)));
        }
        ASSERT_TRUE(bool(tx.commit()));
    }
    static void TearDownTestSuite()
    {
        delete s_table;
        delete s_dir;
    }
    void SetUp() override
    {
        m_source = std::make_unique<TableRowSource<Item>>(s_table, Item::BY_NUMBER);
        m_source->addField(u"Номер"_s, [](const Item &i) { return i.NUMBER; });
        m_source->addField(u"Наименование"_s, [](const Item &i) { return i.NAME; });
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
    std::unique_ptr<TableRowSource<Item>> m_source;
    WindowedListModel m_model;
};

QTemporaryDir *WindowedListTest::s_dir = nullptr;
Table<Item> *WindowedListTest::s_table = nullptr;

TEST_F(WindowedListTest, OpensOnTheFirstOrTheLastRowWithOneWindowOfRows)
{
    EXPECT_EQ(m_model.toFirst(), 0);
    EXPECT_EQ(m_model.rowCount(), m_model.chunk());
    EXPECT_EQ(numberOf(m_model.rowAt(0)), 1);
    EXPECT_TRUE(m_model.reachesStart());
    EXPECT_FALSE(m_model.reachesEnd());
    EXPECT_EQ(m_model.position(0), 0.0);
    EXPECT_EQ(m_model.displayText(0, 0), u"1"_s);

    const int last = m_model.toLast();
    EXPECT_EQ(last, m_model.chunk() - 1);
    EXPECT_EQ(numberOf(m_model.rowAt(last)), RowCount);
    EXPECT_EQ(numberOf(m_model.rowAt(0)), RowCount - m_model.chunk() + 1);
    EXPECT_TRUE(m_model.reachesEnd());
    EXPECT_EQ(m_model.position(last), 1.0);
    EXPECT_EQ(m_model.displayText(last, 1), u"Позиция 100000"_s);
}

TEST_F(WindowedListTest, LocatesAValueAndStandsOnTheLastRowPastTheEnd)
{
    EXPECT_EQ(m_model.locate(u"50000"_s), 0);
    EXPECT_EQ(numberOf(m_model.rowAt(0)), 50000);
    EXPECT_NEAR(m_model.position(0), 0.5, 0.01);
    EXPECT_EQ(m_model.locate(u"999999"_s), m_model.chunk() - 1);
    EXPECT_EQ(numberOf(m_model.rowAt(m_model.chunk() - 1)), RowCount);
    EXPECT_EQ(m_model.position(m_model.chunk() - 1), 1.0);
}

TEST_F(WindowedListTest, ScrollsBackFromTheEndKeepingTheRowsContiguous)
{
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
    EXPECT_EQ(numberOf(m_model.rowAt(0)), RowCount - 6 * m_model.chunk() + 1);
    // And forwards again up to the end.
    while (!m_model.reachesEnd())
        m_model.extendForward();
    EXPECT_EQ(numberOf(m_model.rowAt(m_model.rowCount() - 1)), RowCount);
}

TEST_F(WindowedListTest, JumpsAboutAPlaceWithoutCounting)
{
    EXPECT_EQ(m_model.jumpTo(0.25), 0);
    EXPECT_NEAR(numberOf(m_model.rowAt(0)), RowCount / 4, 2);
}

TEST_F(WindowedListTest, RangeLimitsAndFilter)
{
    m_source->setRange(Item{100, {}}, 1, Item{199, {}}, 1);
    m_model.toFirst();
    EXPECT_EQ(numberOf(m_model.rowAt(0)), 100);
    const int last = m_model.toLast();
    EXPECT_EQ(numberOf(m_model.rowAt(last)), 199);
    EXPECT_EQ(m_model.rowCount(), 60);

    m_source->setFilter([](const Item &i) { return i.NUMBER % 10 == 0; });
    m_model.toFirst();
    EXPECT_EQ(m_model.rowCount(), 10);
    EXPECT_EQ(numberOf(m_model.rowAt(9)), 190);
    EXPECT_TRUE(m_model.reachesEnd());
}

TEST(ListSearch, MasksMatchInTheListNotInSql)
{
    QTemporaryDir dir;
    Table<Item> table;
    ASSERT_TRUE(bool(table.open(dir.filePath(u"items.dat"_s))));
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
    view.toLast();
    EXPECT_EQ(numberOf(view.currentSourceRow()), RowCount);
    EXPECT_EQ(view.positionBar()->value(), view.positionBar()->maximum());
    EXPECT_TRUE(view.frozenTable()->isVisible());
    EXPECT_EQ(view.table()->columnWidth(0), ListView::unitsToPixels(50));
    EXPECT_GE(view.table()->columnWidth(1), ListView::unitsToPixels(200));   // the last one stretches
    // Up from the top of the window reads the rows before it.
    view.setCurrentRow(0);
    const qint32 top = numberOf(view.currentSourceRow());
    click(view.table(), Qt::Key_Up);
    EXPECT_EQ(numberOf(view.currentSourceRow()), top - 1);
    click(view.table(), Qt::Key_Home);
    EXPECT_EQ(numberOf(view.currentSourceRow()), 1);
    EXPECT_EQ(view.positionBar()->value(), 0);
    // Typing locates.
    for (QChar c : u"777"_s)
        click(view.table(), Qt::Key_7, Qt::NoModifier, QString(c));
    EXPECT_EQ(numberOf(view.currentSourceRow()), 777);
}

TEST(ListSearchField, ConventionOfTheSearchField)
{
    QWidget window;
    auto *field = new ListSearchField(&window, &window);
    auto *other = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(field->placeholderText(), u"ПОИСК"_s);
    EXPECT_EQ(field->maxLength(), 80);
    QStringList masks;
    QObject::connect(field, &ListSearchField::maskChanged, [&](const QString &m) { masks << m; });
    field->setText(u"рога?"_s);
    field->accept();
    EXPECT_EQ(field->mask(), u"*РОГА?*"_s);
    EXPECT_FALSE(field->actions().isEmpty());
    EXPECT_TRUE(field->actions().first()->isVisible());
    other->setFocus();
    shortcut(&window, QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->mask().isEmpty());
    EXPECT_FALSE(field->actions().first()->isVisible());
    shortcut(&window, QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(masks, (QStringList{u"*РОГА?*"_s, QString()}));
}

} // namespace
