/*
 * Lists the banks of the BIKCode table under four tabs, edits a row in place and starts a reload
 * of the directory. declareList() prepares the row source, and setUp() adds the search fields, the
 * town choice and the directory date. showTab() picks the key for a tab, and applyRange() narrows
 * the town tab to m_town. changeBank() lays editors over the current row until commitEdit() or
 * cancelEdit() removes them. refreshDirectory() leaves the load to AskLoadBIK, whose answer
 * arrives in loadDone().
 */
#include "counterparties/ui/browse_bik.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/biktown.h"
#include "core/corewindowresources.h"
#include "counterparties/ui/askloadbik.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"
#include "platform/ui/windowedlistmodel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The headings of f=1 to f=10 follow the order of the first ten addField() calls in declareList(),
// so keep the two in step. The eleventh field, the town number, has no column here.
const QString kDesign =
    u"{f=1 w=75 h='БИК' p='@s9' r x}{f=2 w=135 h='Кор/счёт' p='@s20' r}"
    u"{f=3 w=357 h='Кредитная организация' p='@s120' r}{f=4 w=70 a=R h='Создан' p='@d06.b' r}"
    u"{f=5 w=66 a=R h='Рег. №' p='@s9' r}{f=6 w=66 a=R h='ОКАТО' p='@n_10b' r}{f=7 w=150 h='Город' p='@s40' r}"
    u"{f=8 w=240 h='Почтовый адрес' p='@s120' r}{f=9 w=36 a=R h='Срок' p='@n_3b' r}{f=10 w=96 h='Телефон' p='@s20' r}"_s;

// The focused search field stands out in pale green.
const QString kFocusedSearch = u"QLineEdit { background: rgb(224, 255, 224); }"_s;

// Uses the same picture as the date column, so the label and the messages show a date just as the
// list does.
QString dateText(DayNumber date)
{
    return Picture::parse(u"@d06.b").formatDate(date);
}

MessageRequest closeBox(const QString &text, MessageIcon icon)
{
    MessageRequest box;
    box.caption = u"Сообщение"_s;
    box.text = text;
    box.icon = icon;
    box.buttons = MessageButtons::Custom;
    box.customButtons = u"&1. Закрыть"_s;
    return box;
}

// The widths of the stored texts, for the in-place edit.
int widthOf(int field)
{
    // The text limits equal the @s widths in kDesign, such as 40 for the town text. The default
    // covers the date and the numbers, whose typed text commitEdit() reads through a picture.
    switch (field) {
    case Browse_BIK::F_NEWNUM:
    case Browse_BIK::F_RKC:
        return 9;
    case Browse_BIK::F_KSNP:
    case Browse_BIK::F_SWIFT:
        return 20;
    case Browse_BIK::F_TELEF:
        return 40;
    case Browse_BIK::F_NAMEP:
    case Browse_BIK::F_ADR:
        return 120;
    default:
        return 12;
    }
}

} // namespace

Browse_BIK::Browse_BIK(const ProcedureCall &call, QWidget *parent) : ListWindow(call, parent)
{
    // The picker opens while the directory window is open elsewhere.
    setGuard(call.request == Request::Select ? Guard::Register : Guard::OneWindow);
    setHelpTopic(u"Browse_BIK.htm"_s);
}

Browse_BIK::~Browse_BIK() = default;

Setting<int> Browse_BIK::visionSetting()
{
    return Setting<int>(u"Loc:bVision"_s, 0, u"Browse_BIK_PreservedVars"_s);
}

// Null when the window has no CoreWindowResources. The callers take that as no data: declareList()
// refuses, the bank count is 0 and the town choice stays empty.
TableManagers *Browse_BIK::tables()
{
    auto *res = resourcesAs<CoreWindowResources>();
    return res ? &res->tables() : nullptr;
}

bool Browse_BIK::declareList()
{
    TableManagers *t = tables();
    if (!t)
        return false;
    auto banks = t->table<BIKCode>();
    if (!banks) {
        ErrorManager::instance().throwError(banks.error());
        return false;
    }
    // The town table is not kept here; asking for it now reports an error and refuses the window
    // early, while loadTowns() would just leave the choice empty.
    if (auto towns = t->table<BIKTown>(); !towns) {
        ErrorManager::instance().throwError(towns.error());
        return false;
    }
    m_source = std::make_unique<TableRowSource<BIKCode>>(banks.value(), BIKCode::BY_BIK);
    // The record's member names do not match the headings: the town text is read from TELEF and
    // the telephone from SWIFT. commitEdit() writes to the same members.
    auto &s = *m_source;
    s.addField(u"БИК"_s, [](const BIKCode &b) { return b.NEWNUM; });
    s.addField(u"Кор/счёт"_s, [](const BIKCode &b) { return b.KSNP; });
    s.addField(u"Кредитная организация"_s, [](const BIKCode &b) { return b.NAMEP; });
    s.addField(u"Создан"_s, [](const BIKCode &b) { return b.DATEIN; });
    s.addField(u"Рег. №"_s, [](const BIKCode &b) { return b.RKC; });
    s.addField(u"ОКАТО"_s, [](const BIKCode &b) { return b.REGN; });
    s.addField(u"Город"_s, [](const BIKCode &b) { return b.TELEF; });
    s.addField(u"Почтовый адрес"_s, [](const BIKCode &b) { return b.ADR; });
    s.addField(u"Срок"_s, [](const BIKCode &b) { return int(b.SRVCS); });
    s.addField(u"Телефон"_s, [](const BIKCode &b) { return b.SWIFT; });
    s.addField(u"Город (номер)"_s, [](const BIKCode &b) { return b.TOWN; });
    // A locator turns the typed text into a record with only the key's member filled. Three keys
    // have one; the town tab is narrowed by a range instead.
    s.setLocator(BIKCode::BY_BIK, [](const QString &text) {
        BIKCode b;
        b.NEWNUM = text;
        return std::optional<BIKCode>(b);
    });
    s.setLocator(BIKCode::BY_KS, [](const QString &text) {
        BIKCode b;
        b.KSNP = text;
        return std::optional<BIKCode>(b);
    });
    s.setLocator(BIKCode::BY_NAME, [](const QString &text) {
        BIKCode b;
        b.NAMEP = text;
        return std::optional<BIKCode>(b);
    });

    setListId(u"Brw_BIK"_s);
    setCaptions(u"Банковские идентификационные коды (БИК)"_s, u"Выбор банка из справочника БИК"_s);
    setDesignFormat(kDesign);
    setRowSource(m_source.get());
    addKeyTab(u" &1. По БИК "_s, F_NEWNUM, [this] { showTab(BikTab); });
    addKeyTab(u" &2. По кор/счету "_s, F_KSNP, [this] { showTab(KsTab); });
    addKeyTab(u" &3. По банку "_s, F_NAMEP, [this] { showTab(NameTab); });
    addKeyTab(u" &4. По городу "_s, 0, [this] { showTab(TownTab); });
    // A view request gets no shortcut for the edit; setUp() also disables the button and
    // changeBank() checks the request once more.
    const bool edit = request() != Request::View;
    addButton({u"change"_s, u"Изменить"_s, u"Изменить текущую запись"_s,
               edit ? QKeySequence(Qt::CTRL | Qt::Key_Return) : QKeySequence(), [this] { changeBank(); }});
    addButton({u"read2"_s, u"Обновить БИК"_s, u"Обновить справочник БИK с сайта ЦБ РФ / из файла"_s, {},
               [this] { refreshDirectory(); }});
    return true;
}

bool Browse_BIK::setUp()
{
    if (!ListWindow::setUp())
        return false;
    setWindowIcon(ProgramIcon::named(u"bank.ico"_s));
    list()->setToolTip(u"Список банков и кодов"_s);
    if (QPushButton *b = button(u"change"_s)) {
        b->setIcon(ProgramIcon::named(u"pen3.ico"_s));
        b->setEnabled(request() != Request::View);
    }
    if (QPushButton *b = button(u"read2"_s))
        b->setIcon(ProgramIcon::named(u"GoToWeb.ico"_s));
    if (QPushButton *b = button(u"select"_s)) {
        b->setIcon(ProgramIcon::named(u"select.ico"_s));
        b->setToolTip(u"Выбрать текущую запись из списка"_s);
    }
    // The order matters: the fields must exist before the date and the towns are put into them,
    // and showTab() comes last to hide those that belong to other tabs.
    buildFields();
    readDirectoryDate();
    showDate();
    loadTowns();
    showTab(m_tab);

    m_toggle.toggle = m_vision;
    // Checked before the signal is connected, so restoring the saved state does not resize the
    // list yet; the timer below does that.
    m_vision->setChecked(visionSetting().value() != 0);
    connect(m_vision, &QPushButton::toggled, this, [this](bool) {
        m_toggle.window = placeWidget();
        ToggleListSize(m_toggle);
    });
    // After the saved place came back, which the base restores once the
    // set-up is done.
    QTimer::singleShot(0, this, [this] {
        m_toggle.window = placeWidget();
        if (m_vision->isChecked())
            ToggleListSize(m_toggle);
    });
    return true;
}

void Browse_BIK::tearDown()
{
    // The edit is dropped while the list is still in use, before the base takes the window down.
    // m_vision is null if set-up stopped before buildFields(), and then the saved setting stays as
    // it was.
    cancelEdit();
    ListWindow::tearDown();
    if (m_vision)
        visionSetting().setValue(m_vision->isChecked() ? 1 : 0);
}

void Browse_BIK::buildFields()
{
    // The search fields stand between the tabs and the list.
    auto *left = qobject_cast<QVBoxLayout *>(layout() && layout()->count() > 0 ? layout()->itemAt(0)->layout() : nullptr);
    auto *row = new QHBoxLayout;
    m_lbik = new QLineEdit(this);
    m_lbik->setObjectName(u"LOC:LBIK"_s);
    m_lks = new QLineEdit(this);
    m_lks->setObjectName(u"LOC:LKS"_s);
    for (QLineEdit *e : {m_lbik, m_lks}) {
        e->setMaxLength(20);
        e->setToolTip(u"Строка для поиска"_s);
        e->setStatusTip(u"Введите строку для поиска и нажмите клавишу ENTER или TAB"_s);
        e->installEventFilter(this);
        // Enter acts as Tab: the locator searches at once.
        connect(e, &QLineEdit::returnPressed, this, [this, e] {
            list()->locate(e->text().trimmed());
            list()->setFocus();
        });
        // Leaving the field by Tab or a click searches as well. The check for blank text keeps a
        // mere pass through an empty field from moving the list.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (!e->text().trimmed().isEmpty())
                list()->locate(e->text().trimmed());
        });
        row->addWidget(e, 1);
    }
    m_townBox = new QWidget(this);
    auto *townRow = new QHBoxLayout(m_townBox);
    townRow->setContentsMargins(0, 0, 0, 0);
    townRow->addWidget(new QLabel(u"Город"_s, m_townBox));
    m_towns = new QComboBox(m_townBox);
    m_towns->setObjectName(u"LOC:NTOWN"_s);
    m_towns->setMinimumContentsLength(25);
    m_towns->setPlaceholderText(u"Выберите город"_s);
    townRow->addWidget(m_towns, 1);
    row->addWidget(m_townBox, 1);
    // activated comes only from the user's own pick, so the setCurrentIndex() in setTown() does
    // not lead back here.
    connect(m_towns, &QComboBox::activated, this, [this](int index) {
        setTown(m_towns->itemData(index).toInt());
        list()->setFocus();
    });

    m_info = new QLabel(u"Обновите справочник БИК !"_s, this);
    m_info->setObjectName(u"INFO"_s);
    // Inserting at the list's own index puts the search row directly above it. If the window's
    // first layout item is not a vertical layout, the row and the date label go to the side
    // layout.
    if (left) {
        left->insertLayout(left->indexOf(list()), row);
        left->addWidget(m_info);
    } else {
        sideLayout()->insertLayout(0, row);
        sideLayout()->addWidget(m_info);
    }

    m_vision = makeListSizeToggle(this);
    sideLayout()->insertWidget(0, m_vision);
}

void Browse_BIK::showTab(int tab)
{
    // Stored first because applyRange() reads it, and kept even when there is no source yet, so
    // setUp() can show the tab later.
    m_tab = tab;
    if (!m_source)
        return;
    // The array follows the order of the tabs. The clamp keeps the index inside it: a tab of 7
    // would use the last key, BY_TOWN.
    static constexpr int keys[] = {BIKCode::BY_BIK, BIKCode::BY_KS, BIKCode::BY_NAME, BIKCode::BY_TOWN};
    m_source->setKey(keys[std::clamp(tab, 0, 3)]);
    applyRange();
    if (m_lbik) {
        m_lbik->setVisible(tab == BikTab);
        m_lks->setVisible(tab == KsTab);
        m_townBox->setVisible(tab == TownTab);
    }
    // The key or range has just changed, so the old position means nothing and the list starts
    // from its first row.
    if (list() && list()->source())
        list()->toFirst();
}

void Browse_BIK::applyRange()
{
    if (m_tab != TownTab) {
        m_source->clearRange();
        return;
    }
    // Town 0 is not a town: before a pick the tab lists nothing (the banks
    // without a town would otherwise show as if they were one town's).
    BIKCode probe;
    probe.TOWN = m_town > 0 ? m_town : -1;
    // The same probe serves as both ends of the range, so a pick of town 12 lists just the banks
    // whose TOWN is 12.
    m_source->setRange(probe, 1, probe, 1);
}

void Browse_BIK::setTown(qint32 number)
{
    m_town = number;
    if (m_towns) {
        // Index -1 clears the choice and brings back its placeholder; it is used for 0 and for a
        // number the list does not have.
        const int index = number > 0 ? m_towns->findData(number) : -1;
        if (m_towns->currentIndex() != index)
            m_towns->setCurrentIndex(index);
    }
    // On the other tabs the town is only remembered; showTab() applies it when the town tab is
    // opened.
    if (m_tab == TownTab) {
        applyRange();
        list()->toFirst();
    }
}

void Browse_BIK::loadTowns()
{
    if (!m_towns)
        return;
    TableManagers *t = tables();
    // An empty error stands in for missing tables, so the one check of the result below covers
    // both cases.
    auto towns = t ? t->table<BIKTown>() : Result<Table<BIKTown> *>(Error(0, 0));
    const QSignalBlocker block(m_towns);
    m_towns->clear();
    if (towns)
        (void)towns.value()->forEach(KeyRead<BIKTown>{.key = BIKTown::BY_NAME}, [this](const TableRow<BIKTown> &r) {
            m_towns->addItem(FieldText::clip(r.rec.NAME), r.rec.NUMBER);
            return true;
        });
    // A town that went with a new directory is no longer picked.
    const int index = m_town > 0 ? m_towns->findData(m_town) : -1;
    if (index < 0)
        m_town = 0;
    // Restores the pick by town number, since its position may have moved in the refilled list. A
    // town that is gone gives -1 and m_town 0, and applyRange() then leaves the town tab empty.
    m_towns->setCurrentIndex(index);
    applyRange();
}

// The first row in BIK order speaks for the whole directory. An empty table or a failed read
// leaves 0, and showDate() then keeps the label's request to update the directory.
void Browse_BIK::readDirectoryDate()
{
    m_date = 0;
    TableManagers *t = tables();
    auto banks = t ? t->table<BIKCode>() : Result<Table<BIKCode> *>(Error(0, 0));
    if (!banks)
        return;
    // Two checks are needed: the outer one says the read worked, the inner one that there was a
    // row.
    if (auto first = banks.value()->first(BIKCode::BY_BIK); first && first->has_value())
        m_date = first->value().rec.DT_IZM;
}

void Browse_BIK::showDate()
{
    if (m_info && m_date != 0)
        m_info->setText(u"Актуальность БИК на "_s + dateText(m_date) + u" г."_s);
}

// Walks the whole BIK key, so the time grows with the directory; without a table the count is 0.
int Browse_BIK::bankCount()
{
    TableManagers *t = tables();
    auto banks = t ? t->table<BIKCode>() : Result<Table<BIKCode> *>(Error(0, 0));
    int n = 0;
    if (banks)
        (void)banks.value()->forEach(KeyRead<BIKCode>{.key = BIKCode::BY_BIK}, [&n](const TableRow<BIKCode> &) {
            ++n;
            return true;
        });
    return n;
}

std::optional<TableRow<BIKCode>> Browse_BIK::currentBank() const
{
    // There may be no current row, as in an empty list, or a row whose data is not there; both
    // give no bank.
    const RowSource::Row *row = list()->currentSourceRow();
    if (!row || !row->data)
        return std::nullopt;
    return TableRowSource<BIKCode>::tableRow(*row);
}

// --- the load ------------------------------------------------------------------

void Browse_BIK::refreshDirectory()
{
    // One load at a time: the flag stays set until loadDone(), which runs for a refusal too.
    if (m_loading)
        return;
    cancelEdit();
    // Counted before the dialog opens, because the load changes the table and the final message
    // compares both numbers.
    const int before = bankCount();
    m_loading = true;
    // The dialog is a child of this window and answers 0 from its destructor. If the window itself
    // is being destroyed, the pointer is already null by then and loadDone() is not called on it.
    QPointer<Browse_BIK> self(this);
    AskLoadBIK::start(this, [self, before](DayNumber date) {
        if (self)
            self->loadDone(date, before);
    });
}

void Browse_BIK::loadDone(DayNumber date, int countBefore)
{
    // Cleared before the date is checked, so the button works again after a cancelled or failed
    // load.
    m_loading = false;
    if (date == 0)
        return;
    m_date = date;
    showDate();
    const int after = bankCount();
    showMessageBox(closeBox(u"Загрузка справочника БИК произведена успешно.||Актуальность справочника БИК на "_s
                                + dateText(date) + u" г.||"_s + u"Было записей в справочнике БИК:  "_s
                                + QString::number(countBefore) + u"|"_s + u"Стало записей в справочнике БИК: "_s
                                + QString::number(after),
                            MessageIcon::Information));
    // The new directory may have other towns, so the choice is refilled before the list goes back
    // to its first row.
    loadTowns();
    list()->toFirst();
    list()->setFocus();
}

// --- the edit in place ---------------------------------------------------------

void Browse_BIK::changeBank()
{
    if (request() == Request::View || isEditing())
        return;
    auto row = currentBank();
    if (!row)
        return;
    // The row as it was read is kept, because commitEdit() passes it to update() as the old
    // version next to the changed one.
    m_editing = row;
    QTableView *view = list()->table();
    const int current = list()->currentRow();
    const ListFormat &format = list()->format();
    const QPoint offset = view->viewport()->geometry().topLeft();
    QLineEdit *previous = nullptr;
    for (int column = 0; column < format.columns.size(); ++column) {
        const ListColumn &c = format.columns.at(column);
        // A hidden column gets no editor, and commitEdit() then leaves its value as it was.
        if (c.field < F_NEWNUM || c.field > F_SWIFT || view->isColumnHidden(column))
            continue;
        auto *e = new QLineEdit(view);
        e->setObjectName(u"edit:"_s + QString::number(c.field));
        e->setFont(view->font());
        e->setMaxLength(widthOf(c.field));
        e->setAlignment(c.align == u'R' ? Qt::AlignRight : Qt::AlignLeft);
        e->setText(list()->model()->displayText(current, column).trimmed());
        QRect r = view->visualRect(view->model()->index(current, column));
        // Without a valid cell rectangle the editor is placed on the top line of the view, at the
        // column's position and width.
        if (!r.isValid())
            r = QRect(view->columnViewportPosition(column), 0, view->columnWidth(column),
                      view->verticalHeader()->defaultSectionSize());
        // The editors are children of the view, while cell rectangles are relative to its
        // viewport. With a header 24 pixels high, a cell at y 40 needs its editor at y 64; the
        // editor is also made 2 pixels taller than the cell.
        e->setGeometry(r.translated(offset).adjusted(0, 0, 0, 2));
        e->installEventFilter(this);
        e->show();
        e->raise();
        // Tab moves through the editors in column order.
        if (previous)
            setTabOrder(previous, e);
        previous = e;
        m_editors.insert(c.field, e);
    }
    // Editing starts in the BIK field, or in the last editor made if that column is hidden. With
    // no editors at all the focus stays where it is.
    if (QLineEdit *first = m_editors.value(F_NEWNUM, previous)) {
        first->setFocus();
        first->selectAll();
    }
}

bool Browse_BIK::commitEdit()
{

    if (!isEditing() || !m_editing)
        return false;
    TableManagers *t = tables();
    auto banks = t ? t->table<BIKCode>() : Result<Table<BIKCode> *>(Error(0, 0));
    if (!banks)
        return false;
    // Starting from the row as read keeps the members that have no editor, such as TOWN and
    // DT_IZM.
    BIKCode b = m_editing->rec;
    // No value means the field has no editor, which is not the same as a text the user has
    // cleared: an emptied text field is stored as empty.
    auto text = [this](int field) { return m_editors.contains(field) ? std::optional(m_editors.value(field)->text()) : std::nullopt; };
    if (auto v = text(F_NEWNUM))
        b.NEWNUM = v->trimmed();
    if (auto v = text(F_KSNP))
        b.KSNP = v->trimmed();
    if (auto v = text(F_NAMEP))
        b.NAMEP = v->trimmed();
    if (auto v = text(F_RKC))
        b.RKC = v->trimmed();
    if (auto v = text(F_TELEF))
        b.TELEF = v->trimmed();
    if (auto v = text(F_ADR))
        b.ADR = v->trimmed();
    if (auto v = text(F_SWIFT))
        b.SWIFT = v->trimmed();
    // Numbers and the date keep the column's picture; text that does not
    // read leaves the value as it was.
    if (auto v = text(F_DATEIN))
        if (auto d = Picture::parse(u"@d06.b").deformatDate(*v))
            b.DATEIN = *d;
    if (auto v = text(F_REGN))
        if (auto n = Picture::parse(u"@n_10b").deformatInt(*v); n && *n >= 0 && *n <= 2147483647)
            b.REGN = qint32(*n);
    // SRVCS is a single byte, so 255 is accepted and 256 leaves the old value instead of wrapping
    // to 0.
    if (auto v = text(F_SRVCS))
        if (auto n = Picture::parse(u"@n_3b").deformatInt(*v); n && *n >= 0 && *n <= 255)
            b.SRVCS = quint8(*n);
    // When the update fails, the editors stay open with what was typed, so the user can correct it
    // or press Esc.
    if (auto r = banks.value()->update(*m_editing, b); !r) {
        ErrorManager::instance().throwError(r.error());
        if (QLineEdit *first = m_editors.value(F_NEWNUM))
            first->setFocus();
        return false;
    }
    // Taken before cancelEdit(), which clears m_editing.
    const qint64 rowId = m_editing->rowId;
    cancelEdit();
    // The row is fetched again so the list shows what the table now holds. If the source cannot
    // reread it, the whole list is refreshed.
    if (auto back = banks.value()->fetchRow(rowId)) {
        RowSource::Row shown;
        shown.rowId = rowId;
        shown.data = std::make_shared<const TableRow<BIKCode>>(back.value());
        if (m_source->reread(shown))
            list()->showRow(shown);
        else
            list()->refresh();
    }
    list()->setFocus();
    return true;
}

// Works without an edit as well, as refreshDirectory() and tearDown() use it; then it only moves
// the focus to the list.
void Browse_BIK::cancelEdit()
{
    // An editor's own key event can lead here, so it must not be deleted at once. It is hidden
    // right away because the deletion waits for the event loop.
    for (QLineEdit *e : std::as_const(m_editors))
        e->deleteLater();
    for (QLineEdit *e : std::as_const(m_editors))
        e->hide();
    m_editors.clear();
    m_editing.reset();
    if (list())
        list()->setFocus();
}

bool Browse_BIK::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_lbik || watched == m_lks) && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        static_cast<QLineEdit *>(watched)->setStyleSheet(event->type() == QEvent::FocusIn ? kFocusedSearch : QString());
    // Enter in the row's edit writes the row and Esc drops the edit; neither
    // reaches the list (which would start the edit again) or the window.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // key() gives the field number of an editor and 0 for other widgets, so Enter in the
        // search fields passes on to their own returnPressed.
        if ((enter || key == Qt::Key_Escape) && m_editors.key(qobject_cast<QLineEdit *>(watched), 0) != 0) {
            event->accept();
            // Accepting ShortcutOverride makes Qt deliver the key as a normal press instead of a
            // shortcut. Acting only on KeyPress means one stroke writes or drops the edit once.
            if (event->type() == QEvent::KeyPress) {
                if (enter)
                    commitEdit();
                else
                    cancelEdit();
            }
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}
