/*
 * Shows the program's setting variants in a list and lets the user add, change, delete, view and
 * copy them or make one current. declareList ties the table to the columns and buttons, and setUp
 * then connects the list model to updateButtons. Most actions take the selected row from
 * currentVariant and pass it through callForm to Form_Setup, whose answer comes back in afterForm
 * and repositions or rereads the list. Firm and project names come from other tables through two
 * caches, which updateButtons empties whenever the set of rows changes.
 */
#include "core/ui/browse_setup.h"

#include <QPointer>
#include <QPushButton>

#include "core/clients.h"
#include "core/corewindowresources.h"
#include "core/setupvariants.h"
#include "core/ui/mainframe.h"
#include "core/vid.h"
#include "platform/errormanager.h"
#include "platform/messagebox.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listview.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString FormClient = u"Form_Client"_s;

} // namespace

Browse_Setup::Browse_Setup(const ProcedureCall &call, QWidget *parent) : ListWindow(call, parent)
{
    setGuard(Guard::OneWindow);
    setHelpTopic(u"BrowseSetup.htm"_s);
    setHighlightsFocus(true);
}

Browse_Setup::~Browse_Setup() = default;

bool Browse_Setup::declareList()
{
    auto *own = resourcesAs<CoreWindowResources>();
    if (!own)
        return false;
    auto table = own->tables().table<SetUp>();
    if (!table) {
        ErrorManager::instance().throwError(table.error());
        return false;
    }
    // The window owns the source, and the list gets only a raw pointer to it below, so m_source
    // must live as long as the list reads rows.
    m_source = std::make_unique<TableRowSource<SetUp>>(table.value(), SetUp::BY_AUTO);
    // Fields are numbered from 1 in the order they are added, and f=1 to f=4 in the design format
    // refer to them. The icon set in setUp for column 1 relies on this too, so a new field in the
    // middle means renumbering. Any nonzero CURRENTX becomes 1.
    m_source->addField(u"Текущая"_s, [](const SetUp &s) { return s.CURRENTX != 0 ? 1 : 0; });
    m_source->addField(u"Наименование настройки"_s, [](const SetUp &s) { return s.NAME; });
    m_source->addField(u"Предприятие"_s, [this](const SetUp &s) { return firmName(s.PAY_OUT_DEFAULT); });
    m_source->addField(u"Проект"_s, [this](const SetUp &s) { return projectName(s.PROJECT); });

    setListId(u"BrwSetup"_s);
    setCaptions(u"Настройки программы"_s);
    setDesignFormat(u"{f=1 w=18 ico}{f=2 w=220 h='Наименование настройки' r}"
                    u"{f=3 w=220 h='Предприятие' r}{f=4 w=160 h='Проект' r}"_s);
    setRowSource(m_source.get());

    // The first string is the button's id. updateButtons, rowMenu and buttonKeyPressed find the
    // button by it, so a renamed id has to be changed there as well.
    addButton({u"insert"_s, u"&Добавить"_s, u"Добавить настройку [Ins]"_s, QKeySequence(Qt::Key_Insert),
               [this] { insertVariant(); }, true});
    addButton({u"change"_s, u"&Изменить"_s, u"Изменить настройку [Ctrl+Enter]"_s,
               QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { changeVariant(); }, true});
    addButton({u"delete"_s, u"&Удалить"_s, u"Удалить настройку [Del]"_s, QKeySequence(Qt::Key_Delete),
               [this] { deleteVariant(); }, true});
    addButton({u"view"_s, u"Настройка"_s, u"Просмотр настройки [F3]"_s, QKeySequence(Qt::Key_F3),
               [this] { viewVariant(); }});
    addButton({u"copy"_s, u"Копия"_s, u"Копия настройки"_s, {}, [this] { copyVariant(); }, true});
    addButton({u"current"_s, u"Текущая"_s, u"Сделать настройку текущей"_s, {}, [this] { makeCurrent(); }, true});
    addButton({u"viewent"_s, u"Предприятие"_s, u"Просмотр предприятия"_s, {}, [this] { viewFirm(); }});
    return true;
}

bool Browse_Setup::setUp()
{
    // The base must succeed first: the list and its model are used right below.
    if (!ListWindow::setUp())
        return false;
    list()->setIcon(1, u"~check.ico"_s);
    list()->setTip(u"Список настроек программы"_s);
    WindowedListModel *model = list()->model();
    connect(model, &QAbstractItemModel::modelReset, this, &Browse_Setup::updateButtons);
    connect(model, &QAbstractItemModel::rowsInserted, this, &Browse_Setup::updateButtons);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &Browse_Setup::updateButtons);
    // Called once by hand, because rows already loaded before the connections were made send no
    // further signal.
    updateButtons();
    return true;
}

void Browse_Setup::updateButtons()
{
    // Every change in the set of rows also drops the cached names, so a firm or project renamed
    // elsewhere shows its new name after the list is reread.
    m_firms.clear();
    m_projects.clear();
    const bool rows = list()->model()->rowCount() > 0;
    // All four need a row. In select mode copying and making current are barred even then: with
    // three rows, view and viewent are enabled, current and copy are not.
    for (const QString &id : {u"view"_s, u"viewent"_s, u"current"_s, u"copy"_s})
        if (QPushButton *b = button(id))
            b->setEnabled(rows && !(isSelectMode() && (id == u"current" || id == u"copy")));
    // Narrows the result of the loop: the firm can be viewed only if the program has its form.
    if (QPushButton *b = button(u"viewent"_s))
        b->setEnabled(rows && Launcher::instance().isRegistered(FormClient));
}

QString Browse_Setup::firmName(qint32 number)
{
    // The list asks for this name row by row, so each number is looked up once and then served
    // from the cache. A number without a client, or a table that cannot be had, gives an empty
    // name, which is cached as well and not retried until updateButtons clears it.
    auto it = m_firms.constFind(number);
    if (it != m_firms.constEnd())
        return *it;
    QString name;
    if (auto *own = resourcesAs<CoreWindowResources>())
        if (auto clients = own->tables().table<Clients>()) {
            Clients probe;
            probe.NOMER = number;
            if (auto row = clients.value()->fetch(Clients::BY_NUMBER, probe))
                name = row.value().rec.PAY_1;
        }
    m_firms.insert(number, name);
    return name;
}

QString Browse_Setup::projectName(quint16 number)
{
    // Works as firmName does, with the project number as the key into Vid.
    auto it = m_projects.constFind(number);
    if (it != m_projects.constEnd())
        return *it;
    QString name;
    if (auto *own = resourcesAs<CoreWindowResources>())
        if (auto projects = own->tables().table<Vid>()) {
            Vid probe;
            probe.NUMBER = number;
            if (auto row = projects.value()->fetch(Vid::BY_NUMBER, probe))
                name = row.value().rec.NAME;
        }
    m_projects.insert(number, name);
    return name;
}

std::optional<TableRow<SetUp>> Browse_Setup::currentVariant() const
{
    // The row is returned as a copy because the record is local to this method. With nothing
    // selected, or a record of another type, any_cast gives null and the caller gets nullopt.
    const std::any record = list()->currentRecord();
    if (const auto *row = std::any_cast<TableRow<SetUp>>(&record))
        return *row;
    return std::nullopt;
}

void Browse_Setup::callForm(int request, const TableRow<SetUp> &row)
{
    // The form may answer after this window is closed; the QPointer turns such an answer into
    // nothing.
    QPointer<Browse_Setup> self(this);
    WindowProcedure *form = callProcedure(u"Form_Setup"_s, request, row, [self](const ProcedureResult &result) {
        if (self)
            self->afterForm(result);
    });
    // A delete opens no form: the list is read again at once.
    if (!form)
        list()->refresh();
}

void Browse_Setup::afterForm(const ProcedureResult &result)
{
    // The current variant's firm may have changed: the frame's caption names it.
    if (result.response == Response::Completed)
        refreshFrameCaption();
    // A completed answer that carries the row puts the list on that row, which is how a new
    // variant ends up selected. A cancelled one, or one without a row, only rereads the list.
    if (result.response == Response::Completed)
        if (const auto *row = std::any_cast<TableRow<SetUp>>(&result.value)) {
            list()->showRow(RowSource::Row{row->rowId, std::make_shared<TableRow<SetUp>>(*row)});
            list()->setFocus();
            return;
        }
    list()->refresh();
    list()->setFocus();
}

void Browse_Setup::insertVariant()
{
    callForm(Request::Insert, TableRow<SetUp>{});
}

void Browse_Setup::copyVariant()
{
    const std::optional<TableRow<SetUp>> row = currentVariant();
    if (!row)
        return;
    // Row id 0 and the Insert request make the form treat the copy as a new record, so the variant
    // it was taken from is not overwritten.
    callForm(Request::Insert, TableRow<SetUp>{0, SetupVariants::copyOf(row->rec)});
}

void Browse_Setup::changeVariant()
{
    if (const std::optional<TableRow<SetUp>> row = currentVariant())
        callForm(Request::Change, *row);
}

void Browse_Setup::deleteVariant()
{
    if (const std::optional<TableRow<SetUp>> row = currentVariant())
        callForm(Request::Delete, *row);
}

void Browse_Setup::viewVariant()
{
    // Unlike the other actions this one speaks up when there is no row, since F3 reaches it on an
    // empty list.
    const std::optional<TableRow<SetUp>> row = currentVariant();
    if (!row) {
        showMessage(u"В текущем списке нет записей !"_s);
        return;
    }
    callForm(Request::View, *row);
}

void Browse_Setup::makeCurrent()
{
    const std::optional<TableRow<SetUp>> row = currentVariant();
    if (!row)
        return;
    auto *own = resourcesAs<CoreWindowResources>();
    if (!own)
        return;
    auto table = own->tables().table<SetUp>();
    if (!table) {
        ErrorManager::instance().throwError(table.error());
        return;
    }
    // There are three outcomes: an error is raised, false means there is nothing to reload, and
    // true reloads the window's own settings before the caption is renewed. The list is reread in
    // all three, so it shows what the table really holds.
    auto written = SetupVariants::makeCurrent(*table.value(), *row);
    if (!written) {
        ErrorManager::instance().throwError(written.error());
    } else if (written.value()) {
        // This window and the frame's caption follow the new current
        // variant at once.
        own->reloadSetUp();
        refreshFrameCaption();
    }
    list()->refresh();
    list()->setFocus();
}

void Browse_Setup::viewFirm()
{
    const std::optional<TableRow<SetUp>> row = currentVariant();
    // Checked here as well as in updateButtons, so the method does not depend on how it was
    // reached.
    if (!row || !Launcher::instance().isRegistered(FormClient))
        return;
    auto *own = resourcesAs<CoreWindowResources>();
    if (!own)
        return;
    auto clients = own->tables().table<Clients>();
    if (!clients)
        return;
    Clients probe;
    // The client is read afresh by the number stored in the variant, as the form needs the whole
    // row and the cache keeps just names. If the fetch gives no row, a message is shown and no
    // form opens.
    probe.NOMER = row->rec.PAY_OUT_DEFAULT;
    auto firm = clients.value()->fetch(Clients::BY_NUMBER, probe);
    if (!firm) {
        showMessage(u"В текущем списке нет записей !"_s);
        return;
    }
    QPointer<Browse_Setup> self(this);
    // The answer is ignored, because viewing a firm changes nothing in this list; only the focus
    // is brought back.
    callProcedure(FormClient, Request::View, firm.value(), [self](const ProcedureResult &) {
        if (self)
            self->list()->setFocus();
    });
}

QList<ListWindow::MenuItem> Browse_Setup::rowMenu() const
{
    return {{u"insert"_s}, {u"change"_s}, {u"delete"_s}, {u"view"_s}, separator(),
            {u"copy"_s}, {u"current"_s}, separator(), {u"viewent"_s}};
}

// Calls viewVariant directly, which tests for a row itself; other ids keep the base class's
// handling.
void Browse_Setup::buttonKeyPressed(const QString &id)
{
    // F3 on an empty list says so: the button is disabled then.
    if (id == u"view")
        viewVariant();
    else
        ListWindow::buttonKeyPressed(id);
}
