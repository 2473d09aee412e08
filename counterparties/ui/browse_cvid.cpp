/*
 * Shows the group table in a one-column list and lets rows be added, copied, renamed and deleted,
 * using one line edit laid over the list instead of a separate form. setUp opens the table, builds
 * the widgets and loads the list; after that buttons, shortcuts and the row menu lead to the same
 * few commands. Insert, copy and change meet in startEdit, and the edit ends in commitEdit or
 * cancelEdit. m_editing links these steps: a held row means an update, an empty one means a new
 * record.
 */
#include "counterparties/ui/browse_cvid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/cp1251inputguard.h"
#include "core/ui/listrowactions.h"
#include "core/ui/recordform.h"
#include "core/ui/windowtables.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

Browse_CVid::Browse_CVid(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setKeepsPlace(true);
    setHelpTopic(u"BrowseVClient.htm"_s);
}

Browse_CVid::~Browse_CVid() = default;

TableManagers *Browse_CVid::tables()
{
    return WindowTables::of(*this);
}

bool Browse_CVid::setUp()
{
    // A null table stops the setup before build runs, so m_list and m_editor are still null then;
    // isEditing tests m_editor for that reason.
    Table<CVid> *groups = WindowTables::table<CVid>(*this);
    if (!groups)
        return false;
    m_source = std::make_unique<TableRowSource<CVid>>(groups, CVid::BY_NAME);
    m_source->addField(u"Наименование"_s, [](const CVid &g) { return g.NAME; });
    // The locator turns the typed text into a search key for the BY_NAME order. "Опт" becomes a
    // CVid whose NAME is "Опт" and whose other fields keep their defaults.
    m_source->setLocator(CVid::BY_NAME, [](const QString &text) {
        CVid g;
        g.NAME = text;
        return std::optional<CVid>(g);
    });
    setCaption(u"Группы контрагентов"_s);
    setWindowIcon(ProgramIcon::named(u"GrClient.ico"_s));
    // build creates m_list, so it has to run before the source and the format are given to the
    // list.
    build();
    m_list->setSource(m_source.get());
    if (!m_list->setFormatText(u"{f=1 w=320 h='Наименование' r}"_s))
        return false;
    m_list->toFirst();
    updateButtons();
    m_list->setFocus();
    return true;
}

void Browse_CVid::build()
{
    auto *outer = new QHBoxLayout(this);
    m_list = new ListView(this);
    m_list->setToolTip(u"Список групп контрагентов"_s);
    outer->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    auto add = [&](const QString &id, const QString &text, const QString &icon) {
        auto *b = new QPushButton(icon.isEmpty() ? QIcon() : ProgramIcon::named(icon), text, this);
        b->setObjectName(id);
        // A click on a button must not take the keyboard focus, or the shortcuts bound to the list
        // would stop working afterwards.
        b->setFocusPolicy(Qt::NoFocus);
        m_buttons.insert(id, b);
        side->addWidget(b);
        return b;
    };
    QPushButton *copy = add(u"COPY"_s, u"Копия"_s, u"Copy.ico"_s);
    QPushButton *ins = add(u"INSERT"_s, u"Добавить"_s, {});
    QPushButton *chg = add(u"CHANGE"_s, u"Изменить"_s, {});
    QPushButton *del = add(u"DELETE"_s, u"Удалить"_s, {});
    side->addStretch(1);
    outer->addLayout(side);
    resize(460, 360);
    setMinimumHeight(100);

    // As a child of the viewport the editor shares the coordinates of visualRect, so startEdit can
    // use row rectangles without converting them.
    m_editor = new QLineEdit(m_list->table()->viewport());
    m_editor->setObjectName(u"CVI:NAME"_s);
    m_editor->setMaxLength(40);
    m_editor->setStyleSheet(u"QLineEdit { background: rgb(255, 224, 224); }"_s);
    m_editor->hide();
    m_editor->installEventFilter(this);
    Cp1251InputGuard::attach(m_editor);
    connect(m_editor, &QLineEdit::returnPressed, this, [this] { commitEdit(); });

    // View mode leaves before any command, menu or shortcut is connected. The public commands test
    // the request again because they can also be called directly.
    if (request() == Request::View) {
        for (QPushButton *b : {copy, ins, chg, del})
            b->setEnabled(false);
        return;
    }
    connect(copy, &QPushButton::clicked, this, &Browse_CVid::copyGroup);
    connect(ins, &QPushButton::clicked, this, &Browse_CVid::insertGroup);
    connect(chg, &QPushButton::clicked, this, &Browse_CVid::changeGroup);
    connect(del, &QPushButton::clicked, this, &Browse_CVid::deleteGroup);
    connect(m_list, &ListView::activated, this, [this](int) { changeGroup(); });
    connect(m_list, &ListView::currentRowChanged, this, [this](int) { updateButtons(); });
    connect(m_list, &ListView::rowMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        const QList<std::pair<QString, QString>> items{{u"Добавить\tIns"_s, u"INSERT"_s},
                                                       {u"Изменить\tCtrl+Enter"_s, u"CHANGE"_s},
                                                       {u"Удалить\tDel"_s, u"DELETE"_s},
                                                       {QString(), QString()},
                                                       {u"Копия"_s, u"COPY"_s}};
        ListRowActions::addButtonItems(menu, items, [this](const QString &id) { return button(id); });
        menu.exec(pos);
    });
    auto shortcut = [this](const QKeySequence &key, auto action) {
        auto *sc = new QShortcut(key, m_list);
        // The key works while the list or a widget inside it has the focus, which takes in the
        // inner table view.
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::Key_Insert), [this] { insertGroup(); });
    shortcut(QKeySequence(Qt::Key_Delete), [this] { deleteGroup(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { changeGroup(); });
}

void Browse_CVid::updateButtons()
{
    // The listed ids are the commands that need an existing row. INSERT is left out because it
    // must work on an empty table too.
    ListRowActions::enableButtons([this](const QString &id) { return button(id); }, m_list->model()->rowCount() > 0,
                                  request() != Request::View, {u"COPY"_s, u"CHANGE"_s, u"DELETE"_s});
}

std::optional<TableRow<CVid>> Browse_CVid::currentGroup() const
{
    return ListRowActions::currentRow<CVid>(*m_list);
}

bool Browse_CVid::isEditing() const
{
    return m_editor && m_editor->isVisible();
}

// Lays the editor over the current row for a change, or one row lower for a new record, across the
// full viewport width and 4 pixels taller than the row. With the current row at y 48 and height
// 24, a change gives y 48 and a new record y 72, both 28 high.
void Browse_CVid::startEdit(const QString &text, std::optional<TableRow<CVid>> row)
{
    m_editing = std::move(row);
    QTableView *view = m_list->table();
    QRect rect;
    const int current = m_list->currentRow();
    if (current >= 0)
        rect = view->visualRect(view->model()->index(current, 0));
    // With no usable row rectangle, as in an empty list, the editor takes the place of a first row
    // of default height.
    if (!rect.isValid())
        rect = QRect(0, 0, view->viewport()->width(), view->verticalHeader()->defaultSectionSize());
    // A new row's field stands just below the current row.
    if (!m_editing && current >= 0)
        rect.translate(0, rect.height());
    rect.setWidth(view->viewport()->width());
    m_editor->setGeometry(rect.adjusted(0, 0, 0, 4));
    m_editor->setFont(view->font());
    m_editor->setText(text);
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus();
    m_editor->selectAll();
}

void Browse_CVid::insertGroup()
{
    if (request() == Request::View)
        return;
    startEdit(QString(), std::nullopt);
}

void Browse_CVid::copyGroup()
{
    if (request() == Request::View)
        return;
    auto row = currentGroup();
    if (!row)
        return;
    // A copy gets a number of its own; it starts with the copied name.
    startEdit(FieldText::clip(row->rec.NAME), std::nullopt);
}

void Browse_CVid::changeGroup()
{
    if (request() == Request::View)
        return;
    auto row = currentGroup();
    if (!row)
        return;
    startEdit(FieldText::clip(row->rec.NAME), row);
}

bool Browse_CVid::commitEdit()
{
    // The editor keeps its last text after it is hidden, so without this test a stray call could
    // store an old name.
    if (!isEditing())
        return false;
    TableManagers *t = tables();
    auto table = t ? t->table<CVid>() : Result<Table<CVid> *>(Error(0, 0));
    if (!table)
        return false;
    // An update starts from the whole held record, so fields other than NAME keep their values. A
    // new or copied group starts from defaults.
    CVid rec = m_editing ? m_editing->rec : CVid{};
    rec.NAME = FieldText::clip(m_editor->text());
    // The null pointer marks a new record. m_editing is reset only after this call, since the
    // pointer leads into it.
    const std::optional<qint64> id = RecordForm::store(*table.value(), m_editing ? &*m_editing : nullptr, rec);
    if (!id) {
        // After a refusal the text and m_editing stay as they are, so the user can correct the
        // name and press Enter again.
        m_editor->setFocus();
        return false;
    }
    m_editor->hide();
    m_editing.reset();
    ListRowActions::showStored(*m_list, *table.value(), *id);
    updateButtons();
    m_list->setFocus();
    return true;
}

void Browse_CVid::cancelEdit()
{
    m_editor->hide();
    m_editing.reset();
    m_list->setFocus();
}

void Browse_CVid::deleteGroup()
{
    if (request() == Request::View)
        return;
    auto row = currentGroup();
    TableManagers *t = tables();
    if (!row || !t)
        return;
    if (!RecordForm::deleteRecord(*t, *row))
        return;
    ListRowActions::refreshAfterRemove(*m_list);
    updateButtons();
}

bool Browse_CVid::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes Esc, so it ends the edit and does not travel on to the window.
    if (watched == m_editor && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancelEdit();
        return true;
    }
    return WindowProcedure::eventFilter(watched, event);
}
