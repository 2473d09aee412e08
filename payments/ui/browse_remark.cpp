/*
 * Shows the payment purpose templates as a list with a details panel and a worked example beneath
 * it. declareList prepares the row source, tab and buttons before the window is built; setUp then
 * adds the panel and ties it to the highlighted row. Adding, copying and changing all go through
 * runForm, which opens the card and puts the saved row back into the list. The example depends on
 * two things, the highlighted row and m_amount, and updateDetails recomputes it after either
 * changes.
 */
#include "payments/ui/browse_remark.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>

#include "core/corewindowresources.h"
#include "core/ui/listrowactions.h"
#include "core/ui/recordform.h"
#include "core/ui/windowtables.h"
#include "core/vesk.h"
#include "payments/purposetext.h"
#include "payments/ui/form_remark.h"
#include "payments/ui/rowicondelegate.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/money.h"
#include "platform/picture.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Parsed once on first use and shared by the starting text and acceptAmount, so the amount has the
// same form before and after typing.
const Picture &amountPicture()
{
    static const Picture p = Picture::parse(u"N-22.2B");
    return p;
}

} // namespace

Browse_Remark::Browse_Remark(const ProcedureCall &call, QWidget *parent) : ListWindow(call, parent)
{
    // A picker may open while the menu's list is open elsewhere.
    setGuard(call.request == Request::Select ? Guard::Register : Guard::OneWindow);
    setHelpTopic(u"BrowseRemark.htm"_s);
    // The payload may be a bare amount, a document or a document's table row. The pointer form of
    // any_cast gives null for any other type, so an unknown payload leaves the default amount. The
    // match is on the exact type: a plain int would not be taken as qint64.
    if (call.request == Request::Select) {
        if (const auto *amount = std::any_cast<qint64>(&call.payload))
            m_amount = *amount;
        else if (const auto *doc = std::any_cast<Vesk>(&call.payload))
            m_amount = doc->S1;
        else if (const auto *row = std::any_cast<TableRow<Vesk>>(&call.payload))
            m_amount = row->rec.S1;
    }
}

Browse_Remark::~Browse_Remark() = default;

TableManagers *Browse_Remark::tables()
{
    return WindowTables::of(*this);
}

bool Browse_Remark::declareList()
{
    // Without the table there is nothing to list, and false is returned before any caption, tab or
    // button is declared.
    Table<Remark> *remarks = WindowTables::table<Remark>(*this);
    if (!remarks)
        return false;
    m_source = std::make_unique<TableRowSource<Remark>>(remarks, Remark::BY_NAME);
    m_source->addField(u"Наименование"_s, [](const Remark &r) { return r.NAME; });
    // The locator turns typed text into a search record: only NAME is filled, which is the field
    // the BY_NAME order needs.
    m_source->setLocator(Remark::BY_NAME, [](const QString &text) {
        Remark r;
        r.NAME = text;
        return std::optional<Remark>(r);
    });
    setCaptions(u"Шаблоны назначения платежа"_s, u"Выбор шаблона назначения платежа"_s);
    setDesignFormat(u"{f=1 w=320 h='Наименование' p='@s40' r}"_s);
    // The list gets a bare pointer; m_source keeps ownership and has to stay alive as long as the
    // list reads rows.
    setRowSource(m_source.get());
    addKeyTab(u"По наименованию"_s, 1, [this] { m_source->setKey(Remark::BY_NAME); });
    const bool edit = request() != Request::View;
    // In view mode the keys are declared empty, so Ins, Ctrl+Enter and Del are not bound to the
    // edit buttons. The edit methods test the request again, because they are public and can be
    // called without a button.
    auto key = [edit](QKeySequence k) { return edit ? k : QKeySequence(); };
    addButton({u"COPY"_s, u"Копия"_s, u"Копия"_s, {}, [this] { copyRemark(); }});
    addButton({u"INSERT"_s, u"&Добавить"_s, u"Добавить новый шаблон"_s, key(QKeySequence(Qt::Key_Insert)),
               [this] { insertRemark(); }});
    addButton({u"change"_s, u"&Изменить"_s, u"Изменить шаблон"_s, key(QKeySequence(Qt::CTRL | Qt::Key_Return)),
               [this] { changeRemark(); }});
    addButton({u"DELETE"_s, u"&Удалить"_s, u"Удалить шаблон"_s, key(QKeySequence(Qt::Key_Delete)),
               [this] { deleteRemark(); }});
    return true;
}

bool Browse_Remark::setUp()
{
    if (!ListWindow::setUp())
        return false;
    list()->setToolTip(u"Список шаблонов назначения платежа"_s);
    // The list is drawn by two views, the main table and the frozen one, and each needs its own
    // delegate. A Qt view does not own its delegate, so the view is passed as parent to have it
    // deleted along with it. Rows with a nonzero CALC get the icon that the legend under the list
    // explains.
    for (QTableView *v : {list()->table(), list()->frozenTable()})
        v->setItemDelegate(new RowIconDelegate(1, [](const RowSource::Row &row) {
            return TableRowSource<Remark>::tableRow(row).rec.CALC != 0 ? ProgramIcon::named(u"~z_Calcul.ico"_s)
                                                                        : QIcon();
        }, v));
    buildDetails();
    // Drops whatever this window already had connected to the menu signal, so that a right click
    // opens only showMenu. It must stay after ListWindow::setUp and before the next connect, which
    // it would otherwise undo.
    disconnect(list(), &ListView::rowMenuRequested, this, nullptr);
    connect(list(), &ListView::rowMenuRequested, this, &Browse_Remark::showMenu);
    connect(list(), &ListView::currentRowChanged, this, [this](int) {
        updateDetails();
        updateButtons();
    });
    // Called once by hand, because a row highlighted before the connection above was made has sent
    // no signal here.
    updateDetails();
    updateButtons();
    resize(560, 560);
    return true;
}

// Relies on the window's layout being a box whose first item is the box that holds the list. With
// another layout nothing is built, m_type stays null and updateDetails returns at once.
void Browse_Remark::buildDetails()
{
    // The details go under the list, in the column that holds it.
    auto *outer = qobject_cast<QBoxLayout *>(layout());
    auto *left = outer ? qobject_cast<QBoxLayout *>(outer->itemAt(0)->layout()) : nullptr;
    if (!left)
        return;

    auto *current = new QGroupBox(u"Текущий шаблон"_s, this);
    auto *cg = new QGridLayout(current);
    cg->addWidget(new QLabel(u"При выборе"_s, current), 0, 0);
    m_type = new QLineEdit(current);
    m_type->setObjectName(u"REM:TYPE_INS"_s);
    m_type->setReadOnly(true);
    // The mode and text fields only display, so they are kept out of the Tab order; the example
    // below can still take the focus.
    m_type->setFocusPolicy(Qt::NoFocus);
    cg->addWidget(m_type, 0, 1);
    cg->addWidget(new QLabel(u"Шаблон назначения платежа"_s, current), 1, 0, 1, 2);
    m_text = new QPlainTextEdit(current);
    m_text->setObjectName(u"REM:REMARK"_s);
    m_text->setReadOnly(true);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setMaximumHeight(90);
    cg->addWidget(m_text, 2, 0, 1, 2);
    auto *legend = new QHBoxLayout;
    auto *icon = new QLabel(current);
    icon->setPixmap(ProgramIcon::named(u"~z_Calcul.ico"_s).pixmap(16, 16));
    legend->addWidget(icon);
    legend->addWidget(new QLabel(u"- выполнить расчет при подстановке"_s, current));
    legend->addStretch(1);
    cg->addLayout(legend, 3, 0, 1, 2);
    left->addWidget(current);

    auto *example = new QGroupBox(u"Пример расчета шаблона назначения платежа"_s, this);
    auto *eg = new QGridLayout(example);
    eg->addWidget(new QLabel(u"Сумма документа"_s, example), 0, 0);
    m_amountField = new QLineEdit(amountPicture().formatInt(m_amount, 2).trimmed(), example);
    m_amountField->setObjectName(u"LOC:SUMMA"_s);
    m_amountField->setAlignment(Qt::AlignRight);
    eg->addWidget(m_amountField, 0, 1);
    eg->setColumnStretch(2, 1);
    m_example = new QPlainTextEdit(example);
    m_example->setObjectName(u"LOC:REMARK"_s);
    m_example->setReadOnly(true);
    m_example->setMaximumHeight(90);
    eg->addWidget(m_example, 1, 0, 1, 3);
    left->addWidget(example);
    // editingFinished comes on Enter or when the field loses focus, so the example is not
    // recomputed at each keystroke.
    connect(m_amountField, &QLineEdit::editingFinished, this, &Browse_Remark::acceptAmount);
}

// Text that is not an amount leaves m_amount alone, and the field is rewritten from m_amount
// either way, so a mistyped entry falls back to the last good value. Amounts are whole kopecks:
// 100.00 is held as 10000.
void Browse_Remark::acceptAmount()
{
    const std::optional<qint64> typed = Money::fromText(m_amountField->text());
    if (typed)
        m_amount = *typed;
    m_amountField->setText(amountPicture().formatInt(m_amount, 2).trimmed());
    updateDetails();
}

void Browse_Remark::updateDetails()
{
    // m_type stands for the whole panel, since buildDetails creates all its fields or none.
    if (!m_type)
        return;
    const std::optional<TableRow<Remark>> row = currentRemark();
    m_type->setText(row ? FieldText::clip(row->rec.TYPE_INS) : QString());
    m_text->setPlainText(row ? PurposeText::toEditor(FieldText::clip(row->rec.REMARK)) : QString());
    // An amount of 0 or less keeps the example as it was.
    if (!row || m_amount <= 0)
        return;
    // Without core resources the template is filled with default tax values instead of those from
    // the settings. The unclipped REMARK is filled first and only the result is converted for the
    // editor.
    auto *res = resourcesAs<CoreWindowResources>();
    const TemplateTaxes taxes = res ? PurposeText::taxesOf(res->setUp()) : TemplateTaxes{};
    m_example->setPlainText(PurposeText::toEditor(FillTemplate(row->rec.REMARK, m_amount, taxes)));
}

void Browse_Remark::updateButtons()
{
    // The three ids listed are the actions that need a highlighted row. INSERT is not among them,
    // as a template can be added to an empty list.
    ListRowActions::enableButtons([this](const QString &id) { return button(id); },
                                  list()->model()->rowCount() > 0, request() != Request::View,
                                  {u"COPY"_s, u"change"_s, u"DELETE"_s});
}

void Browse_Remark::showMenu(const QPoint &pos)
{
    QMenu menu(this);
    // Each item names the id of a button, and the lookup passed below finds that button. The text
    // after the tab character is only shown as a key hint; it creates no shortcut.
    const QList<std::pair<QString, QString>> items{{u"Добавить\tIns"_s, u"INSERT"_s},
                                                   {u"Изменить\tCtrl+Enter"_s, u"change"_s},
                                                   {u"Удалить\tDel"_s, u"DELETE"_s},
                                                   {u"Выбрать\tEnter"_s, u"select"_s},
                                                   {QString(), QString()},
                                                   {u"Копия"_s, u"COPY"_s}};
    ListRowActions::addButtonItems(menu, items, [this](const QString &id) { return button(id); });
    menu.exec(pos);
}

std::optional<TableRow<Remark>> Browse_Remark::currentRemark() const
{
    return ListRowActions::currentRow<Remark>(*list());
}

// Shared by insert, copy and change. The callback handles the card's answer: a saved row is read
// again through the source and highlighted, and when that read fails the whole list is refreshed
// instead.
void Browse_Remark::runForm(int formRequest, TableRow<Remark> row)
{
    callProcedure(u"Form_Remark"_s, formRequest, row, [this](const ProcedureResult &r) {
        if (r.response == Response::Completed) {
            if (const auto *saved = std::any_cast<TableRow<Remark>>(&r.value)) {
                RowSource::Row shown;
                shown.rowId = saved->rowId;
                shown.data = std::make_shared<const TableRow<Remark>>(*saved);
                if (m_source->reread(shown))
                    list()->showRow(shown);
                else
                    list()->refresh();
            }
        }
        // Done for a cancelled card too. After a change the same row may stay highlighted, and
        // then the panel cannot count on a row change signal to show the new text.
        updateDetails();
        updateButtons();
        list()->setFocus();
    });
}

void Browse_Remark::insertRemark()
{
    if (request() != Request::View)
        runForm(Request::Insert, TableRow<Remark>{});
}

void Browse_Remark::copyRemark()
{
    auto row = currentRemark();
    if (!row || request() == Request::View)
        return;
    // Every field of the highlighted template; the number is given anew.
    TableRow<Remark> copy;
    // Only the record is copied. The new row's id keeps its default, so the card does not receive
    // the identity of the source template.
    copy.rec = row->rec;
    copy.rec.NUMBER = 0;
    runForm(Request::Insert, copy);
}

void Browse_Remark::changeRemark()
{
    if (auto row = currentRemark(); row && request() != Request::View)
        runForm(Request::Change, *row);
}

void Browse_Remark::deleteRemark()
{
    auto row = currentRemark();
    TableManagers *t = tables();
    if (!row || !t || request() == Request::View)
        return;
    // The card's own class does the deleting; the list and panel are touched only when it reports
    // that the row is gone.
    if (Form_Remark::deleteRemark(*t, *row)) {
        ListRowActions::refreshAfterRemove(*list());
        updateDetails();
        updateButtons();
    }
}
