/*
 * Supplies a list window with project records and runs the add, copy, change and delete actions on
 * its current row. declareList() builds the row source over the Vid table, and its filter reads
 * m_tab each time it is asked about a record, so the tab choice lives in that one field. Add, copy
 * and change meet in runForm(), which calls the card and puts the saved row back into the list.
 * The action methods test the View request themselves, so disabled buttons are not the only guard.
 */
#include "counterparties/ui/browse_project.h"

#include <QPushButton>

#include "core/corewindowresources.h"
#include "counterparties/ui/form_project.h"
#include "platform/errormanager.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

Browse_Project::Browse_Project(const ProcedureCall &call, QWidget *parent) : ListWindow(call, parent)
{
    setHelpTopic(u"BrowseVid.htm"_s);
}

Browse_Project::~Browse_Project() = default;

// Gives null when the window's resources are not CoreWindowResources; callers have to test for it.
TableManagers *Browse_Project::tables()
{
    auto *res = resourcesAs<CoreWindowResources>();
    return res ? &res->tables() : nullptr;
}

bool Browse_Project::declareList()
{
    TableManagers *t = tables();
    if (!t)
        return false;
    auto projects = t->table<Vid>();
    if (!projects) {
        ErrorManager::instance().throwError(projects.error());
        return false;
    }
    // The source walks the table in name order, and the locator below uses the same key, so a
    // search lands where the list order expects it.
    m_source = std::make_unique<TableRowSource<Vid>>(projects.value(), Vid::BY_NAME);
    // Fields are numbered from 1 in the order they are added. The f= numbers in the design format
    // and the field test in the cell style rely on that order, so a field put in between shifts
    // both.
    m_source->addField(u"Наименование"_s, [](const Vid &v) { return v.NAME; });
    m_source->addField(u"Открыт"_s, [](const Vid &v) { return qint64(v.DATE_S); });
    m_source->addField(u"Закрыт"_s, [](const Vid &v) { return qint64(v.DATE_E); });
    // Typed text becomes a record with only NAME set, which serves as the search key.
    m_source->setLocator(Vid::BY_NAME, [](const QString &text) {
        Vid v;
        v.NAME = text;
        return std::optional<Vid>(v);
    });
    // A closed project shows the exclusion icon beside its name.
    m_source->setCellStyle([](const Vid &v, int field) {
        RowSource::CellStyle style;
        if (field == 1 && v.DATE_E != 0)
            style.icon = u"~exclude.ico"_s;
        return style;
    });
    // DATE_E of 0 means open: such a project passes on the open and "all" tabs and is dropped on
    // the closed one. Any other DATE_E does the reverse.
    m_source->setFilter([this](const Vid &v) {
        return m_tab == OpenTab ? v.DATE_E == 0 : m_tab == ClosedTab ? v.DATE_E != 0 : true;
    });
    setListId(u"BrwProject"_s);
    setCaptions(u"Проекты"_s, u"Выбор проекта"_s);
    setDesignFormat(u"{f=1 w=300 h='Наименование' r}{f=2 w=80 a=R h='Открыт' p='@d06.b' r}"
                    u"{f=3 w=80 a=R h='Закрыт' p='@d06.b' r}"_s);
    // The list gets a plain pointer; m_source keeps ownership, so it must not be replaced while
    // the list uses it.
    setRowSource(m_source.get());
    addKeyTab(u" &1. ВСЕ "_s, 0, [this] { showTab(AllTab); });
    addKeyTab(u" &2. Открытые "_s, 0, [this] { showTab(OpenTab); });
    addKeyTab(u" &3. Закрытые "_s, 0, [this] { showTab(ClosedTab); });
    // In View mode the buttons are still added but get empty key sequences, so Insert, Delete and
    // Ctrl+Enter are not bound to them.
    const bool edit = request() != Request::View;
    addButton({u"copy"_s, u"Копия"_s, u"Сделать копию проекта"_s, {}, [this] { copyProject(); }, true});
    addButton({u"insert"_s, u"&Добавить"_s, u"Добавить проект"_s, edit ? QKeySequence(Qt::Key_Insert) : QKeySequence(),
               [this] { insertProject(); }, true});
    addButton({u"change"_s, u"&Изменить"_s, u"Изменить проект"_s,
               edit ? QKeySequence(Qt::CTRL | Qt::Key_Return) : QKeySequence(), [this] { changeProject(); }, true});
    addButton({u"delete"_s, u"&Удалить"_s, u"Удалить проект"_s, edit ? QKeySequence(Qt::Key_Delete) : QKeySequence(),
               [this] { deleteProject(); }, true});
    return true;
}

void Browse_Project::showTab(int tab)
{
    m_tab = tab;
}

bool Browse_Project::setUp()
{
    if (!ListWindow::setUp())
        return false;
    setWindowIcon(ProgramIcon::named(u"briefcase.ico"_s));
    setMinimumSize(320, 100);
    connect(list(), &ListView::currentRowChanged, this, [this](int) { updateButtons(); });
    // A tab that shows no rows leaves no current row to follow.
    connect(list()->model(), &QAbstractItemModel::modelReset, this, &Browse_Project::updateButtons);
    updateButtons();
    return true;
}

// Copy, change and delete need both a row and edit rights; insert needs only the rights, so an
// empty list can still receive its first project.
void Browse_Project::updateButtons()
{
    const bool rows = list()->model()->rowCount() > 0;
    const bool edit = request() != Request::View;
    for (const QString &id : {u"copy"_s, u"change"_s, u"delete"_s})
        if (QPushButton *b = button(id))
            b->setEnabled(rows && edit);
    if (QPushButton *b = button(u"insert"_s))
        b->setEnabled(edit);
}

// Returns a copy of the row, so it stays valid after the list is read again. No current row, or a
// row without data, gives nullopt.
std::optional<TableRow<Vid>> Browse_Project::currentProject() const
{
    const RowSource::Row *row = list()->currentSourceRow();
    if (!row || !row->data)
        return std::nullopt;
    return TableRowSource<Vid>::tableRow(*row);
}

void Browse_Project::runForm(int formRequest, TableRow<Vid> row)
{
    callProcedure(u"Form_Project"_s, formRequest, row, [this](const ProcedureResult &r) {
        if (r.response == Response::Completed) {
            // The pointer form of any_cast yields null instead of throwing when the card returns
            // another type; the list is then left as it was.
            if (const auto *saved = std::any_cast<TableRow<Vid>>(&r.value)) {
                RowSource::Row shown;
                shown.rowId = saved->rowId;
                shown.data = std::make_shared<const TableRow<Vid>>(*saved);
                // The saved record is wrapped as a list row and read again through the source. If
                // that succeeds the list moves to it, otherwise the whole list is refreshed.
                if (m_source->reread(shown))
                    list()->showRow(shown);
                else
                    list()->refresh();
            }
        }
        updateButtons();
        list()->setFocus();
    });
}

void Browse_Project::insertProject()
{
    if (request() != Request::View)
        runForm(Request::Insert, TableRow<Vid>{});
}

void Browse_Project::copyProject()
{
    auto row = currentProject();
    if (!row || request() == Request::View)
        return;
    // Only the record is copied into a fresh row, so the original's row id stays behind. With
    // NUMBER set to 0 and an Insert request, the card starts from the old values without the old
    // identity.
    TableRow<Vid> copy;
    copy.rec = row->rec;
    copy.rec.NUMBER = 0;
    runForm(Request::Insert, copy);
}

void Browse_Project::changeProject()
{
    if (auto row = currentProject(); row && request() != Request::View)
        runForm(Request::Change, *row);
}

void Browse_Project::deleteProject()
{
    auto row = currentProject();
    TableManagers *t = tables();
    if (!row || !t || request() == Request::View)
        return;
    if (Form_Project::deleteProject(*t, *row)) {
        if (list()->model()->rowCount() > 1)
            list()->refresh();
        else
            list()->toFirst();
        updateButtons();
    }
}
