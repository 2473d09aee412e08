/*
 * Lists the payment kinds by name and adds, copies, changes and deletes them without a separate
 * form. declareList binds the table to the list, its search and its buttons; setUp then attaches
 * the row editor. Insert, copy and change all go through startEdit, which leaves in m_editing the
 * row being changed, or nothing for a new one, and storeEdit reads it to choose between updating
 * and adding. While an edit is open these commands and deletion return at once, so m_editing
 * cannot be switched under the editor.
 */
#include "payments/ui/browse_chem.h"

#include <QLineEdit>
#include <QMenu>

#include "core/ui/listrowactions.h"
#include "core/ui/recordform.h"
#include "core/ui/windowtables.h"
#include "payments/ui/inplacerowedit.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

Browse_Chem::Browse_Chem(const ProcedureCall &call, QWidget *parent) : ListWindow(call, parent)
{
    // One window of the kinds at a time, the picker included.
    setGuard(Guard::OneWindow);
    setHelpTopic(u"BrowseChem.htm"_s);
}

Browse_Chem::~Browse_Chem() = default;

TableManagers *Browse_Chem::tables()
{
    return WindowTables::of(*this);
}

bool Browse_Chem::declareList()
{
    Table<Chem> *kinds = WindowTables::table<Chem>(*this);
    if (!kinds)
        return false;
    m_source = std::make_unique<TableRowSource<Chem>>(kinds, Chem::BY_NAME);
    m_source->addField(u"Наименование"_s, [](const Chem &c) { return c.NAME; });
    // Typed text becomes a key record with just NAME filled in, which is the field the BY_NAME
    // order is searched by.
    m_source->setLocator(Chem::BY_NAME, [](const QString &text) {
        Chem c;
        c.NAME = text;
        return std::optional<Chem>(c);
    });
    setCaptions(u"Виды платежей"_s, u"Выбор вида платежа"_s);
    setDesignFormat(u"{f=1 w=260 h='Наименование' p='@s20' r}"_s);
    setRowSource(m_source.get());
    addKeyTab(u"По наименованию"_s, 1, [this] { m_source->setKey(Chem::BY_NAME); });
    const bool edit = request() != Request::View;
    // In a view request each shortcut becomes an empty QKeySequence, which no key press matches.
    // The commands test the request themselves as well, since they are public and can be called
    // without a button.
    auto key = [edit](QKeySequence k) { return edit ? k : QKeySequence(); };
    addButton({u"COPY"_s, u"Копия"_s, u"Копия"_s, {}, [this] { copyKind(); }});
    addButton({u"INSERT"_s, u"Добавить"_s, u"Добавить"_s, key(QKeySequence(Qt::Key_Insert)), [this] { insertKind(); }});
    addButton({u"change"_s, u"Изменить"_s, u"Изменить"_s, key(QKeySequence(Qt::CTRL | Qt::Key_Return)),
               [this] { changeKind(); }});
    addButton({u"DELETE"_s, u"Удалить"_s, u"Удалить"_s, key(QKeySequence(Qt::Key_Delete)), [this] { deleteKind(); }});
    return true;
}

bool Browse_Chem::setUp()
{
    // The base set-up goes first because everything below works on list(); when it fails, the row
    // editor is not created.
    if (!ListWindow::setUp())
        return false;
    if (!isSelectMode())
        setWindowIcon(ProgramIcon::named(u"travel.ico"_s));
    list()->setToolTip(u"Список видов платежей"_s);
    // The editor takes up to 40 characters; the name keeps its first 20.
    m_edit = new InPlaceRowEdit(list(), {{1, 40, 0xE0E0FF, true, u"CHE:NAME"_s}}, this);
    // A move of 0 just stores the row. With any other value the edit goes on in another row, but
    // not before the store succeeds: a refused row keeps its editor and its text.
    connect(m_edit, &InPlaceRowEdit::storeRequested, this, [this](int move) {
        if (storeEdit() && move != 0)
            moveAndEdit(move);
    });
    connect(m_edit, &InPlaceRowEdit::cancelled, this, [this] {
        m_editing.reset();
        list()->setFocus();
    });
    // Drops the window's existing connections to this signal, so that one request opens one menu,
    // the one built in showMenu.
    disconnect(list(), &ListView::rowMenuRequested, this, nullptr);
    connect(list(), &ListView::rowMenuRequested, this, &Browse_Chem::showMenu);
    connect(list(), &ListView::currentRowChanged, this, [this](int) { updateButtons(); });
    resize(420, 360);
    setMinimumSize(sizeHint().width(), 100);
    updateButtons();
    return true;
}

void Browse_Chem::updateButtons()
{
    ListRowActions::enableButtons([this](const QString &id) { return button(id); },
                                  list()->model()->rowCount() > 0, request() != Request::View,
                                  {u"COPY"_s, u"change"_s, u"DELETE"_s});
}

void Browse_Chem::showMenu(const QPoint &pos)
{
    QMenu menu(this);
    const QList<std::pair<QString, QString>> items{{u"Добавить\tIns"_s, u"INSERT"_s},
                                                   {u"Изменить\tCtrl+Enter"_s, u"change"_s},
                                                   {u"Удалить\tDel"_s, u"DELETE"_s},
                                                   {QString(), QString()},
                                                   {u"Копия"_s, u"COPY"_s}};
    if (isSelectMode())
        menu.addAction(u"Выбрать\tEnter"_s, this, &ListWindow::chooseCurrent);
    ListRowActions::addButtonItems(menu, items, [this](const QString &id) { return button(id); });
    menu.exec(pos);
}

std::optional<TableRow<Chem>> Browse_Chem::currentKind() const
{
    return ListRowActions::currentRow<Chem>(*list());
}

// An empty row means a new record, whatever name is passed; copyKind relies on this to show an
// existing name and still add.
void Browse_Chem::startEdit(const QString &name, std::optional<TableRow<Chem>> row)
{
    const bool newRow = !row.has_value();
    m_editing = std::move(row);
    m_edit->start({name}, newRow);
}

void Browse_Chem::insertKind()
{
    if (request() != Request::View && !m_edit->isEditing())
        startEdit(QString(), std::nullopt);
}

void Browse_Chem::copyKind()
{
    auto row = currentKind();
    if (!row || request() == Request::View || m_edit->isEditing())
        return;
    // A copy starts with the copied name; its number is given anew.
    startEdit(FieldText::clip(row->rec.NAME), std::nullopt);
}

void Browse_Chem::changeKind()
{
    auto row = currentKind();
    if (!row || request() == Request::View || m_edit->isEditing())
        return;
    startEdit(FieldText::clip(row->rec.NAME), row);
}

bool Browse_Chem::storeEdit()
{
    if (!m_edit->isEditing())
        return false;
    if (m_edit->missingRequired() >= 0) {
        m_edit->editor(0)->setFocus();
        return false;
    }
    TableManagers *t = tables();
    auto table = t ? t->table<Chem>() : Result<Table<Chem> *>(Error(0, 0));
    if (!table)
        return false;
    // A changed row starts from its full old record, so the fields that are not edited here keep
    // their values; a new one starts from a default Chem.
    Chem rec = m_editing ? m_editing->rec : Chem{};
    // A name of 25 characters is stored as its first 20.
    rec.NAME = FieldText::cut(m_edit->values().value(0), NameWidth);
    // The pointer leads into m_editing, so m_editing may be reset only after the store has
    // returned. A null pointer asks for a new record.
    const std::optional<qint64> id = RecordForm::store(*table.value(), m_editing ? &*m_editing : nullptr, rec);
    if (!id) {
        m_edit->editor(0)->setFocus();
        return false;
    }
    m_edit->stop();
    m_editing.reset();
    ListRowActions::showStored(*list(), *table.value(), *id);
    updateButtons();
    list()->setFocus();
    return true;
}

// Runs after storeEdit has closed the previous edit. When there is no row to step to, nothing is
// opened and the stored row stays as it is.
void Browse_Chem::moveAndEdit(int move)
{
    if (auto row = ListRowActions::stepRow<Chem>(*list(), move))
        startEdit(FieldText::clip(row->rec.NAME), row);
}

void Browse_Chem::deleteKind()
{
    auto row = currentKind();
    TableManagers *t = tables();
    if (!row || !t || request() == Request::View || m_edit->isEditing())
        return;
    // The documents that name the kind keep its number: nothing refuses this.
    if (!RecordForm::deleteRecord(*t, *row))
        return;
    ListRowActions::refreshAfterRemove(*list());
    updateButtons();
}
