/*
 * Mirrors the lines of a ClientTree model in a tree widget and starts the client card for edits.
 * Data flows one way: load() reads the tables into m_model, fill() rebuilds the items from its
 * lines, and selectLine() then restores a selection that the rebuild has destroyed. Items hold
 * only the index of their line, so an index is good until the model changes; code that reloads
 * remembers level and id instead and looks the line up again. Buttons, popup, shortcuts and double
 * click lead to the same few methods.
 */
#include "counterparties/ui/browse_treeclient.h"

#include <cstdlib>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/clients.h"
#include "core/corewindowresources.h"
#include "counterparties/ui/form_client.h"
#include "platform/errormanager.h"
#include "platform/markercolor.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/notification.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Item data slot with the item's index in m_model.lines(). fill() writes it anew at each rebuild.
constexpr int LineRole = Qt::UserRole + 1;

QString iconName(int slot)
{
    switch (slot) {
    case ClientTree::ClientIcon:
        return u"~Client1.ico"_s;
    case ClientTree::EnterpriseIcon:
        return u"~Enterprise.ico"_s;
    case ClientTree::OpenGroupIcon:
        return u"~below.ico"_s;
    case ClientTree::ExcludedIcon:
        return u"~exclude.ico"_s;
    case ClientTree::ClosedGroupIcon:
        return u"~select.ico"_s;
    default:
        return {};
    }
}

} // namespace

Browse_TreeClient::Browse_TreeClient(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setKeepsPlace(true);
    setHelpTopic(u"ClientByVid.htm"_s);
}

Browse_TreeClient::~Browse_TreeClient() = default;

TableManagers *Browse_TreeClient::tables()
{
    auto *res = resourcesAs<CoreWindowResources>();
    return res ? &res->tables() : nullptr;
}

// The order is tied to the id list in showMenu(), which pairs texts and buttons by position; a new
// entry has to go into both.
QStringList Browse_TreeClient::popupTexts()
{
    return {u"Добавить"_s, u"Изменить"_s, u"Удалить"_s, u"-"_s, u"Развернуть"_s, u"Свернуть"_s};
}

// build() has to precede fill(), which writes into m_tree. Without tables, or when the first load
// fails, the window is not set up.
bool Browse_TreeClient::setUp()
{
    if (!tables())
        return false;
    setCaption(u"Контрагенты по группам"_s);
    setWindowIcon(ProgramIcon::named(u"tree.ico"_s));
    build();
    if (!load())
        return false;
    fill();
    selectLine(0);
    m_tree->setFocus();
    return true;
}

void Browse_TreeClient::build()
{
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_search = new ListSearchField(this, this);
    m_search->setToolTip(u"Поиск строки по маске с * / ?\n[CTRL + F]"_s);
    top->addWidget(m_search, 1);
    outer->addLayout(top);

    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    m_tree->setToolTip(u"Дерево контрагентов по группам"_s);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Double click is used for opening the card, so it must not fold or unfold the item as well.
    m_tree->setExpandsOnDoubleClick(false);
    outer->addWidget(m_tree, 1);

    auto *buttons = new QHBoxLayout;
    auto add = [&](const QString &id, const QString &text, const QString &icon) {
        auto *b = new QPushButton(icon.isEmpty() ? QIcon() : ProgramIcon::named(icon), text, this);
        b->setObjectName(id);
        // A click on a button leaves the keyboard focus in the tree, where the shortcuts work.
        b->setFocusPolicy(Qt::NoFocus);
        m_buttons.insert(id, b);
        buttons->addWidget(b);
        return b;
    };
    connect(add(u"EXPAND"_s, u"Развернуть"_s, u"below.ico"_s), &QPushButton::clicked, this, &Browse_TreeClient::expandAll);
    connect(add(u"CONTRACT"_s, u"Свернуть"_s, u"select.ico"_s), &QPushButton::clicked, this,
            &Browse_TreeClient::contractAll);
    buttons->addStretch(1);
    const bool viewOnly = request() == Request::View;
    QPushButton *ins = add(u"INSERT"_s, u"Добавить"_s, {});
    QPushButton *chg = add(u"CHANGE"_s, u"Изменить"_s, {});
    QPushButton *del = add(u"DELETE"_s, u"Удалить"_s, {});
    // In View mode the three edit buttons are disabled and never connected. The popup copies their
    // enabled state, so its entries are greyed too.
    if (viewOnly) {
        ins->setEnabled(false);
        chg->setEnabled(false);
        del->setEnabled(false);
    } else {
        connect(ins, &QPushButton::clicked, this, &Browse_TreeClient::insertClient);
        connect(chg, &QPushButton::clicked, this, &Browse_TreeClient::changeClient);
        connect(del, &QPushButton::clicked, this, &Browse_TreeClient::deleteClient);
    }
    outer->addLayout(buttons);
    resize(700, 480);
    setMinimumHeight(120);

    // The mask is set before load() so that the lines are read with it. If loading fails, the old
    // items stay on the screen.
    connect(m_search, &ListSearchField::maskChanged, this, [this](const QString &mask) {
        m_model.setMask(mask);
        if (load())
            fill();
        selectLine(0);
        m_tree->setFocus();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_tree->setFocus(); });
    // fill() changes the expansion of items itself. Without the m_filling test those signals would
    // be taken for user actions, change the model and schedule another fill(), again and again.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (!m_filling)
            openLine(item->data(0, LineRole).toInt());
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (!m_filling)
            closeLine(item->data(0, LineRole).toInt());
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) {
        if (request() != Request::View)
            changeClient();
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { showMenu(m_tree->viewport()->mapToGlobal(pos)); });
    auto shortcut = [this](const QKeySequence &key, auto action) {
        auto *sc = new QShortcut(key, m_tree);
        // The keys act only while the tree itself has the focus, so Delete or Insert pressed in
        // the search field still edits its text.
        sc->setContext(Qt::WidgetShortcut);
        connect(sc, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { openLine(currentLine()); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { closeLine(currentLine()); });
    if (!viewOnly) {
        shortcut(QKeySequence(Qt::Key_Insert), [this] { insertClient(); });
        shortcut(QKeySequence(Qt::Key_Delete), [this] { deleteClient(); });
        shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { changeClient(); });
    }
}

// Refreshes the model only and reports an error itself; the caller must call fill() on success,
// since the items still carry the old line indexes.
bool Browse_TreeClient::load(bool expand)
{
    TableManagers *t = tables();
    if (!t)
        return false;
    if (auto r = m_model.load(*t, expand); !r) {
        ErrorManager::instance().throwError(r.error());
        return false;
    }
    return true;
}

// Relies on the order of the lines: the root first, then each group followed by its clients. root
// and group remember the latest parents, so one pass is enough to hang every item in its place.
void Browse_TreeClient::fill()
{
    m_filling = true;
    m_tree->clear();
    const QList<ClientTree::Line> &lines = m_model.lines();
    QTreeWidgetItem *root = nullptr;
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        const ClientTree::Line &line = lines.at(i);
        QTreeWidgetItem *item = nullptr;
        if (line.level == ClientTree::Root) {
            item = new QTreeWidgetItem(m_tree);
            root = item;
        } else if (line.level == ClientTree::Client) {
            // A client line that comes before any group line hangs directly under the root.
            item = new QTreeWidgetItem(group ? group : root);
        } else {
            item = new QTreeWidgetItem(root);
            group = item;
            // A closed group can be without child items here, and Qt would then draw no expand
            // arrow. Forcing the indicator gives the user something to click, which leads to
            // openLine().
            item->setChildIndicatorPolicy(line.level == ClientTree::ClosedGroup
                                              ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
        }
        item->setText(0, line.text);
        item->setIcon(0, ProgramIcon::named(iconName(line.icon)));
        item->setData(0, LineRole, i);
        if (line.textColor >= 0)
            item->setForeground(0, Markers::toQColor(line.textColor));
    }
    // Everything is expanded first, then the groups whose line is not open are folded again. This
    // needs a second pass because the children must exist before expansion has an effect.
    m_tree->expandAll();
    for (int i = 0; i < lines.size(); ++i) {
        const ClientTree::Line &line = lines.at(i);
        // Groups are direct children of the root item, so only that level is searched for the item
        // with index i.
        if ((line.level == ClientTree::OpenGroup || line.level == ClientTree::ClosedGroup) && !line.open)
            if (QTreeWidgetItem *item = m_tree->topLevelItem(0))
                for (int c = 0; c < item->childCount(); ++c)
                    if (item->child(c)->data(0, LineRole).toInt() == i)
                        item->child(c)->setExpanded(false);
    }
    m_filling = false;
}

int Browse_TreeClient::currentLine() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, LineRole).toInt() : -1;
}

// Searches all items for the stored index. An index that no item carries, such as -1 from a failed
// find, leaves the current item alone.
void Browse_TreeClient::selectLine(int index)
{
    QTreeWidgetItemIterator it(m_tree);
    while (*it) {
        if ((*it)->data(0, LineRole).toInt() == index) {
            m_tree->setCurrentItem(*it);
            m_tree->scrollToItem(*it);
            return;
        }
        ++it;
    }
}

// Level and id are taken before the model changes, because opening a group shifts the lines after
// it: with groups at 1 and 2, opening the first with three clients moves the second to 5. An index
// out of range is remembered as level 0 and id 0.
void Browse_TreeClient::openLine(int index)
{
    TableManagers *t = tables();
    if (!t)
        return;
    const int level = index >= 0 && index < m_model.lines().size() ? m_model.lines().at(index).level : 0;
    const qint64 id = level != 0 ? m_model.lines().at(index).id : 0;
    auto r = m_model.openLine(*t, index);
    if (!r) {
        ErrorManager::instance().throwError(r.error());
        return;
    }
    // Rebuilt after the expand signal has finished.
    QTimer::singleShot(0, this, [this, level, id] {
        fill();
        selectLine(m_model.find(level, id));
    });
}

// Needs no tables. When the model reports that nothing was closed, no rebuild is scheduled.
void Browse_TreeClient::closeLine(int index)
{
    const int level = index >= 0 && index < m_model.lines().size() ? m_model.lines().at(index).level : 0;
    const qint64 id = level != 0 ? m_model.lines().at(index).id : 0;
    if (!m_model.closeLine(index))
        return;
    // The rebuild waits for the event loop because fill() deletes all items, including the one
    // whose collapse signal may be running right now.
    QTimer::singleShot(0, this, [this, level, id] {
        fill();
        selectLine(m_model.find(level, id));
    });
}

void Browse_TreeClient::expandAll()
{
    if (load(true))
        fill();
    selectLine(0);
}

void Browse_TreeClient::contractAll()
{
    // The remembered groups must be forgotten before load(), which would otherwise open them
    // again.
    m_model.forgetOpenGroups();
    if (load())
        fill();
    selectLine(0);
}

// Falls back to the root line when the wanted line is not in the new model, for example because
// the search mask hides it.
void Browse_TreeClient::reloadSelecting(int level, qint64 id)
{
    if (!load())
        return;
    fill();
    const int at = m_model.find(level, id);
    selectLine(at >= 0 ? at : 0);
}

void Browse_TreeClient::insertClient()
{
    const int index = currentLine();
    // Both -1 (nothing selected) and 0 (the root) are refused, as neither names a group for the
    // new client. Group and client lines both carry one.
    if (index <= 0 || index >= m_model.lines().size())
        return;
    TableRow<Clients> row;
    row.rec.CVID = m_model.lines().at(index).group;
    callProcedure(u"Form_Client"_s, Request::Insert, row, [this](const ProcedureResult &r) {
        if (r.response != Response::Completed)
            return;
        const auto *saved = std::any_cast<TableRow<Clients>>(&r.value);
        // The card may have saved the client under another group than the selected one. That group
        // is marked open before the reload so that the new client's line exists and can be
        // selected.
        if (saved)
            m_model.keepOpen(saved->rec.CVID);
        reloadSelecting(ClientTree::Client, saved ? saved->rowId : 0);
    });
}

// Acts on client lines only, so a double click on a group or the root does nothing.
void Browse_TreeClient::changeClient()
{
    const int index = currentLine();
    if (index < 0 || index >= m_model.lines().size() || m_model.lines().at(index).level != ClientTree::Client)
        return;
    TableManagers *t = tables();
    auto table = t->table<Clients>();
    if (!table)
        return;
    // The card gets the record as it stands in the table now, not what the tree read earlier.
    auto row = table.value()->fetchRow(m_model.lines().at(index).id);
    if (!row) {
        ErrorManager::instance().throwError(row.error());
        return;
    }
    // The callback runs with its own copy of the id and does not refer to the local row.
    const qint64 id = row->rowId;
    callProcedure(u"Form_Client"_s, Request::Change, row.value(), [this, id](const ProcedureResult &r) {
        if (r.response == Response::Completed)
            reloadSelecting(ClientTree::Client, id);
    });
}

void Browse_TreeClient::deleteClient()
{
    const int index = currentLine();
    if (index < 0 || index >= m_model.lines().size() || m_model.lines().at(index).level != ClientTree::Client)
        return;
    TableManagers *t = tables();
    auto table = t->table<Clients>();
    if (!table)
        return;
    auto row = table.value()->fetchRow(m_model.lines().at(index).id);
    if (!row) {
        ErrorManager::instance().throwError(row.error());
        return;
    }
    // The group is noted before the deletion, since afterwards the client's line is gone and the
    // selection moves to its group.
    const qint32 group = row->rec.CVID;
    if (Form_Client::deleteClient(*t, row.value()))
        reloadSelecting(ClientTree::OpenGroup, group);
}

void Browse_TreeClient::showMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    const QStringList texts = popupTexts();
    const QStringList ids{u"INSERT"_s, u"CHANGE"_s, u"DELETE"_s, QString(), u"EXPAND"_s, u"CONTRACT"_s};
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i) == u"-"_s) {
            menu.addSeparator();
            continue;
        }
        QPushButton *b = button(ids.at(i));
        QAction *a = menu.addAction(texts.at(i));
        a->setEnabled(b->isEnabled());
        // A menu entry clicks its button, so both share one handler and one enabled state.
        connect(a, &QAction::triggered, b, &QPushButton::click);
    }
    menu.exec(globalPos);
}

void Browse_TreeClient::notified(int code, int sender)
{
    // A second start while the tree is open reads it again.
    if (code == static_cast<int>(Notify::BringForward)) {
        // The selection is remembered by level and id, as lines may have moved by the time the
        // tables are read again. The base class still gets the notification afterwards.
        const int index = currentLine();
        const int level = index >= 0 && index < m_model.lines().size() ? m_model.lines().at(index).level : 0;
        const qint64 id = level != 0 ? m_model.lines().at(index).id : 0;
        reloadSelecting(level, id);
    }
    WindowProcedure::notified(code, sender);
}
