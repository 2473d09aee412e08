#include "payments/ui/browse_chem.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "core/corewindowresources.h"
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
    auto *res = resourcesAs<CoreWindowResources>();
    return res ? &res->tables() : nullptr;
}

bool Browse_Chem::declareList()
{
    TableManagers *t = tables();
    if (!t)
        return false;
    auto kinds = t->table<Chem>();
    if (!kinds) {
        ErrorManager::instance().throwError(kinds.error());
        return false;
    }
    m_source = std::make_unique<TableRowSource<Chem>>(kinds.value(), Chem::BY_NAME);
    m_source->addField(u"Наименование"_s, [](const Chem &c) { return c.NAME; });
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
    if (!ListWindow::setUp())
        return false;
    if (!isSelectMode())
        setWindowIcon(ProgramIcon::named(u"travel.ico"_s));
    list()->setToolTip(u"Список видов платежей"_s);
    // The editor takes up to 40 characters; the name keeps its first 20.
    m_edit = new InPlaceRowEdit(list(), {{1, 40, 0xE0E0FF, true, u"CHE:NAME"_s}}, this);
    connect(m_edit, &InPlaceRowEdit::storeRequested, this, [this](int move) {
        if (storeEdit() && move != 0)
            moveAndEdit(move);
    });
    connect(m_edit, &InPlaceRowEdit::cancelled, this, [this] {
        m_editing.reset();
        list()->setFocus();
    });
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
    const bool rows = list()->model()->rowCount() > 0;
    const bool edit = request() != Request::View;
    for (const QString &id : {u"COPY"_s, u"change"_s, u"DELETE"_s})
        if (QPushButton *b = button(id))
            b->setEnabled(rows && edit);
    if (QPushButton *b = button(u"INSERT"_s))
        b->setEnabled(edit);
    if (QPushButton *b = button(u"select"_s))
        b->setEnabled(rows);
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
    for (const auto &[text, id] : items) {
        if (text.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QPushButton *b = button(id);
        QAction *a = menu.addAction(text);
        a->setEnabled(b && b->isEnabled());
        if (b)
            connect(a, &QAction::triggered, b, &QPushButton::click);
    }
    menu.exec(pos);
}

std::optional<TableRow<Chem>> Browse_Chem::currentKind() const
{
    const RowSource::Row *row = list()->currentSourceRow();
    if (!row || !row->data)
        return std::nullopt;
    return TableRowSource<Chem>::tableRow(*row);
}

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
    const QString name = FieldText::cut(m_edit->values().value(0), NameWidth);
    RowSource::Row shown;
    if (m_editing) {
        Chem changed = m_editing->rec;
        changed.NAME = name;
        if (auto r = table.value()->update(*m_editing, changed); !r) {
            ErrorManager::instance().throwError(r.error());
            m_edit->editor(0)->setFocus();
            return false;
        }
        shown.rowId = m_editing->rowId;
    } else {
        Chem added;
        added.NAME = name;
        auto id = table.value()->insert(added);
        if (!id) {
            ErrorManager::instance().throwError(id.error());
            m_edit->editor(0)->setFocus();
            return false;
        }
        shown.rowId = id.value();
    }
    m_edit->stop();
    m_editing.reset();
    if (auto back = table.value()->fetchRow(shown.rowId)) {
        shown.data = std::make_shared<const TableRow<Chem>>(back.value());
        list()->showRow(shown);
    } else {
        list()->refresh();
    }
    updateButtons();
    list()->setFocus();
    return true;
}

void Browse_Chem::moveAndEdit(int move)
{
    const std::optional<TableRow<Chem>> before = currentKind();
    QKeyEvent key(QEvent::KeyPress, move < 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(list()->table(), &key);
    // At the first or last row there is no row to go on in.
    if (auto row = currentKind(); row && (!before || row->rowId != before->rowId))
        startEdit(FieldText::clip(row->rec.NAME), row);
}

void Browse_Chem::deleteKind()
{
    auto row = currentKind();
    TableManagers *t = tables();
    if (!row || !t || request() == Request::View || m_edit->isEditing())
        return;
    if (ErrorManager::instance().throwMessage(11) != MessageAnswer::Yes)
        return;
    // The documents that name the kind keep its number: nothing refuses this.
    if (auto r = t->remove<Chem>(*row); !r) {
        ErrorManager::instance().throwError(r.error());
        return;
    }
    if (list()->model()->rowCount() > 1)
        list()->refresh();
    else
        list()->toFirst();
    updateButtons();
}
