/*
 * Shows counterparties on the left and the payment documents of the current one on the right.
 * Moving to another counterparty leads to rereadDocuments(), which sets the document source's
 * range from the counterparty, the chosen tab and the period, places the cursor and updates the
 * buttons. declareList() creates both row sources and the period before buildDocumentSide() makes
 * the widgets that use them. Changes of filter, group or period store their value first and then
 * reread, so the lists follow the members and not the widgets.
 */
#include "payments/ui/browse_archive.h"

#include <limits>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/brwformat.h"
#include "core/corewindowresources.h"
#include "core/cvid.h"
#include "core/setup.h"
#include "counterparties/ui/form_client.h"
#include "counterparties/vatpayercheck.h"
#include "payments/ui/periodpickers.h"
#include "payments/ui/veskcelldelegate.h"
#include "platform/errormanager.h"
#include "platform/markercolor.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/ui/keypadpointfilter.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const Picture &datePicture()
{
    // Reads and prints the period fields, so text written by showPeriod() can be parsed again.
    static const Picture p = Picture::parse(u"d6.b");
    return p;
}

// The designed columns, in dialog units.
const QString ClientDesign = uR"({f=1 w=8}{f=2 w=160 h='Наименование' r}{f=3 w=12 a=C h='В'})"
                             uR"({f=4 w=70 h='Кратко' r}{f=5 w=60 h='ИНН' r})"_s;
// The f= numbers name fields of the source, not positions on screen: field 9 stands before field
// 6.
const QString DocumentDesign = uR"({f=1 w=8}{f=2 w=14 a=C h='!' ico}{f=3 w=30 a=R h='№' p='n04b' r})"
                               uR"({f=4 w=50 a=R h='Дата' p='d6.b' r}{f=5 w=18 a=C h='Дн' r})"
                               uR"({f=9 w=70 a=R h='Сумма' p='n17.2b' r}{f=6 w=50 a=R h='Выписка' p='d6.b' r})"
                               uR"({f=18 w=120 h='Предприятие' r}{f=19 w=120 h='Проект' r})"_s;

const QString NoRows = u"В текущем списке нет документов !"_s;

// Numbered from 1 in the order of the addField() calls in declareList() and used as f= in
// ClientDesign. A field inserted in the middle shifts all three.
enum ClientField { F_SWATCH = 1, F_NAME, F_KIND, F_SHORT, F_INN };

RowSource::CellStyle clientCellStyle(const Clients &c, int field)
{
    constexpr int Grey = 0x808080;
    RowSource::CellStyle style;
    // Colour numbers outside 1..35 leave the cell plain. The selected background is set too, so
    // the marker stays visible on the current row.
    if (field == F_SWATCH && c.COLOR >= 1 && c.COLOR <= 35)
        style.background = style.selectedBackground = Markers::MarkerColor(c.COLOR, 1);
    // A blacklisted counterparty gets a grey name and an icon beside its INN.
    if (field == F_NAME && c.BLACKLIS)
        style.foreground = Grey;
    if (field == F_INN && c.BLACKLIS)
        style.icon = u"~exclude.ico"_s;
    return style;
}

} // namespace

// The shared document actions reach this window through two callbacks: one supplies the current
// document, the other rereads the list and may name the document to stand on. Both cope with a
// document list that doesn't exist yet.
Browse_Archive::Browse_Archive(const ProcedureCall &call, QWidget *parent)
    : ListWindow(call, parent),
      m_actions(*this, [this] { return currentDocument(); },
                [this](const std::optional<TableRow<Vesk>> &shown) { rereadDocuments(shown); })
{
    setKeepsPlace(true);
    setHelpTopic(u"ArchivClients.htm"_s);
}

Browse_Archive::~Browse_Archive() = default;

TableManagers &Browse_Archive::tables()
{
    // Dereferences the resources without a test; declareList() refuses to go on without them, so
    // call this only after that check.
    return resourcesAs<CoreWindowResources>()->tables();
}

bool Browse_Archive::declareList()
{
    if (!resourcesAs<CoreWindowResources>())
        return false;
    auto clients = tables().table<Clients>();
    auto docs = tables().table<Vesk>();
    auto vids = tables().table<Vid>();
    // Gathers the errors of the three tables, with null for each one that opened. The first error
    // found is reported and the list isn't declared.
    for (const Error *e : {clients ? nullptr : &clients.error(), docs ? nullptr : &docs.error(),
                           vids ? nullptr : &vids.error()}) {
        if (e) {
            ErrorManager::instance().throwError(*e);
            return false;
        }
    }
    m_clients = std::make_unique<TableRowSource<Clients>>(clients.value(), Clients::BY_NAME);
    TableRowSource<Clients> &s = *m_clients;
    // The text is empty because the marker column shows only the colour set by clientCellStyle().
    s.addField(u"Маркер"_s, [](const Clients &) { return QVariant(QString()); });
    s.addField(u"Наименование"_s, [](const Clients &c) { return c.PAY_1; });
    s.addField(u"В"_s, [](const Clients &c) { return ClientListFilter::kindLetter(c); });
    s.addField(u"Кратко"_s, [](const Clients &c) { return c.NAME; });
    s.addField(u"ИНН"_s, [](const Clients &c) { return c.INN; });
    s.setCellStyle(&clientCellStyle);
    // The filter reads m_filter at the time of each test, so a new mask or ownership needs a
    // reread but no new filter.
    s.setFilter([this](const Clients &c) { return m_filter.accepts(c); });
    // Search by name: the typed text becomes the key field of an otherwise empty record.
    s.setLocator(Clients::BY_NAME, [](const QString &text) {
        Clients c;
        c.PAY_1 = text;
        return std::optional<Clients>(c);
    });
    m_docs = std::make_unique<VeskRowSource>(docs.value(), clients.value(), vids.value());

    const ::SetUp &set = resourcesAs<CoreWindowResources>()->setUp();
    m_date1 = PeriodStartDate(set.PERIOD);
    m_date2 = GetWorkDate();
    // Keeps the rule m_date1 <= m_date2 from the start. With a period from 1 April and a working
    // date of 15 March, both become 15 March.
    if (m_date1 > m_date2)
        m_date1 = m_date2;

    setListId(u"BrwAClient"_s);
    setCaptions(u"Архив по контрагентам"_s);
    setDesignFormat(ClientDesign);
    // The list gets a bare pointer; m_clients keeps the ownership.
    setRowSource(m_clients.get());
    addKeyTab(u" &1. ВСЕ "_s, F_NAME, [this] { applyClientTab(AllTab); });
    addKeyTab(u" &2. По виду "_s, 0, [this] { applyClientTab(GroupTab); });
    addKeyTab(u" &3. Черный список "_s, 0, [this] { applyClientTab(BlackTab); });
    setSearch([this](const QString &mask) { m_filter.setMask(mask); });

    // The counterparty keys act in the counterparty list only (the document
    // list has keys of its own): they are set on the list in setUp().
    addButton({u"insert"_s, u"&Добавить"_s, u"Добавить нового контрагента"_s, {},
               [this] { runClientForm(Request::Insert, TableRow<Clients>{}); }, true});
    addButton({u"change"_s, u"&Изменить"_s, u"Изменить контрагента"_s, {}, [this] {
                   // With no current row nothing happens; the delete, check and card actions guard
                   // themselves in the same way.
                   if (auto c = currentClient())
                       runClientForm(Request::Change, *c);
               }, true});
    addButton({u"delete"_s, u"&Удалить"_s, u"Удалить контрагента"_s, {}, [this] {
                   if (auto c = currentClient())
                       if (Form_Client::deleteClient(tables(), *c))
                           rereadClients();
               }, true});
    addButton({u"check"_s, u"Проверка"_s, u"Проверка реквизитов контрагента на сайте ФНС РФ"_s, {}, [this] {
                   if (auto c = currentClient())
                       Launcher::instance().start(u"CheckRequisites"_s, {requisitesCheckCounterpartyText(c->rec),
                                                                         requisitesCheckBankText(c->rec)});
               }});
    addButton({u"card"_s, u"Карточка"_s, u"Карточка контрагента"_s, {}, [this] {
                   if (auto c = currentClient())
                       Launcher::instance().start(u"Report_Client"_s, {QString::number(c->rec.NOMER)});
               }});
    return true;
}

QList<ListWindow::MenuItem> Browse_Archive::rowMenu() const
{
    // The ids are those of the buttons added in declareList(). The key names are given here as
    // text, so they have to be kept in step with the shortcuts made in setUp().
    return {{u"insert"_s, {}, u"Ins"_s},  {u"change"_s, {}, u"Ctrl+Enter"_s}, {u"delete"_s, {}, u"Del"_s},
            separator(), {u"check"_s}, {u"card"_s}};
}

// The base class goes first, because the shortcuts below need its list and buttons. The document
// side is built before the row signal is connected, and one explicit reread then fills it for the
// first counterparty.
bool Browse_Archive::setUp()
{
    if (!ListWindow::setUp())
        return false;
    const struct
    {
        QKeySequence key;
        QString button;
    } clientKeys[] = {{QKeySequence(Qt::Key_Insert), u"insert"_s},
                      {QKeySequence(Qt::CTRL | Qt::Key_Return), u"change"_s},
                      {QKeySequence(Qt::Key_Delete), u"delete"_s}};
    for (const auto &k : clientKeys) {
        auto *sc = new QShortcut(k.key, list());
        // The document list uses the same keys. With the default window-wide context Qt would find
        // Insert ambiguous and run neither action; this way the list with the focus decides.
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        // The key clicks the button instead of calling the action, so a disabled button blocks its
        // key as well.
        connect(sc, &QShortcut::activated, this, [this, id = k.button] {
            if (QPushButton *b = button(id); b && b->isEnabled())
                b->click();
        });
    }
    buildDocumentSide();
    connect(list(), &ListView::currentRowChanged, this, [this](int) { rereadDocuments(); });
    rereadDocuments();
    return true;
}

void Browse_Archive::tearDown()
{
    // The document list is missing when setUp() stopped early, and then there is no layout to
    // save.
    if (m_docList)
        BrwFormat(BrwFormats::Save, m_docGroup);
    ListWindow::tearDown();
}

// Builds everything this window adds to the base list: the filter row over the counterparties,
// then the panel with document tabs, period row, list and buttons. Called once from setUp(), after
// declareList() has made m_docs and the period.
void Browse_Archive::buildDocumentSide()
{
    // The form of ownership and the group, above the counterparty list.
    auto *filters = new QHBoxLayout;
    m_ownership = new QComboBox(this);
    m_ownership->addItem(u" ВСЕ"_s, int(ClientListFilter::All));
    m_ownership->addItem(u" Юридические лица"_s, int(ClientListFilter::Legal));
    m_ownership->addItem(u" Физические лица"_s, int(ClientListFilter::Person));
    m_ownership->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_groups = new QComboBox(this);
    m_groups->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The blank first entry carries group 0, so choosing it lists the counterparties whose CVID is
    // 0.
    m_groups->addItem(QString(), 0);
    // If the group table can't be opened, the blank entry is the only one.
    if (auto groups = tables().table<CVid>())
        groups.value()->forEach(KeyRead<CVid>{.key = CVid::BY_NAME}, [this](const TableRow<CVid> &r) {
            m_groups->addItem(r.rec.NAME.trimmed(), int(r.rec.NUMBER));
            return true;
        });
    auto *formLabel = new QLabel(u"Форма"_s, this);
    filters->addWidget(formLabel);
    filters->addWidget(m_ownership);
    filters->addWidget(m_groups, 1);
    auto *blackNote = new QLabel(u"Контрагенты из черного списка"_s, this);
    blackNote->setObjectName(u"blacknote"_s);
    filters->addWidget(blackNote, 1);
    // Puts the filters just ahead of the last item in the base window's left column. This relies
    // on that column being the first item of the outer layout.
    if (auto *outer = qobject_cast<QBoxLayout *>(layout()))
        if (auto *left = qobject_cast<QBoxLayout *>(outer->itemAt(0)->layout()))
            left->insertLayout(left->count() - 1, filters);
    // activated comes from the user's choice only, so setting the box from code doesn't trigger a
    // reread.
    connect(m_ownership, &QComboBox::activated, this,
            [this](int i) { setOwnership(m_ownership->itemData(i).toInt()); });
    connect(m_groups, &QComboBox::activated, this,
            [this](int i) { setGroup(quint16(m_groups->itemData(i).toInt())); });

    auto *panel = new QWidget(this);
    auto *side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 0);
    m_docTabs = new QTabBar(panel);
    // selectDocumentTab() uses the tab index and the PeriodDocuments and AllDocuments values
    // interchangeably, so the order of the tabs has to match them.
    m_docTabs->addTab(u" &4. За период "_s);
    m_docTabs->addTab(u" &5. Все по контрагенту "_s);
    side->addWidget(m_docTabs);
    // Connected after the tabs are added: the first addTab() already changes the current index,
    // and selectDocumentTab() would then use m_docList while it is still null.
    connect(m_docTabs, &QTabBar::currentChanged, this, [this](int i) { selectDocumentTab(i); });

    m_periodRow = new QWidget(panel);
    auto *period = new QHBoxLayout(m_periodRow);
    period->setContentsMargins(0, 0, 0, 0);
    m_dateEdit1 = new QLineEdit(m_periodRow);
    m_dateEdit2 = new QLineEdit(m_periodRow);
    auto *calendar1 = new QPushButton(m_periodRow);
    auto *calendar2 = new QPushButton(m_periodRow);
    for (QPushButton *b : {calendar1, calendar2}) {
        b->setIcon(ProgramIcon::named(u"~calendar.ico"_s));
        b->setToolTip(u"Календарь"_s);
        b->setEnabled(Launcher::instance().isRegistered(u"SelectDate"_s));
    }
    auto *periodButton = new QPushButton(u"Период"_s, m_periodRow);
    periodButton->setEnabled(Launcher::instance().isRegistered(u"AskPeriod"_s));
    for (QLineEdit *e : {m_dateEdit1, m_dateEdit2}) {
        e->setMaxLength(10);
        // Room for eleven characters and a margin, although only ten can be typed.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(u"00.00.00000"_s) + 12);
        KeypadPointFilter::install(e);
    }
    period->addWidget(new QLabel(u"Период с"_s, m_periodRow));
    period->addWidget(m_dateEdit1);
    period->addWidget(calendar1);
    period->addWidget(new QLabel(u"по"_s, m_periodRow));
    period->addWidget(m_dateEdit2);
    period->addWidget(calendar2);
    period->addWidget(periodButton);
    period->addStretch(1);
    side->addWidget(m_periodRow);
    // A readable date goes through setPeriodStart(), which may limit it; unreadable text is
    // replaced by the date in force. The end field below works the same way.
    connect(m_dateEdit1, &QLineEdit::editingFinished, this, [this] {
        if (auto d = datePicture().deformatDate(m_dateEdit1->text().trimmed()))
            setPeriodStart(*d);
        else
            showPeriod();
    });
    connect(m_dateEdit2, &QLineEdit::editingFinished, this, [this] {
        if (auto d = datePicture().deformatDate(m_dateEdit2->text().trimmed()))
            setPeriodEnd(*d);
        else
            showPeriod();
    });
    connect(calendar1, &QPushButton::clicked, this, [this] { pickDate(1); });
    connect(calendar2, &QPushButton::clicked, this, [this] { pickDate(2); });
    connect(periodButton, &QPushButton::clicked, this, &Browse_Archive::askPeriod);

    m_docList = new ListView(panel);
    m_docList->setSource(m_docs.get());
    m_docList->setFormatText(DocumentDesign);
    m_docList->table()->setItemDelegate(new VeskCellDelegate(m_docList));
    // The group ties the list to the name its layout is stored under. It must be filled before the
    // load here and is used again for zooming and for the save in tearDown().
    m_docGroup.XWIN = this;
    m_docGroup.XNAME = u"BrwAVesk"_s;
    m_docGroup.XBROWSE = m_docList;
    BrwFormat(BrwFormats::Load, m_docGroup);
    side->addWidget(m_docList, 1);
    connect(m_docList, &ListView::zoomKeyPressed, this, [this](int action) { BrwFormat(action, m_docGroup); });
    connect(m_docList, &ListView::activated, this, [this](int) { changeDocument(); });
    connect(m_docList, &ListView::rowMenuRequested, this, &Browse_Archive::showDocumentMenu);
    connect(m_docList, &ListView::currentRowChanged, this, [this](int) { updateButtons(); });

    const struct
    {
        QString id;
        QString caption;
        QString tip;
        QString icon;
        std::function<void()> action;
    } buttons[] = {
        {u"dinsert"_s, u"Добавить"_s, u"Добавить новую платёжку"_s, {}, [this] { insertDocument(); }},
        {u"dchange"_s, u"Изменить"_s, u"Изменить платёжку"_s, {}, [this] { changeDocument(); }},
        {u"ddelete"_s, u"Удалить"_s, u"Удалить платёжку"_s, {}, [this] { deleteDocument(); }},
        {u"dcopy"_s, u"Копия"_s, u"Сделать копию платёжки"_s, {}, [this] { copyDocument(); }},
        {u"dwire"_s, u"Проводка"_s, u"Проводка [F11]"_s, {}, [this] { wireDocument(); }},
        {u"dmark"_s, u"Отметить"_s, u"Отметить [CTRL+S]"_s, {}, [this] { markDocument(); }},
        {u"dprint"_s, u"Платёжка"_s, u"Печать платежки [F10]"_s, {}, [this] { printDocument(); }},
        {u"dregister"_s, u"Реестр"_s, u"Реестр документов контрагента"_s, {}, [this] { printRegister(); }},
        {u"dword"_s, u"Платежка"_s, u"Платежка в шаблоне MS Word"_s, u"x-office-document"_s, [this] {
             // The two office buttons start the same procedure and differ only in the first
             // argument, "1" or "2".
             if (auto d = currentDocument())
                 Launcher::instance().start(u"PrintOfficeTemplate"_s, {u"1"_s, QString::number(d->rec.NUMBER)});
         }},
        {u"dwriter"_s, u"Платежка"_s, u"Платежка в шаблоне Libre Writer"_s, u"libreoffice-writer"_s, [this] {
             if (auto d = currentDocument())
                 Launcher::instance().start(u"PrintOfficeTemplate"_s, {u"2"_s, QString::number(d->rec.NUMBER)});
         }},
        {u"dview"_s, u"Платёжка"_s, u"Просмотр платёжки [F3]"_s, {}, [this] { viewDocument(); }},
    };
    auto *rows = new QGridLayout;
    int i = 0;
    for (const auto &b : buttons) {
        auto *pb = new QPushButton(b.caption, panel);
        pb->setObjectName(b.id);
        pb->setToolTip(b.tip);
        // A click leaves the focus in the document list, so its shortcuts, which depend on that
        // focus, keep working.
        pb->setFocusPolicy(Qt::NoFocus);
        // Takes the icon from the desktop theme and falls back to the program's own.
        if (!b.icon.isEmpty())
            pb->setIcon(QIcon::fromTheme(b.icon, ProgramIcon::named(u"~document.ico"_s)));
        connect(pb, &QPushButton::clicked, this, b.action);
        // Six buttons to a row: the eleventh has i = 10 and lands in row 1, column 4, counted from
        // 0.
        rows->addWidget(pb, i / 6, i % 6);
        m_docButtons.append(pb);
        ++i;
    }
    side->addLayout(rows);

    // The document keys act in the document list only.
    const struct
    {
        QKeySequence key;
        std::function<void()> action;
    } keys[] = {
        {QKeySequence(Qt::Key_Insert), [this] { insertDocument(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { changeDocument(); }},
        {QKeySequence(Qt::Key_Delete), [this] { deleteDocument(); }},
        {QKeySequence(Qt::Key_F3), [this] { viewDocument(); }},
        {QKeySequence(Qt::Key_F10), [this] { printDocument(); }},
        {QKeySequence(Qt::Key_F11), [this] { wireDocument(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_S), [this] { markDocument(); }},
    };
    // These keys call the actions directly and don't look at the button's state. Viewing, wiring,
    // marking and printing check for a current document themselves through needDocuments().
    for (const auto &k : keys) {
        auto *sc = new QShortcut(k.key, m_docList);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, k.action);
    }

    if (auto *outer = qobject_cast<QBoxLayout *>(layout()))
        outer->addWidget(panel, 1);
    showPeriod();
    // Run again now that the filter widgets exist, so that only those of the first tab are
    // visible.
    applyClientTab(AllTab);
}

// Finds a button by the id stored as its object name; null for an unknown id, which the callers
// test for.
QPushButton *Browse_Archive::documentButton(const QString &id) const
{
    for (QPushButton *b : m_docButtons)
        if (b->objectName() == id)
            return b;
    return nullptr;
}

// Chooses the key and range of the counterparty source for a tab and shows the matching filter
// widgets. It doesn't move the list: setGroup() does that itself afterwards.
void Browse_Archive::applyClientTab(int tab)
{
    m_clientTab = tab;
    Clients bound;
    switch (tab) {
    case GroupTab:
        m_clients->setKey(Clients::BY_VID);
        bound.CVID = m_group;
        // The same record as lower and upper bound, with one key part, leaves just the
        // counterparties with that value. The blacklist tab does likewise with 1.
        m_clients->setRange(bound, 1, bound, 1);
        break;
    case BlackTab:
        m_clients->setKey(Clients::BY_BLACKLIST);
        bound.BLACKLIS = 1;
        m_clients->setRange(bound, 1, bound, 1);
        break;
    default:
        // The range left by another tab must go, or the full list would stay limited.
        m_clients->setKey(Clients::BY_NAME);
        m_clients->clearRange();
        break;
    }
    // The filter widgets are missing until buildDocumentSide() has run.
    if (m_ownership) {
        m_ownership->setVisible(tab == AllTab);
        m_groups->setVisible(tab == GroupTab);
        if (auto *note = findChild<QLabel *>(u"blacknote"_s))
            note->setVisible(tab == BlackTab);
    }
}

void Browse_Archive::rereadClients()
{
    // An empty list has no position to keep, so it starts from the top; otherwise refresh() is
    // used.
    if (list()->model()->rowCount() == 0)
        list()->toFirst();
    else
        list()->refresh();
    // The current counterparty may be another one now, so the documents are reread without waiting
    // for a row signal.
    rereadDocuments();
}

void Browse_Archive::setOwnership(int ownership)
{
    m_filter.setOwnership(ownership);
    rereadClients();
    list()->setFocus();
}

void Browse_Archive::setGroup(quint16 group)
{
    m_group = group;
    applyClientTab(m_clientTab);
    // The group has changed the range, so the old position means nothing and the list starts at
    // its first row.
    list()->toFirst();
    rereadDocuments();
    list()->setFocus();
}

std::optional<TableRow<Clients>> Browse_Archive::currentClient() const
{
    const RowSource::Row *row = list()->currentSourceRow();
    // A row without data counts as no counterparty.
    if (!row || !row->data)
        return std::nullopt;
    return TableRowSource<Clients>::tableRow(*row);
}

std::optional<TableRow<Vesk>> Browse_Archive::currentDocument() const
{
    // m_actions may ask before the document list has been built.
    if (!m_docList)
        return std::nullopt;
    const RowSource::Row *row = m_docList->currentSourceRow();
    if (!row || !row->data)
        return std::nullopt;
    return VeskRowSource::listRow(*row).doc;
}

void Browse_Archive::applyDocumentTab()
{
    const auto client = currentClient();
    // No counterparty: a recipient number no document has.
    const qint32 recipient = client ? client->rec.NOMER : -1;
    // The tab with all documents uses the same source tab with the widest possible date range, so
    // the two differ only in their bounds.
    if (m_docTab == AllDocuments)
        m_docs->setTab(VeskRowSource::RecipientTab, std::numeric_limits<DayNumber>::min(),
                       std::numeric_limits<DayNumber>::max(), recipient);
    else
        m_docs->setTab(VeskRowSource::RecipientTab, m_date1, m_date2, recipient);
    m_docs->forgetJoins();
}

// Rebuilds the document list for the current counterparty. With `shown` it tries to stand on that
// document, for instance after an edit; if it can't be read again, or none is given, the list goes
// to its first row.
void Browse_Archive::rereadDocuments(const std::optional<TableRow<Vesk>> &shown)
{
    if (!m_docList)
        return;
    applyDocumentTab();
    bool placed = false;
    if (shown) {
        if (auto joined = m_docs->reread(VeskRowSource::rowOf(*shown))) {
            m_docList->showRow(joined.value());
            placed = true;
        }
    }
    if (!placed)
        m_docList->toFirst();
    // Called here explicitly because a list that turned empty must also disable its buttons.
    updateButtons();
}

void Browse_Archive::selectDocumentTab(int tab)
{
    // Any number other than AllDocuments means the period tab.
    m_docTab = tab == AllDocuments ? AllDocuments : PeriodDocuments;
    if (m_docTabs && m_docTabs->currentIndex() != m_docTab) {
        // Without the blocker, moving the tab from code would call this method a second time
        // through currentChanged.
        const QSignalBlocker block(m_docTabs);
        m_docTabs->setCurrentIndex(m_docTab);
    }
    if (m_periodRow)
        m_periodRow->setVisible(m_docTab == PeriodDocuments);
    // A sort chosen on one tab isn't carried over to the other.
    m_docList->clearSort();
    rereadDocuments();
    m_docList->setFocus();
}

void Browse_Archive::showPeriod()
{
    if (m_dateEdit1)
        m_dateEdit1->setText(datePicture().formatDate(m_date1).trimmed());
    if (m_dateEdit2)
        m_dateEdit2->setText(datePicture().formatDate(m_date2).trimmed());
}

// A start after the end is cut to the end: in a period of 1 to 10 March, entering 15 March gives
// 10 March. showPeriod() then writes the date really used back into the field.
void Browse_Archive::setPeriodStart(DayNumber day)
{
    m_date1 = day > m_date2 ? m_date2 : day;
    showPeriod();
    rereadDocuments();
}

void Browse_Archive::setPeriodEnd(DayNumber day)
{
    // The mirror case: an end before the start becomes the start, so the period is never reversed.
    m_date2 = day < m_date1 ? m_date1 : day;
    showPeriod();
    rereadDocuments();
}

void Browse_Archive::pickDate(int which)
{
    PeriodPickers::pickDate(
        *this, which == 1 ? m_date1 : m_date2,
        [this, which](DayNumber d) {
            // The picked day takes the same way as a typed one, limits included.
            if (which == 1)
                setPeriodStart(d);
            else
                setPeriodEnd(d);
        },
        [this, which] { dateField(which)->setFocus(); });
}

void Browse_Archive::askPeriod()
{
    PeriodPickers::askPeriod(*this, m_date1, m_date2, [this](DayNumber start, DayNumber end) {
        // Both ends are stored together. Through setPeriodStart() a move from March to May would
        // fail, since 1 May would first be cut back to the old end in March.
        m_date1 = start;
        m_date2 = end;
        showPeriod();
        rereadDocuments();
        m_docList->setFocus();
    });
}

// The common guard of the document actions: it wants at least one row and a current document, and
// otherwise tells the user that the list is empty.
bool Browse_Archive::needDocuments()
{
    if (m_docList && m_docList->model()->rowCount() > 0 && currentDocument())
        return true;
    showMessage(NoRows);
    return false;
}

void Browse_Archive::viewDocument()
{
    if (needDocuments())
        m_actions.viewDocument();
}

void Browse_Archive::wireDocument()
{
    if (needDocuments())
        m_actions.wireDocument();
}

void Browse_Archive::markDocument()
{
    if (needDocuments())
        m_actions.markDocument();
}

void Browse_Archive::printDocument()
{
    if (!needDocuments())
        return;
    // The document number is the second argument; the first stays empty.
    if (auto d = currentDocument())
        Launcher::instance().start(u"Report_Vesk"_s, {QString(), QString::number(d->rec.NUMBER)});
}

// Needs a counterparty but no current document. It passes the period's dates whichever document
// tab is open, as day numbers and not as formatted dates.
void Browse_Archive::printRegister()
{
    const auto client = currentClient();
    if (!client)
        return;
    // The recipient register takes the last day first.
    Launcher::instance().start(u"Report_RClient"_s,
                               {QString::number(m_date2), QString::number(m_date1), QString::number(client->rec.NOMER)});
}

void Browse_Archive::runClientForm(int request, const TableRow<Clients> &row)
{
    // Serves both adding and changing; the request tells the form which. A cancelled form causes
    // no reread, but the focus returns to the list either way.
    callProcedure(u"Form_Client"_s, request, row, [this](const ProcedureResult &r) {
        if (r.response == Response::Completed)
            rereadClients();
        list()->setFocus();
    });
}

// Sets each button from two conditions: whether its list has the row it needs and whether the
// procedure it starts is registered. It runs after each document reread and each move in the
// document list, because either can change the answer.
void Browse_Archive::updateButtons()
{
    Launcher &l = Launcher::instance();
    const bool clients = list()->model()->rowCount() > 0;
    if (QPushButton *b = button(u"check"_s))
        b->setEnabled(clients && l.isRegistered(u"CheckRequisites"_s));
    if (QPushButton *b = button(u"card"_s))
        b->setEnabled(clients && l.isRegistered(u"Report_Client"_s));
    for (const QString &id : {u"change"_s, u"delete"_s})
        if (QPushButton *b = button(id))
            b->setEnabled(clients);
    const bool docs = m_docList && m_docList->model()->rowCount() > 0;
    // `rows` marks the buttons that need a document; `procedure` is the one that must be
    // registered.
    const struct
    {
        const char16_t *id;
        bool rows;
        const char16_t *procedure;
    } rules[] = {
        {u"dinsert", false, u"Form_Vesk"},        {u"dchange", true, u"Form_Vesk"},
        {u"ddelete", true, u"Form_Vesk"},         {u"dcopy", true, u"Form_Vesk"},
        {u"dwire", true, u"AskVesk"},             {u"dmark", true, u"SelectMark"},
        {u"dprint", true, u"Report_Vesk"},        {u"dregister", true, u"Report_RClient"},
        {u"dword", true, u"PrintOfficeTemplate"}, {u"dwriter", true, u"PrintOfficeTemplate"},
        {u"dview", true, u"Form_Vesk"},
    };
    // Adding needs a counterparty instead of a document: for one without documents "dinsert" can
    // be enabled while "dchange" is not. The string view makes the id comparison go by text, not
    // by pointer.
    for (const auto &r : rules)
        if (QPushButton *b = documentButton(QString::fromUtf16(r.id)))
            b->setEnabled((!r.rows || docs) && (r.id == std::u16string_view(u"dinsert") ? clients : true)
                          && l.isRegistered(QString::fromUtf16(r.procedure)));
}

// Builds the menu from the buttons at each opening, so icons and enabled states are those
// updateButtons() set last.
void Browse_Archive::showDocumentMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    const struct
    {
        const char16_t *id;
        const char16_t *text;
    } items[] = {
        {u"dinsert", u"Добавить\tIns"},   {u"dchange", u"Изменить\tCtrl+Enter"}, {u"ddelete", u"Удалить\tDel"},
        {nullptr, nullptr},               {u"dcopy", u"Копия"},                  {u"dwire", u"Проводка\tF11"},
        {u"dmark", u"Отметить\tCtrl+S"},  {nullptr, nullptr},                    {u"dprint", u"Платёжка\tF10"},
        {u"dregister", u"Реестр"},        {nullptr, nullptr},                    {u"dword", u"Платежка"},
        {u"dwriter", u"Платежка"},        {nullptr, nullptr},                    {u"dview", u"Платёжка\tF3"},
    };
    for (const auto &it : items) {
        // A null id stands for a separator.
        if (!it.id) {
            menu.addSeparator();
            continue;
        }
        QPushButton *b = documentButton(QString::fromUtf16(it.id));
        if (!b)
            continue;
        QAction *a = menu.addAction(b->icon(), QString::fromUtf16(it.text));
        a->setEnabled(b->isEnabled());
        // Choosing an entry clicks its button, so menu and button can't drift apart in what they
        // do.
        connect(a, &QAction::triggered, b, &QPushButton::click);
    }
    // exec() returns only when the menu has closed, so the local QMenu lives long enough.
    menu.exec(globalPos);
}
