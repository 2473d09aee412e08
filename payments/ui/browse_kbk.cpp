/*
 * Lists budget classification codes on three tabs (all by number, the marked ones, those of a
 * chosen group) and edits them in the list rows. showTab gives the source its key and range, while
 * the source's filter tests the same condition again on single rows; both depend on m_tab, m_group
 * and m_groupChosen, so these must be set before the list is read. storeEdit and markCode read a
 * written row back through that filter to see whether it still belongs to the tab. The window can
 * also switch to an enlarged list, and tearDown saves that state for the next opening.
 */
#include "payments/ui/browse_kbk.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "core/ui/listrowactions.h"
#include "core/ui/recordform.h"
#include "core/ui/windowtables.h"
#include "core/grkbk.h"
#include "payments/ui/inplacerowedit.h"
#include "payments/ui/rowicondelegate.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Editors: code, name, remark.
enum EditColumn { CodeColumn = 0, NameColumn, RemarkColumn };

} // namespace

Browse_KBK::Browse_KBK(const ProcedureCall &call, QWidget *parent) : ListWindow(call, parent)
{
    // Choosing a code for another window uses a different guard from the ordinary list, which is
    // held to one window.
    setGuard(call.request == Request::Select ? Guard::Register : Guard::OneWindow);
    setHelpTopic(u"Browse_BIK.htm"_s);
    m_vision = visionSetting().value() != 0;
    // The enlarged list stands where the frame puts it, not where it was.
    setKeepsPlace(!m_vision);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the three
    // forms can be tried in turn. The held type must match exactly. With any other payload
    // m_opening stays empty and setUp skips the positioning.
    if (const auto *code = std::any_cast<CodKBK>(&call.payload))
        m_opening = FieldText::clip(code->NUMBER).trimmed();
    else if (const auto *row = std::any_cast<TableRow<CodKBK>>(&call.payload))
        m_opening = FieldText::clip(row->rec.NUMBER).trimmed();
    else if (const auto *text = std::any_cast<QString>(&call.payload))
        m_opening = FieldText::clip(*text).trimmed();
}

Browse_KBK::~Browse_KBK() = default;

// The constructor reads and tearDown writes through this one definition, so the name, the section
// and the default of 0 cannot drift apart.
Setting<int> Browse_KBK::visionSetting()
{
    return Setting<int>(u"Loc:bVision"_s, 0, u"Browse_KBK_PreservedVars"_s);
}

// Joins the three fields into one upper-case string for the mask search: number 182, name Tax and
// remark old give "182|TAX^OLD". The separators keep the end of one field from running into the
// start of the next.
QString Browse_KBK::searchText(const CodKBK &c)
{
    const QString joined = FieldText::clip(c.NUMBER) + u"|"_s + FieldText::clip(c.NAME) + u"^"_s
                           + FieldText::clip(c.REMARK);
    return FieldText::upper(joined);
}

TableManagers *Browse_KBK::tables()
{
    return WindowTables::of(*this);
}

bool Browse_KBK::declareList()
{
    Table<CodKBK> *codes = WindowTables::table<CodKBK>(*this);
    if (!codes)
        return false;
    m_source = std::make_unique<TableRowSource<CodKBK>>(codes, CodKBK::BYNUMBER);
    auto &s = *m_source;
    // The fields are added in the order in which the design format below refers to them: f=1 code,
    // f=2 name, f=3 remark.
    s.addField(u"Код"_s, [](const CodKBK &c) { return c.NUMBER; });
    s.addField(u"Наименование"_s, [](const CodKBK &c) { return c.NAME; });
    s.addField(u"Примечание"_s, [](const CodKBK &c) { return c.REMARK; });
    s.setSearchText(&Browse_KBK::searchText);
    // The tab's range once more as a filter: a row read again (after its
    // mark changed) must leave the tab it no longer belongs to.
    s.setFilter([this](const CodKBK &c) {
        // Until a group is chosen the group tab lists nothing.
        return m_tab == MarkedTab ? c.MARK == 1 : m_tab == GroupTab ? m_groupChosen && c.GRUPPA == m_group : true;
    });
    s.setLocator(CodKBK::BYNUMBER, [](const QString &text) {
        CodKBK c;
        c.NUMBER = text;
        return std::optional<CodKBK>(c);
    });
    // The marked tab is ordered by mark and then number, so the search record must carry MARK = 1
    // along with the typed number; with the default mark it would point outside the tab's range.
    s.setLocator(CodKBK::BYMARK, [](const QString &text) {
        CodKBK c;
        c.MARK = 1;
        c.NUMBER = text;
        return std::optional<CodKBK>(c);
    }, 2);
    // m_group is read when the search runs, not when the locator is set, so a group chosen later
    // is used without setting the locator again.
    s.setLocator(CodKBK::BYGRUPPA, [this](const QString &text) {
        CodKBK c;
        c.GRUPPA = m_group;
        c.NUMBER = text;
        return std::optional<CodKBK>(c);
    }, 2);

    setListId(u"BrwKBK"_s);
    setCaptions(u"Коды бюджетной классификации (КБК)"_s, u"Выбор кода бюджетной классификации (КБК)"_s);
    setDesignFormat(u"{f=1 w=190 h='Код' p='@P### # ## ##### ## #### ###PB' r}{f=2 w=420 h='Наименование' r}"
                    u"{f=3 w=220 h='Примечание' r}"_s);
    setRowSource(m_source.get());
    addKeyTab(u" &1. По коду "_s, 1, [this] { showTab(ByCodeTab); });
    addKeyTab(u" &2. Отмеченные "_s, 0, [this] { showTab(MarkedTab); });
    addKeyTab(u" &3. По группе "_s, 0, [this] { showTab(GroupTab); });
    setSearch([this](const QString &mask) { m_source->setSearchMask(mask); });

    const bool edit = request() != Request::View;
    auto key = [edit](QKeySequence k) { return edit ? k : QKeySequence(); };
    addButton({u"INSERT"_s, u"Добавить"_s, u"Добавить"_s, key(QKeySequence(Qt::Key_Insert)), [this] { insertCode(); }});
    addButton({u"change"_s, u"Изменить"_s, u"Изменить"_s, key(QKeySequence(Qt::CTRL | Qt::Key_Return)),
               [this] { changeCode(); }});
    addButton({u"DELETE"_s, u"Удалить"_s, u"Удалить"_s, key(QKeySequence(Qt::Key_Delete)), [this] { deleteCode(); }});
    addButton({u"MARK"_s, u"Отметить"_s, u"Отметить"_s, {}, [this] { markCode(); }});
    addButton({u"LOC:BVISION"_s, QString(), u"Режим отображения окна"_s, {}, [this] {
                   // The widget is asked for anew at each press, so the toggle works on the one
                   // that holds the window at that moment.
                   m_toggle.window = placeWidget();
                   ToggleListSize(m_toggle);
                   if (QPushButton *b = button(u"LOC:BVISION"_s))
                       b->setIcon(ProgramIcon::named(b->isChecked() ? u"~fix.ico"_s : u"~Restore.ico"_s));
                   list()->setFocus();
               }});
    return true;
}

bool Browse_KBK::setUp()
{
    // The group list exists before the first tab applies its range.
    m_groups = new QComboBox(this);
    m_groups->setObjectName(u"LOC:NGRUPPA"_s);
    m_groups->setToolTip(u"Наименование группы"_s);
    fillGroups();
    if (!ListWindow::setUp())
        return false;

    // The group box goes into the base window's own layout, as the second item of its first
    // column. If the layouts are of another kind, the casts give null and the box is not inserted.
    if (auto *outer = qobject_cast<QBoxLayout *>(layout()))
        if (auto *left = qobject_cast<QBoxLayout *>(outer->itemAt(0)->layout()))
            left->insertWidget(1, m_groups);
    // The activated signal comes from the user's choice alone, so filling the box or clearing its
    // index in code does not run chooseGroup. It also comes when the same group is picked again.
    connect(m_groups, &QComboBox::activated, this, &Browse_KBK::chooseGroup);

    list()->setToolTip(u"Список кодов бюджетной классификации"_s);
    // Each of the two tables gets its own delegate with that table as parent. A view does not take
    // ownership of its delegate, so the parent is what frees it.
    for (QTableView *v : {list()->table(), list()->frozenTable()})
        v->setItemDelegate(new RowIconDelegate(2, [](const RowSource::Row &row) {
            return TableRowSource<CodKBK>::tableRow(row).rec.MARK != 0 ? ProgramIcon::named(u"~flag2.ico"_s) : QIcon();
        }, v));
    if (ListSearchField *f = searchField()) {
        f->setToolTip(u"Поиск строки по маске с * / ?\n[CTRL + F]"_s);
        f->setStatusTip(u"Введите строку для поиска по маске с * / ? и нажмите клавишу ENTER или TAB"_s);
    }
    if (QPushButton *mark = button(u"MARK"_s))
        mark->setIcon(ProgramIcon::named(u"flag_r.ico"_s));

    // The entries stand in the order of EditColumn, by which storeEdit reads the values back.
    m_edit = new InPlaceRowEdit(list(),
                                {{1, 20, 0xE0E0FF, true, u"KBK:NUMBER"_s},
                                 {2, 120, 0xE0E0FF, true, u"KBK:NAME"_s},
                                 {3, 80, 0xE0FFFF, false, u"KBK:REMARK"_s}},
                                this);
    connect(m_edit, &InPlaceRowEdit::storeRequested, this, [this](int move) {
        // The column is taken before storeEdit, which closes the editor on success; the next row
        // then opens in the column the user was working in.
        const int column = m_edit->focusedColumn();
        if (storeEdit() && move != 0)
            moveAndEdit(move, column);
    });
    connect(m_edit, &InPlaceRowEdit::cancelled, this, [this] {
        m_editing.reset();
        list()->setFocus();
    });
    disconnect(list(), &ListView::rowMenuRequested, this, nullptr);
    connect(list(), &ListView::rowMenuRequested, this, &Browse_KBK::showMenu);
    connect(list(), &ListView::currentRowChanged, this, [this](int) { updateButtons(); });

    if (!m_opening.isEmpty())
        list()->locate(m_opening);
    resize(900, 520);
    setMinimumSize(sizeHint().width(), 120);
    updateButtons();

    QPushButton *vision = button(u"LOC:BVISION"_s);
    vision->setCheckable(true);
    vision->setChecked(m_vision);
    vision->setIcon(ProgramIcon::named(m_vision ? u"~fix.ico"_s : u"~Restore.ico"_s));
    m_toggle.toggle = vision;
    // After the saved place came back, which the base restores once this
    // set-up is done.
    QTimer::singleShot(0, this, [this] {
        if (m_closing)
            return;
        m_toggle.window = placeWidget();
        ToggleListSize(m_toggle);
    });
    return true;
}

void Browse_KBK::tearDown()
{
    // Set before the base tears the window down, so that the queued calls from setUp and showTab
    // find it and return.
    m_closing = true;
    ListWindow::tearDown();
    if (QPushButton *b = button(u"LOC:BVISION"_s))
        visionSetting().setValue(b->isChecked() ? 1 : 0);
}

void Browse_KBK::fillGroups()
{
    m_groups->clear();
    TableManagers *t = tables();
    if (!t)
        return;
    auto groups = t->table<GrKBK>();
    if (!groups) {
        ErrorManager::instance().throwError(groups.error());
        return;
    }
    (void)groups.value()->forEach(KeyRead<GrKBK>{.key = GrKBK::BY_NAME}, [this](const TableRow<GrKBK> &g) {
        // The item carries the group's number as its data; chooseGroup takes it from there, so the
        // text is for display alone and two groups with the same name remain distinct.
        m_groups->addItem(FieldText::clip(g.rec.NAME), g.rec.NUMBER);
        return true;
    });
    // QComboBox makes the first item current when it is added to an empty box. Clearing the index
    // shows that no group is chosen yet, in step with the filter.
    m_groups->setCurrentIndex(-1);
}

// The chosen number is stored first, because showTab copies m_group into the range bounds. On
// another tab the choice is merely remembered and takes effect when the group tab is opened. A
// negative index means no group: m_group becomes 0, and m_groupChosen keeps codes whose group is 0
// from being listed.
void Browse_KBK::chooseGroup(int index)
{
    m_groupChosen = index >= 0;
    m_group = index >= 0 ? m_groups->itemData(index).toInt() : 0;
    if (m_tab == GroupTab)
        selectTab(GroupTab);
    list()->toFirst();
    updateButtons();
    list()->setFocus();
}

void Browse_KBK::showTab(int tab)
{
    // The filter reads m_tab, so it must change before any row is read for the new tab.
    m_tab = tab;
    auto &s = *m_source;
    CodKBK bound;
    switch (tab) {
    case MarkedTab:
        s.setKey(CodKBK::BYMARK);
        bound.MARK = 1;
        // The same record serves as lower and upper bound, which leaves exactly the rows with MARK
        // = 1. The group tab does likewise: for group 7 both ends hold GRUPPA = 7.
        s.setRange(bound, 1, bound, 1);
        break;
    case GroupTab:
        s.setKey(CodKBK::BYGRUPPA);
        bound.GRUPPA = m_group;
        s.setRange(bound, 1, bound, 1);
        break;
    default:
        s.setKey(CodKBK::BYNUMBER);
        // A range left from the marked or group tab would otherwise still limit the full list.
        s.clearRange();
        break;
    }
    // A tab that was empty is read here (the base reads only a list that
    // shows rows); changing the tab puts the focus on the list.
    if (list()) {
        if (list()->model()->rowCount() == 0)
            QTimer::singleShot(0, this, [this] {
                if (m_closing)
                    return;
                list()->toFirst();
                updateButtons();
            });
        list()->setFocus();
    }
}

void Browse_KBK::updateButtons()
{
    // The ids named here belong to commands that need a current row. INSERT is not among them,
    // since a code can be added to an empty list.
    ListRowActions::enableButtons([this](const QString &id) { return button(id); },
                                  list()->model()->rowCount() > 0, request() != Request::View,
                                  {u"change"_s, u"DELETE"_s, u"MARK"_s});
}

void Browse_KBK::showMenu(const QPoint &pos)
{
    QMenu menu(this);
    const QList<std::pair<QString, QString>> items{{u"Выбрать\tEnter"_s, u"select"_s},
                                                   {u"Добавить\tIns"_s, u"INSERT"_s},
                                                   {u"Изменить\tCtrl+Enter"_s, u"change"_s},
                                                   {u"Удалить\tDel"_s, u"DELETE"_s},
                                                   {QString(), QString()},
                                                   {u"Отметить"_s, u"MARK"_s}};
    ListRowActions::addButtonItems(menu, items, [this](const QString &id) { return button(id); });
    menu.exec(pos);
}

std::optional<TableRow<CodKBK>> Browse_KBK::currentCode() const
{
    return ListRowActions::currentRow<CodKBK>(*list());
}

// An empty row means that storeEdit will add a record; otherwise the row is kept as the one to
// update. The three values must follow the order of the editors made in setUp.
void Browse_KBK::startEdit(const CodKBK &values, std::optional<TableRow<CodKBK>> row, int column)
{
    const bool newRow = !row.has_value();
    m_editing = std::move(row);
    m_edit->start({FieldText::clip(values.NUMBER), FieldText::clip(values.NAME), FieldText::clip(values.REMARK)},
                  newRow, column);
}

void Browse_KBK::insertCode()
{
    if (request() != Request::View && !m_edit->isEditing())
        startEdit(CodKBK{}, std::nullopt);
}

void Browse_KBK::changeCode()
{
    auto row = currentCode();
    if (!row || request() == Request::View || m_edit->isEditing())
        return;
    startEdit(row->rec, row);
}

bool Browse_KBK::storeEdit()
{
    if (!m_edit->isEditing())
        return false;
    // The index returned is that of the editor left empty, so the focus goes straight to it and
    // the edit stays open.
    if (const int missing = m_edit->missingRequired(); missing >= 0) {
        m_edit->editor(missing)->setFocus();
        return false;
    }
    TableManagers *t = tables();
    auto table = t ? t->table<CodKBK>() : Result<Table<CodKBK> *>(Error(0, 0));
    if (!table)
        return false;
    const QStringList v = m_edit->values();
    // Starting from the old record keeps a changed code's mark and group, which have no editor
    // here. For a new code they come from the open tab, below.
    CodKBK rec = m_editing ? m_editing->rec : CodKBK{};
    rec.NUMBER = v.value(CodeColumn);
    rec.NAME = v.value(NameColumn);
    rec.REMARK = v.value(RemarkColumn);
    if (!m_editing) {
        // A code added on the marked tab is marked; on the group tab it
        // belongs to the chosen group.
        if (m_tab == MarkedTab)
            rec.MARK = 1;
        if (m_tab == GroupTab)
            rec.GRUPPA = m_group;
    }
    // A new code that is there already is refused by the primary key.
    const std::optional<qint64> id = RecordForm::store(*table.value(), m_editing ? &*m_editing : nullptr, rec);
    if (!id) {
        m_edit->editor(CodeColumn)->setFocus();
        return false;
    }
    // The edit is closed only after a successful store; every earlier return leaves both the
    // editor and m_editing in place for another try.
    m_edit->stop();
    m_editing.reset();
    // The row shows where it was stored while it still belongs to the tab.
    ListRowActions::showStored(*list(), *table.value(), *id,
                               [this](const RowSource::Row &row) { return bool(m_source->reread(row)); });
    updateButtons();
    list()->setFocus();
    return true;
}

void Browse_KBK::moveAndEdit(int move, int column)
{
    if (auto row = ListRowActions::stepRow<CodKBK>(*list(), move))
        startEdit(row->rec, row, column);
}

// Nothing is deleted while a row is being edited, since m_editing may refer to that very row. If
// deleteRecord returns false, the list and buttons are left alone.
void Browse_KBK::deleteCode()
{
    auto row = currentCode();
    TableManagers *t = tables();
    if (!row || !t || request() == Request::View || m_edit->isEditing())
        return;
    if (!RecordForm::deleteRecord(*t, *row))
        return;
    ListRowActions::refreshAfterRemove(*list());
    updateButtons();
}

void Browse_KBK::markCode()
{
    auto row = currentCode();
    TableManagers *t = tables();
    if (!row || !t || request() == Request::View)
        return;
    auto table = t->table<CodKBK>();
    if (!table)
        return;
    CodKBK changed = row->rec;
    // Any nonzero mark turns into 0, and 0 turns into 1, the value that the marked tab's range and
    // filter look for.
    changed.MARK = changed.MARK != 0 ? 0 : 1;
    if (auto r = table.value()->update(*row, changed); !r) {
        // The list stays as it was drawn.
        ErrorManager::instance().throwError(r.error());
        return;
    }
    // On the marked tab an unmarked code leaves the list at once.
    RowSource::Row shown;
    // The row id alone is enough to read the row again. On the full and group tabs the mark does
    // not affect the filter, so the row is redrawn in place with its new flag; on the marked tab,
    // going from 1 to 0 makes the reread fail and the list is refreshed as after a deletion.
    shown.rowId = row->rowId;
    if (auto back = m_source->reread(shown)) {
        list()->showRow(back.value());
    } else {
        ListRowActions::refreshAfterRemove(*list());
    }
    updateButtons();
}
