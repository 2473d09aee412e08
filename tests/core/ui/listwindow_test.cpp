/*
 * Runs ListWindow through a small list over a table of 30 records in a temporary directory,
 * together with the dialogs and the drop-list look that go with it. The Launcher builds each
 * window from a ProcedureCall, so the list finds its table through a global that SetUp() points at
 * the fixture's table. Dialogs and select mode answer through completion callbacks, and the tests
 * run the event loop before they look at the result. Saved layouts would carry over between tests,
 * so the shared BrwFMem is dropped before and after each one.
 */
#include "core/brwformat.h"
#include "core/programstartup.h"
#include "core/ui/askcolor.h"
#include "core/ui/listprocedures.h"
#include "core/ui/droplistlook.h"
#include "core/ui/listwindow.h"
#include "core/ui/selectmark.h"
#include "core/ui/setbrwformat.h"
#include "platform/database.h"
#include "platform/settings.h"
#include "platform/tablerowsource.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/windowreset.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The record of the test table. The enum, the field list, the key list and fields() describe the
// same three members and have to change together.
struct Thing
{
    enum Key { BY_NUMBER, BY_NAME, BY_CODE };
    qint32 NUMBER = 0;
    QString NAME;
    QString CODE;

    static const TableDef &table()
    {
        // Key parts are positions in the field list, so {{1}} is NAME. Only BY_NUMBER is unique;
        // names and codes may repeat.
        static const TableDef def{
            .label = "Thing",
            .prefix = "THG",
            .file = "things.dat",
            .innerName = "Thing",
            .fields = {{"NUMBER", FieldType::Int32}, {"NAME", FieldType::Text, 40}, {"CODE", FieldType::Text, 10}},
            .keys = {{.name = "BY_NUMBER", .parts = {{0}}, .primary = true, .unique = true, .description = "По номеру"},
                     {.name = "BY_NAME", .parts = {{1}}, .description = "По наименованию"},
                     {.name = "BY_CODE", .parts = {{2}}, .description = "По коду"}},
        };
        return def;
    }
    // Visits the members in the order of the field list above. Self is a template parameter, so
    // the same function serves reading a const record and filling a mutable one.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.NAME);
        v(self.CODE);
    }
    bool operator==(const Thing &) const = default;
};

// Must be set before a Browse_Thing is constructed, as the constructor hands it to the row source.
// The fixture owns the table.
Table<Thing> *g_table = nullptr;
// The list opens on its last row (the setting variant's SET:DOWN).
bool g_openAtEnd = false;

// A list as later lists declare themselves.
class Browse_Thing final : public ListWindow
{
public:
    explicit Browse_Thing(const ProcedureCall &call) : ListWindow(call), m_source(g_table, Thing::BY_NUMBER) {}

    int changes = 0;
    int inserts = 0;
    int viewKeys = 0;
    int refreshKeys = 0;

protected:
    // Fields, tabs and sort headers are tied by field number, counted from 1 in the order of the
    // addField() calls. Moving one of those calls shifts the numbers in the format text, in
    // addKeyTab() and in addSortHeader().
    bool declareList() override
    {
        m_source.addField(u"Номер"_s, [](const Thing &t) { return t.NUMBER; });
        m_source.addField(u"Наименование"_s, [](const Thing &t) { return t.NAME; });
        m_source.addField(u"Код"_s, [](const Thing &t) { return t.CODE; });
        m_source.setSearchText([](const Thing &t) { return t.NAME; });
        setListId(u"BrwThing"_s);
        setCaptions(u"Предметы"_s, u"Выбор предмета"_s);
        // f is the field number and w the width. The layout tests start from these values, such as
        // 160 for the second column.
        setDesignFormat(u"{f=1 w=40 a=R h='Номер' r}{f=2 w=160 h='Наименование' r}{f=3 w=50 h='Код'}"_s);
        setRowSource(&m_source);
        // The number 1 ties the tab to the column of field 1. Each tab sets both key and filter,
        // because all tabs share one source: without the empty filter, the one from "Без кода"
        // would go on hiding rows here.
        addKeyTab(u"По номеру"_s, 1, [this] {
            m_source.setKey(Thing::BY_NUMBER);
            m_source.setFilter({});
        });
        addKeyTab(u"По наименованию"_s, 2, [this] {
            m_source.setKey(Thing::BY_NAME);
            m_source.setFilter({});
        });
        // No column belongs to this tab, hence 0. The fixture gives every record a code, so the
        // tab is empty, and the tests about empty tabs depend on that.
        addKeyTab(u"Без кода"_s, 0, [this] {
            m_source.setKey(Thing::BY_NUMBER);
            m_source.setFilter([](const Thing &t) { return t.CODE.isEmpty(); });
        });
        // Changes the key only, so the filter of the current tab stays in force under a header
        // sort.
        addSortHeader(3, [this] { m_source.setKey(Thing::BY_CODE); });
        setSearch([this](const QString &mask) { m_source.setSearchMask(mask); });
        setOpenAtEnd(g_openAtEnd);
        addButton({u"change"_s, u"&Изменить"_s, {}, {}, [this] { ++changes; }, true});
        addButton({u"insert"_s, u"&Добавить"_s, {}, QKeySequence(Qt::Key_Insert), [this] { ++inserts; }, true});
        // The action is empty because the tests watch this button's key, which buttonKeyPressed()
        // counts.
        addButton({u"view"_s, u"Просмотр"_s, {}, QKeySequence(Qt::Key_F3), [] {}});
        addKey(QKeySequence(Qt::Key_F5), [this] { ++refreshKeys; });
        return true;
    }
    // Called with the button's id when its key is pressed. "view" is answered here whatever the
    // state of its button; other ids go to the base, which does nothing for a disabled button.
    void buttonKeyPressed(const QString &id) override
    {
        if (id == u"view")
            ++viewKeys;
        else
            ListWindow::buttonKeyPressed(id);
    }

private:
    TableRowSource<Thing> m_source;
};

class ListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        resetWindows();
        registerListProcedures();
        Launcher::instance().registerProcedure(u"Browse_Thing"_s,
                                               [](const ProcedureCall &c) { return new Browse_Thing(c); });
        // Layouts are written under the test's own directory, and the shared table is dropped so
        // that none from an earlier test is found in memory.
        setLfPath(m_dir.filePath(u"lf.dat"_s));
        Database::dropShared(u"BrwFMem"_s);
        Setting<int>{u"AnyWinScale"_s, 11}.setValue(11);
        m_table = std::make_unique<Table<Thing>>();
        ASSERT_TRUE(bool(m_table->open(m_dir.filePath(u"things.dat"_s))));
        for (int i = 1; i <= 30; ++i) {
            // Names run against the numbers: record 1 is "Предмет 30" and record 30 is "Предмет
            // 01", so the first row tells which key is in use. The names are padded to two digits
            // and sort as numbers would; the codes are not, so K10 comes before K2.
            Thing t{i, u"Предмет %1"_s.arg(31 - i, 2, 10, QChar(u'0')), u"K%1"_s.arg(i)};
            ASSERT_TRUE(bool(m_table->insert(t)));
        }
        g_table = m_table.get();
    }
    void TearDown() override
    {
        // Windows go first, since their row sources still use the table that g_table points to.
        closeAllWindows();
        Database::dropShared(u"BrwFMem"_s);
        setLfPath({});
        g_table = nullptr;
        // A global left on would make the lists of later tests open on their last row.
        g_openAtEnd = false;
    }

    // Gives the first open window of the type, or null. If two of a kind are open, the caller
    // can't choose between them.
    template <class W>
    static W *openWindow()
    {
        for (WindowProcedure *w : Launcher::instance().openWindows())
            if (auto *x = qobject_cast<W *>(w))
                return x;
        return nullptr;
    }
    // The window's shortcut for a key, as the shortcut map would run it.
    static void press(QWidget *window, const QKeySequence &key)
    {
        int found = 0;
        // The signal is emitted by hand, so the window needs neither focus nor to be shown.
        // Exactly one match is required: Qt treats two active shortcuts with the same key as
        // ambiguous and doesn't activate either in the normal way.
        for (QShortcut *sc : window->findChildren<QShortcut *>())
            if (sc->key() == key) {
                ++found;
                Q_EMIT sc->activated();
            }
        EXPECT_EQ(found, 1) << key.toString().toStdString();
    }
    static QStringList menuTexts(ListWindow *list)
    {
        // Built without a parent, so the pointer here has to delete it.
        std::unique_ptr<QMenu> menu(list->buildRowMenu(nullptr));
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << (a->isSeparator() ? u"-"_s : a->text() + (a->isEnabled() ? u""_s : u" (off)"_s));
        return texts;
    }
    // Record numbers of the model's first rows, at most count of them and fewer if the model holds
    // fewer. Call toFirst() before it when the list may stand elsewhere.
    static QList<qint32> numbers(ListWindow *list, int count)
    {
        QList<qint32> out;
        WindowedListModel *m = list->list()->model();
        for (int r = 0; r < std::min(count, m->rowCount()); ++r)
            out << TableRowSource<Thing>::tableRow(*m->rowAt(r)).rec.NUMBER;
        return out;
    }
    static ListWindow *openList()
    {
        return qobject_cast<ListWindow *>(Launcher::instance().start(u"Browse_Thing"_s));
    }

    // Declared before the table so that it is destroyed after it: the table goes while its
    // directory still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<Table<Thing>> m_table;
};

TEST_F(ListWindowTest, LayoutEditorChangesSurviveARestart)
{
    ListWindow *list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), u"Предметы"_s);
    // The editor opens on the column last clicked, which is why its current row is 1 below.
    list->list()->setClickedColumn(1);
    list->editLayout();
    auto *editor = openWindow<SetBrwFormat>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(editor->windowTitle(), u"Изменить настройки списка в окне «Предметы» ?"_s);
    EXPECT_EQ(editor->currentRow(), 1);
    editor->control(u"B5"_s)->click();             // "Наименование" 160 -> 165
    editor->setCurrentRow(2);
    editor->control(u"B4"_s)->click();             // "Код" hidden
    // Edits reach the list at once, while the editor is still open; OK only keeps them.
    EXPECT_EQ(list->list()->format().columns[1].width, 165);
    EXPECT_EQ(list->list()->format().columns[2].width, 0);
    EXPECT_EQ(list->list()->format().columns[1].backColor, 0xEEEEFF);   // the tint of a wider column
    editor->control(u"OK"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(openWindow<SetBrwFormat>(), nullptr);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(list->list()->format().columns[1].backColor, -1);         // the tints go
    list->close();
    QApplication::processEvents();

    // The program closes and starts again.
    ASSERT_TRUE(bool(FlushListFormats()));
    // With the shared table dropped, the reopened list has to take its layout from what the flush
    // wrote, not from memory.
    Database::dropShared(u"BrwFMem"_s);
    ListWindow *again = openList();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->list()->format().columns[1].width, 165);
    EXPECT_EQ(again->list()->format().columns[2].width, 0);
    EXPECT_TRUE(again->list()->table()->isColumnHidden(2));
}

TEST_F(ListWindowTest, LayoutEditorNoPutsTheListBack)
{
    ListWindow *list = openList();
    ASSERT_NE(list, nullptr);
    // The format text covers the columns and their order in one comparison; the font size is held
    // apart from it and needs its own.
    const QString before = list->list()->formatText();
    const int fontBefore = list->list()->fontSize();
    list->editLayout();
    auto *editor = openWindow<SetBrwFormat>();
    ASSERT_NE(editor, nullptr);
    editor->setCurrentRow(0);
    editor->control(u"B_DOWN"_s)->click();         // "Номер" moves right
    // Field 1 now stands at index 1: the column moved, but its field number did not.
    EXPECT_EQ(list->list()->format().columns[1].field, 1);
    editor->control(u"PLUS"_s)->click();           // zoom in
    EXPECT_EQ(list->list()->fontSize(), fontBefore + 1);
    editor->control(u"CANCEL"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(list->list()->formatText(), before);
    EXPECT_EQ(list->list()->fontSize(), fontBefore);
    EXPECT_EQ(list->layoutGroup().XFSETUP, 0);
}

TEST_F(ListWindowTest, SelectModeAnswersTheChosenRecord)
{
    ProcedureResult answer;
    bool answered = false;
    ProcedureCall c;
    c.name = u"Browse_Thing"_s;
    c.request = Request::Select;
    // The answer is copied out, because it is examined only after the window has closed and the
    // reference may no longer be valid.
    c.completion = [&](const ProcedureResult &r) {
        answer = r;
        answered = true;
    };
    auto *w = qobject_cast<ListWindow *>(Launcher::instance().call(std::move(c)));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(u"Выбор"_s));
    ASSERT_NE(w->button(u"select"_s), nullptr);
    EXPECT_FALSE(w->button(u"change"_s)->isEnabled());
    // Under the first tab the top row would be number 1, so getting 30 also proves that the choice
    // follows the current tab's order.
    w->selectTab(1);                                 // by name: "Предмет 01" is number 30
    w->list()->toFirst();
    Q_EMIT w->list()->activated(0);
    QApplication::processEvents();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answer.response, Response::Completed);
    // any_cast needs the exact stored type, the whole TableRow and not just Thing. The pointer
    // form gives null on a mismatch instead of throwing.
    const auto *row = std::any_cast<TableRow<Thing>>(&answer.value);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->rec.NUMBER, 30);
}

TEST_F(ListWindowTest, SelectModeClosedWithoutChoiceAnswersCancelled)
{
    int response = 0;
    ProcedureCall c;
    c.name = u"Browse_Thing"_s;
    c.request = Request::Select;
    c.completion = [&](const ProcedureResult &r) { response = r.response; };
    auto *w = Launcher::instance().call(std::move(c));
    ASSERT_NE(w, nullptr);
    // The caller must hear of a plain close too, or it would go on waiting for an answer.
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(response, Response::Cancelled);
}

TEST_F(ListWindowTest, SearchFiltersTheRows)
{
    ListWindow *list = openList();
    ASSERT_NE(list, nullptr);
    // The mask ignores case and ? stands for one character, so it matches "Предмет 01" to "Предмет
    // 09", nine rows.
    list->searchField()->setText(u"предмет 0?"_s);
    list->searchField()->accept();
    EXPECT_EQ(list->list()->model()->rowCount(), 9);
    list->searchField()->clearSearch();
    EXPECT_EQ(list->list()->model()->rowCount(), 30);
}

TEST_F(ListWindowTest, MarkerDialogAndMarkDialog)
{
    ListWindow *list = openList();
    ASSERT_NE(list, nullptr);
    // Starts at -1 because 0 is a valid marker and is the one picked below.
    int chosen = -1;
    list->callProcedure(u"AskColor"_s, Request::Select, 14, [&](const ProcedureResult &r) {
        if (r.response == Response::Completed)
            chosen = std::any_cast<int>(r.value);
    });
    auto *ask = openWindow<AskColor>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->windowTitle(), u"Выбор маркера"_s);
    EXPECT_EQ(ask->markerButton(14)->text(), u"14"_s);
    ask->markerButton(0)->click();
    QApplication::processEvents();
    EXPECT_EQ(chosen, 0);

    int choice = -1;
    // The first parameter is the number of selected records shown in the title. With 0 the dialog
    // speaks of the current record instead and turns choice 5 off.
    list->callProcedure(u"SelectMark"_s, Request::None, {}, [&](const ProcedureResult &r) {
        choice = r.response == Response::Completed ? std::any_cast<int>(r.value) : 0;
    }, {u"3"_s, u"2"_s});
    auto *mark = openWindow<SelectMark>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->windowTitle(), u"Изменить отметку для выбранных в списке записей ( 3 ) ?"_s);
    EXPECT_TRUE(mark->choiceButton(5)->isEnabled());
    mark->choiceButton(2)->click();
    // Lets this dialog go before the next one opens, since openWindow() would otherwise return the
    // old one.
    QApplication::processEvents();
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(SelectMark::applyChoice(choice, 2), 2);   // unchanged: the caller writes nothing
    // Choice 5 depends on the old mark: 0 becomes 1, while 3 becomes 0. Choice 6 turns 4 into 0.
    EXPECT_EQ(SelectMark::applyChoice(5, 0), 1);
    EXPECT_EQ(SelectMark::applyChoice(5, 3), 0);
    EXPECT_EQ(SelectMark::applyChoice(6, 4), 0);

    list->callProcedure(u"SelectMark"_s, Request::None, {}, [](const ProcedureResult &) {}, {u"0"_s, u"0"_s});
    auto *single = openWindow<SelectMark>();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->windowTitle(), u"Изменить отметку для текущей записи в списке ?"_s);
    EXPECT_FALSE(single->choiceButton(5)->isEnabled());
}

TEST_F(ListWindowTest, RowMenuAndKeysGoThroughTheHooks)
{
    // The counters belong to Browse_Thing, so the plain list pointer is not enough. The cast is
    // unchecked but holds, because openList() starts only that procedure.
    auto *list = static_cast<Browse_Thing *>(openList());
    ASSERT_NE(list, nullptr);
    // By default the buttons, each with its key, but "Закрыть".
    EXPECT_EQ(menuTexts(list), (QStringList{u"Изменить"_s, u"Добавить\tIns"_s, u"Просмотр\tF3"_s}));
    EXPECT_EQ(ListWindow::keyText(QKeySequence(Qt::CTRL | Qt::Key_Return)), u"Ctrl+Enter"_s);
    EXPECT_EQ(ListWindow::keyText(QKeySequence(Qt::Key_Delete)), u"Del"_s);

    std::unique_ptr<QMenu> menu(list->buildRowMenu(nullptr));
    // A menu action carries its button's id as object name, so it is found without relying on its
    // translated text or position.
    QAction *insert = menu->findChild<QAction *>(u"insert"_s);
    ASSERT_NE(insert, nullptr);
    insert->trigger();
    EXPECT_EQ(list->inserts, 1);

    press(list, QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(list->inserts, 2);
    // A disabled button's key does nothing, and its menu item is off.
    list->button(u"insert"_s)->setEnabled(false);
    press(list, QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(list->inserts, 2);
    EXPECT_EQ(menuTexts(list).at(1), u"Добавить\tIns (off)"_s);
    // A list answers a key itself; a key of no button runs its action.
    list->button(u"view"_s)->setEnabled(false);
    press(list, QKeySequence(Qt::Key_F3));
    EXPECT_EQ(list->viewKeys, 1);
    press(list, QKeySequence(Qt::Key_F5));
    EXPECT_EQ(list->refreshKeys, 1);
}

// Select mode puts the choice first and turns off change and insert, the two buttons declared with
// a trailing true. View has no such flag and stays on.
TEST_F(ListWindowTest, SelectModeMenuLeadsWithTheChoice)
{
    ProcedureCall c;
    c.name = u"Browse_Thing"_s;
    c.request = Request::Select;
    auto *list = qobject_cast<ListWindow *>(Launcher::instance().call(std::move(c)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(menuTexts(list),
              (QStringList{u"Выбрать\tEnter"_s, u"Изменить (off)"_s, u"Добавить\tIns (off)"_s, u"Просмотр\tF3"_s}));
}

TEST_F(ListWindowTest, AnEmptyTabGivesWayToTheNextTabsRows)
{
    ListWindow *list = openList();
    ASSERT_NE(list, nullptr);
    list->selectTab(2);
    EXPECT_EQ(list->list()->model()->rowCount(), 0);
    list->selectTab(1);
    EXPECT_EQ(list->list()->model()->rowCount(), 30);
    // The empty tab had no row to stand on, so the list must find a current row again by itself.
    EXPECT_EQ(list->list()->currentRow(), 0);
    list->selectTab(2);
    // Leaving the empty tab for the first one must also lift its filter, or no numbers would come
    // back.
    list->selectTab(0);
    EXPECT_EQ(numbers(list, 2), (QList<qint32>{1, 2}));
}

TEST_F(ListWindowTest, HeaderOfAKeyColumnSortsAndATabClearsIt)
{
    ListWindow *list = openList();
    ASSERT_NE(list, nullptr);
    // The clicks below use the header's real geometry, so the list has to be laid out on screen.
    list->show();
    QHeaderView *header = list->list()->table()->horizontalHeader();
    auto clickOn = [&](int column) {
        // Mouse events of a header go to its viewport. Five pixels in keeps the press off the
        // section border, where Qt would start a resize.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // The header of a tab's column selects the tab.
    clickOn(1);
    EXPECT_EQ(list->currentTab(), 1);
    EXPECT_EQ(list->list()->sortIndicator(), 1);
    list->list()->toFirst();
    EXPECT_EQ(numbers(list, 2), (QList<qint32>{30, 29}));   // "Предмет 01", "Предмет 02"

    // "Код" has a key of its own: K1, K10, K11, ...
    clickOn(2);
    EXPECT_EQ(list->currentTab(), 1);
    // sortField() gives the field number from 1, with 0 for no header sort, while sortIndicator()
    // gives the column index from 0. Hence 3 and 2 for the same column.
    EXPECT_EQ(list->list()->sortField(), 3);
    EXPECT_EQ(list->list()->sortIndicator(), 2);
    list->list()->toFirst();
    EXPECT_EQ(numbers(list, 3), (QList<qint32>{1, 10, 11}));
    // Again: the tab's order comes back.
    clickOn(2);
    // The second click on the header takes the sort off, and the indicator returns to the column
    // of the tab, which was never left.
    EXPECT_EQ(list->list()->sortField(), 0);
    EXPECT_EQ(list->list()->sortIndicator(), 1);
    list->list()->toFirst();
    EXPECT_EQ(numbers(list, 2), (QList<qint32>{30, 29}));

    // A new tab drops the header sort.
    clickOn(2);
    list->selectTab(0);
    EXPECT_EQ(list->list()->sortField(), 0);
    EXPECT_EQ(list->list()->sortIndicator(), 0);
    list->list()->toFirst();
    EXPECT_EQ(numbers(list, 3), (QList<qint32>{1, 2, 3}));
}

TEST_F(ListWindowTest, OpensOnItsLastRowWhenAsked)
{
    // Has to be set before the list opens, as declareList() reads it once.
    g_openAtEnd = true;
    ListWindow *list = openList();
    ASSERT_NE(list, nullptr);
    list->resize(500, 400);
    list->show();
    QApplication::processEvents();
    ListView *view = list->list();
    EXPECT_TRUE(view->model()->reachesEnd());
    ASSERT_EQ(view->currentRow(), view->model()->rowCount() - 1);
    // The rows are in number order, so the last of the 30 is record 30.
    EXPECT_EQ(TableRowSource<Thing>::tableRow(*view->currentSourceRow()).rec.NUMBER, 30);
    auto shown = [&] {
        QTableView *t = view->table();
        // The whole cell must lie inside the viewport; a row cut off at the edge counts as not
        // shown.
        return t->viewport()->rect().contains(t->visualRect(view->model()->index(view->currentRow(), 0)));
    };
    EXPECT_TRUE(shown());
    // A smaller place (restored after the list opened) keeps the row in view.
    list->resize(500, 200);
    QApplication::processEvents();
    EXPECT_TRUE(shown());
    // An empty tab left for another: its last row again.
    list->selectTab(2);
    // Without setOpenAtEnd() the way back from an empty tab leads to row 0, so this shows that the
    // setting also holds for later tab changes.
    list->selectTab(0);
    EXPECT_EQ(TableRowSource<Thing>::tableRow(*view->currentSourceRow()).rec.NUMBER, 30);
}

TEST_F(ListWindowTest, DropListsGetTheStandardLook)
{
    // The icon theme is fixed here so that the button's picture doesn't depend on the desktop the
    // test runs on.
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(u"/usr/share/icons"_s))
        paths.append(u"/usr/share/icons"_s);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(u"Adwaita"_s);

    QComboBox combo;
    combo.addItems({u"Все"_s, u"Рабочие"_s});
    combo.resize(160, 28);
    // Taken before the look is applied; size and current text stay the same, so any difference
    // comes from SetBrowseLook().
    const QImage before = combo.grab().toImage();
    SetBrowseLook(combo);
    const QImage after = combo.grab().toImage();
    EXPECT_EQ(combo.view()->palette().color(QPalette::Base), QColor(0xF5, 0xF5, 0xF5));

    // The style is asked where the arrow lies, since the place differs from style to style. The
    // option is filled by hand because the combo box's own is protected.
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.subControls = QStyle::SC_All;
    const QRect arrow = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo);
    ASSERT_TRUE(arrow.isValid());
    // The drop button shows the picture in place of the arrow; the text stays.
    EXPECT_NE(before.copy(arrow), after.copy(arrow));
    // Leaves out the frame and a strip of several pixels before the arrow, so only the text's own
    // area has to match pixel by pixel.
    const QRect text(2, 2, arrow.left() - 8, combo.height() - 4);
    EXPECT_EQ(before.copy(text), after.copy(text));
}

} // namespace
