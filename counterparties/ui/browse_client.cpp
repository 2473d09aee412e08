/*
 * Shows the counterparty table in one window that serves as directory or picker, and starts
 * editing, marking, checking and reports on its current row. setUp() reads the group names, wraps
 * the table in a row source, and calls build(), which needs those names and creates the list the
 * rest of setUp() works on. The tab, the group and the header sort live in m_tab, m_group and
 * m_sortKey; handlers change them and let applyTab() turn them into a key and a range. Mask and
 * ownership go to m_filter instead and need only reload(). Forms answer through callbacks that
 * reposition or reread the list.
 */
#include "counterparties/ui/browse_client.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/brwformat.h"
#include "core/corewindowresources.h"
#include "core/cvid.h"
#include "core/ui/selectmark.h"
#include "counterparties/clientrowlook.h"
#include "counterparties/vatpayercheck.h"
#include "counterparties/ui/form_client.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/markercolor.h"
#include "platform/messagebox.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The f= numbers follow the order of the addField() calls in setUp(): the fifth call is ИНН and
// f=5 is its column. A field added in the middle there shifts the numbers after it, here and in
// clientCellStyle().
const QString kDesign =
    u"{f=1 w=12 a=C h='_'}{f=2 w=290 h='Полное наименование' r}{f=3 w=90 h='Кратко' r}{f=4 w=22 a=C h='В'}"
    u"{f=5 w=110 h='ИНН' p='@s15' r}{f=6 w=80 h='КПП' r}{f=7 w=150 h='Расчетный счет' r}"
    u"{f=8 w=150 h='Корр. счет' r}{f=9 w=80 h='БИК' p='@s10' r}{f=10 w=240 h='Банк' r}{f=11 w=150 h='Вид' r}"
    u"{f=12 w=150 h='Сообщение при выборе' r}"_s;

// The single custom button only closes the box. The warning icon is the default; tearDown() asks
// for the information icon instead.
MessageRequest closeBox(const QString &text, MessageIcon icon = MessageIcon::Warning)
{
    MessageRequest box;
    box.caption = u"Сообщение"_s;
    box.text = text;
    box.icon = icon;
    box.buttons = MessageButtons::Custom;
    box.customButtons = u"&1. Закрыть"_s;
    return box;
}

// The cells of a counterparty by ClientRowLook: the marker column in the
// marker's colour (selected or not), the mark's flag beside the short name,
// the exclusion icon beside a black-listed INN, and requisites that fail
// their check in red (yellow in the selected row).
RowSource::CellStyle clientCellStyle(const Clients &c, int field)
{
    // Blue is the high byte and red the low one, so 0x0000FF has only red set, and 0x00FFFF has
    // green and red, which makes yellow.
    constexpr int Red = 0x0000FF;      // 0xBBGGRR
    constexpr int Yellow = 0x00FFFF;
    const ClientRowLook::Cell look = ClientRowLook::cell(c, field);
    RowSource::CellStyle style;
    // Marker 0 leaves the background unset, so the list's own colours apply. Both backgrounds get
    // the same colour, so the marker stays visible when its row is selected.
    if (look.marker > 0)
        style.background = style.selectedBackground = Markers::MarkerColor(look.marker, 1);
    if (look.invalid) {
        style.foreground = Red;
        style.selectedForeground = Yellow;
    }
    style.icon = look.icon;
    return style;
}

} // namespace

// Only the call is read here. Widgets and the table wait for setUp(), which can still refuse to
// open the window.
Browse_Client::Browse_Client(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    // Set before the guard is chosen, because the guard depends on it.
    m_selectMode = call.request == Request::Select;
    // A picker may open while the directory window is open elsewhere.
    setGuard(m_selectMode ? Guard::Register : Guard::OneWindow);
    setKeepsPlace(true);
    setHelpTopic(u"BrowseClient.htm"_s);
    // The payload may be a bare record or a table row. The pointer form of any_cast gives null on
    // another type instead of throwing, so any other payload leaves m_opening empty and the list
    // opens on its first row.
    if (const auto *rec = std::any_cast<Clients>(&payload()))
        m_opening = *rec;
    else if (const auto *row = std::any_cast<TableRow<Clients>>(&payload()))
        m_opening = row->rec;
}

Browse_Client::~Browse_Client() = default;

// The directory and the picker share this one value, since the key does not depend on the mode.
// setUp() reads it and tearDown() writes it.
Setting<int> Browse_Client::visionSetting()
{
    return Setting<int>(u"Loc:bVision"_s, 0, u"Browse_Client_PreservedVars"_s);
}

// Gives null when the window has no such resources, so callers must test the result before using
// it.
TableManagers *Browse_Client::tables()
{
    auto *res = resourcesAs<CoreWindowResources>();
    return res ? &res->tables() : nullptr;
}

// Indexes m_radio by ownership number; anything outside 0 to 2 gives null instead of reading past
// the array.
QRadioButton *Browse_Client::ownershipButton(int ownership) const
{
    return ownership >= 0 && ownership <= 2 ? m_radio[ownership] : nullptr;
}

QLineEdit *Browse_Client::infoField(int index) const
{
    return index >= 0 && index < 3 ? m_info[index] : nullptr;
}

// Returns false when the table managers, the Clients table or the list format cannot be had. The
// steps depend on each other: group names, source, widgets, format, then tab and position.
bool Browse_Client::setUp()
{
    TableManagers *t = tables();
    if (!t)
        return false;
    auto clients = t->table<Clients>();
    if (!clients) {
        ErrorManager::instance().throwError(clients.error());
        return false;
    }
    // The groups are optional. If their table cannot be opened the window still works, with an
    // empty "Вид" column and only the blank entry in the group list.
    if (auto groups = t->table<CVid>()) {
        (void)groups.value()->forEach(KeyRead<CVid>{.key = CVid::BY_NUMBER}, [this](const TableRow<CVid> &g) {
            m_groupNames.insert(g.rec.NUMBER, FieldText::clip(g.rec.NAME));
            return true;
        });
    }

    // The accessors, filter and locators below capture this and read the members at call time.
    // Changing a member therefore shows only after the list is read again.
    m_source = std::make_unique<TableRowSource<Clients>>(clients.value(), Clients::BY_NAME);
    auto &s = *m_source;
    // The marker column shows its colour only (the cell style).
    s.addField(u"Маркер"_s, [](const Clients &) { return QVariant(QString()); });
    s.addField(u"Полное наименование"_s, [](const Clients &c) { return c.PAY_1; });
    s.addField(u"Кратко"_s, [](const Clients &c) { return c.NAME; });
    s.addField(u"В"_s, [](const Clients &c) { return ClientListFilter::kindLetter(c); });
    s.addField(u"ИНН"_s, [](const Clients &c) { return c.INN; });
    s.addField(u"КПП"_s, [](const Clients &c) { return c.KPP; });
    s.addField(u"Расчетный счет"_s, [](const Clients &c) { return c.COUNT1; });
    s.addField(u"Корр. счет"_s, [](const Clients &c) { return c.COUNT2; });
    s.addField(u"БИК"_s, [](const Clients &c) { return c.BIK1; });
    s.addField(u"Банк"_s, [](const Clients &c) { return c.BANK1; });
    // A group number without a name gives an empty string, not an error.
    s.addField(u"Вид"_s, [this](const Clients &c) { return m_groupNames.value(c.CVID); });
    s.addField(u"Сообщение при выборе"_s, [](const Clients &c) { return c.MESSAGEX; });
    s.setCellStyle(&clientCellStyle);
    // Under a header sort the tab's range is kept by the filter.
    s.setFilter([this](const Clients &c) { return m_filter.accepts(c) && (!m_tabByFilter || inTab(c)); });
    // A locator turns the typed text into a record to seek in its key. In the keys that start with
    // another field, that field must be filled too, or the search would start in the wrong part of
    // the key.
    s.setLocator(Clients::BY_NAME, [](const QString &text) {
        Clients c;
        c.PAY_1 = text;
        return std::optional<Clients>(c);
    });
    // Sorted by "Вид" outside its tab the list has no name locator.
    s.setLocator(Clients::BY_VID, [this](const QString &text) -> std::optional<Clients> {
        if (m_tab != GroupTab)
            return std::nullopt;
        Clients c;
        // Keeps the search inside the chosen group: with group 3, the text "Ром" seeks CVID 3 and
        // PAY_1 "Ром".
        c.CVID = m_group;
        c.PAY_1 = text;
        return c;
    }, 2);
    s.setLocator(Clients::BY_HOME, [](const QString &text) {
        Clients c;
        c.HOME = 1;
        c.PAY_1 = text;
        return std::optional<Clients>(c);
    }, 2);
    // The black list has no name locator.
    s.setLocator(Clients::BY_BLACKLIST, [this](const QString &text) -> std::optional<Clients> {
        if (m_tab == BlackTab)
            return std::nullopt;
        Clients c;
        // 0 is the working list's value, the same one applyTab() uses as the range bound for that
        // tab.
        c.BLACKLIS = 0;
        c.PAY_1 = text;
        return c;
    }, 2);

    build();
    // Column headers sort in the keys of their columns; clearing the sort
    // gives the tab its key back.
    m_list->addSortHeader(ClientRowLook::FullName, [this] {
        // The handler only records the wanted key. applyTab() decides whether the tab's range can
        // stay or has to move into the filter.
        m_sortKey = Clients::BY_NAME;
        applyTab();
    });
    m_list->addSortHeader(ClientRowLook::Group, [this] {
        m_sortKey = Clients::BY_VID;
        applyTab();
    });
    m_list->setSortRestore([this] {
        m_sortKey = -1;
        applyTab();
    });
    if (m_selectMode)
        setCaption(param(0).trimmed() == u"1"_s ? u"Выбор предприятия"_s : u"Выбор контрагента"_s);
    else {
        setCaption(u"Контрагенты"_s);
        setWindowIcon(ProgramIcon::named(u"Client1.ico"_s));
    }

    m_list->setSource(m_source.get());
    if (!m_list->setFormatText(kDesign))
        return false;
    // The window, name and list that BrwFormat works on. The same structure serves the load here,
    // the save in tearDown(), the zoom keys and the SetBrwFormat dialog.
    m_layout = BrwGroup();
    m_layout.XWIN = this;
    m_layout.XNAME = u"BrwClient"_s;
    m_layout.XBROWSE = m_list;
    BrwFormat(BrwFormats::Load, m_layout);

    // Mode "1" opens the own firms, "2" the working list; anything else, an empty parameter
    // included, opens all counterparties.
    const QString mode = param(0).trimmed();
    m_tab = mode == u"1"_s ? FirmsTab : mode == u"2"_s ? WorkingTab : AllTab;
    {
        // Without the blocker the bar would run selectTab() here, before the key and range are
        // set; applyTab() below does that work once.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_tab);
    }
    applyTab();
    // The opening record is sought by its full name through the locator of the key just applied,
    // so this has to follow applyTab(). A blank name cannot be sought and falls back to the first
    // row.
    if (m_opening && !FieldText::clip(m_opening->PAY_1).isEmpty())
        m_list->locate(FieldText::clip(m_opening->PAY_1));
    else
        m_list->toFirst();
    updateButtons();
    updateInfo();
    m_list->setFocus();

    m_toggle.toggle = button(u"LOC:BVISION"_s);
    button(u"LOC:BVISION"_s)->setChecked(visionSetting().value() != 0);
    // After the saved place came back, which the base restores once this
    // set-up is done.
    QTimer::singleShot(0, this, [this] {
        m_toggle.window = placeWidget();
        if (m_toggle.toggle && m_toggle.toggle->isChecked())
            ToggleListSize(m_toggle);
    });
    return true;
}

void Browse_Client::tearDown()
{
    BrwFormat(BrwFormats::Save, m_layout);
    // The button is null if build() never ran; the stored setting then stays as it was.
    if (QPushButton *b = button(u"LOC:BVISION"_s))
        visionSetting().setValue(b->isChecked() ? 1 : 0);
    // The picked counterparty's message, once, as the picker closes.
    if (m_selectMode && m_picked && response() == Response::Completed
        && !FieldText::clip(m_picked->rec.MESSAGEX).trimmed().isEmpty())
        showMessageBox(closeBox(FieldText::clip(m_picked->rec.MESSAGEX), MessageIcon::Information));
}

// The id is both the object name and the key in m_buttons, through which bind, updateButtons() and
// showMenu() find the button, so it must be unique. The button takes no focus, so a click leaves
// the keyboard with the list.
QPushButton *Browse_Client::addButton(const QString &id, const QString &text, const QString &icon, const QString &tip)
{
    auto *b = new QPushButton(icon.isEmpty() ? QIcon() : ProgramIcon::named(icon), text, this);
    b->setObjectName(id);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    m_buttons.insert(id, b);
    return b;
}

// Creates the widgets first and connects most signals afterwards. Lookups by button id further
// down rely on the buttons already being registered.
void Browse_Client::build()
{
    auto *outer = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    m_search = new ListSearchField(this, this);
    m_search->setToolTip(u"Поиск строки по маске с * / ?\n[CTRL + F]"_s);
    m_search->setStatusTip(u"Введите строку для поиска по маске с * / ? и нажмите клавишу ENTER или TAB"_s);
    top->addWidget(m_search, 1);
    auto *ownership = new QGroupBox(u"Выберите форму собственности"_s, this);
    auto *radios = new QHBoxLayout(ownership);
    const QString captions[3] = {u"&Юр/лица"_s, u"&Физ/лица"_s, u"&ВСЕ"_s};
    // The loop order is the order on screen, while captions and m_radio are indexed by the
    // ownership number itself.
    for (int value : {ClientListFilter::All, ClientListFilter::Legal, ClientListFilter::Person}) {
        m_radio[value] = new QRadioButton(captions[value], ownership);
        m_radio[value]->setObjectName(u"LOC:EF:"_s + QString::number(value));
        radios->addWidget(m_radio[value]);
        // clicked comes from a click and not from setChecked(), so setOwnership() can set the
        // buttons without calling itself again.
        connect(m_radio[value], &QRadioButton::clicked, this, [this, value] { setOwnership(value); });
    }
    top->addWidget(ownership);
    outer->addLayout(top);

    m_tabs = new QTabBar(this);
    // The order must match enum Tab, because the bar's index is passed to selectTab() as the tab.
    for (const QString &t : {u" &1. ВСЕ "_s, u" &2. По виду "_s, u" &3. Предприятия "_s, u" &4. Рабочий список "_s,
                             u" &5. Черный список "_s})
        m_tabs->addTab(t);
    auto *tabRow = new QHBoxLayout;
    tabRow->addWidget(m_tabs, 1);
    m_groups = new QComboBox(this);
    m_groups->setObjectName(u"N_CVID"_s);
    // The blank entry carries group 0, which is also the initial m_group.
    m_groups->addItem(QString(), 0);
    QList<std::pair<QString, int>> byName;
    // A QHash has no defined order, so the names are copied out and sorted to give a stable list.
    for (auto it = m_groupNames.cbegin(); it != m_groupNames.cend(); ++it)
        byName.push_back({it.value(), it.key()});
    std::sort(byName.begin(), byName.end(),
              [](const auto &a, const auto &b) { return FieldText::fold(a.first) < FieldText::fold(b.first); });
    for (const auto &g : std::as_const(byName))
        m_groups->addItem(g.first, g.second);
    tabRow->addWidget(m_groups);
    outer->addLayout(tabRow);

    auto *middle = new QHBoxLayout;
    m_list = new ListView(this);
    m_list->setToolTip(u"Список контрагентов"_s);
    middle->addWidget(m_list, 1);

    auto *side = new QVBoxLayout;
    // Created only in select mode, so button("SELECT") is null in the directory and has to be
    // tested there.
    if (m_selectMode)
        side->addWidget(addButton(u"SELECT"_s, u"Выбрать"_s, u"select.ico"_s, u"Выбрать контрагента из списка"_s));
    side->addWidget(addButton(u"INSERT"_s, u"&Добавить"_s, u"insert.ico"_s, u"Добавить контрагента"_s));
    side->addWidget(addButton(u"CHANGE"_s, u"&Изменить"_s, u"change.ico"_s, u"Изменить контрагента"_s));
    side->addWidget(addButton(u"DELETE"_s, u"&Удалить"_s, u"delete.ico"_s, u"Удалить контрагента"_s));
    side->addWidget(addButton(u"COPY"_s, u"Копия"_s, u"Copy.ico"_s, u"Сделать копию карточки контрагента"_s));
    side->addWidget(addButton(u"LABEL"_s, u"Отметить"_s, u"flag_r.ico"_s, u"Отметить контрагента [CTRL + S]"_s));
    side->addWidget(addButton(u"CHECKFNS"_s, u"Проверить"_s, u"GoToWeb.ico"_s,
                              u"Проверка реквизитов контрагента на сайте ФНС РФ"_s));
    side->addSpacing(8);
    side->addWidget(addButton(u"PRINT"_s, u"Карточка"_s, u"print.ico"_s, u"Печать карточки контрагента"_s));
    side->addWidget(addButton(u"PRINTALL"_s, u"Реестр"_s, u"print.ico"_s, u"Реестр контрагентов"_s));
    side->addWidget(addButton(u"PRINTTEST"_s, u"Проверка реквизитов"_s, u"print.ico"_s,
                              u"Отчет о проверке реквизитов контрагентов"_s));
    QPushButton *vision = addButton(u"LOC:BVISION"_s, QString(), u"Restore.ico"_s, u"Режим отображения окна"_s);
    vision->setCheckable(true);
    side->addWidget(vision);
    side->addStretch(1);
    middle->addLayout(side);
    outer->addLayout(middle, 1);

    auto *info = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_info[i] = new QLineEdit(this);
        m_info[i]->setReadOnly(true);
        m_info[i]->setFocusPolicy(Qt::NoFocus);
        info->addWidget(m_info[i], i == 2 ? 0 : 1);
    }
    outer->addLayout(info);
    resize(1000, 560);

    {
        const QSignalBlocker block(m_radio[ClientListFilter::All]);
        m_radio[ClientListFilter::All]->setChecked(true);
    }
    for (int v = 0; v < 3; ++v)
        m_radio[v]->setIcon(ProgramIcon::named(v == ClientListFilter::All ? u"true.ico"_s : u"false.ico"_s));

    // These connections must come after the filling above: the first item added to a combo box or
    // tab bar already changes its current index, and selectTab() would then run with no list yet.
    connect(m_search, &ListSearchField::maskChanged, this, [this](const QString &mask) {
        m_filter.setMask(mask);
        reload();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_list->setFocus(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) { selectTab(i); });
    // Passes the group number stored with the entry, not the entry's position, which depends on
    // the sorting by name.
    connect(m_groups, &QComboBox::currentIndexChanged, this, [this](int) { setGroup(m_groups->currentData().toInt()); });
    connect(m_list, &ListView::currentRowChanged, this, [this](int) {
        updateInfo();
        updateButtons();
    });
    connect(m_list, &ListView::sortChanged, this, [this](int) {
        updateButtons();
        updateInfo();
    });
    connect(m_list, &ListView::activated, this, [this](int) {
        if (m_selectMode)
            pick();
        else
            changeClient();
    });
    connect(m_list, &ListView::zoomKeyPressed, this, [this](int action) { BrwFormat(action, m_layout); });
    // The layout goes by pointer, so the called procedure works on this window's own structure and
    // not on a copy.
    connect(m_list, &ListView::headerMenuRequested, this, [this](int) {
        callProcedure(u"SetBrwFormat"_s, Request::None, &m_layout, [](const ProcedureResult &) {});
    });
    connect(m_list, &ListView::rowMenuRequested, this, &Browse_Client::showMenu);

    const bool viewOnly = request() == Request::View;
    // Connects a button to its command. In view mode a changing command is disabled and left
    // unconnected. For INSERT this is the lasting state, since updateButtons() does not touch it;
    // CHANGE, DELETE and COPY are also recomputed there.
    auto bind = [this, viewOnly](const QString &id, auto action, bool changes) {
        QPushButton *b = button(id);
        if (changes && viewOnly) {
            b->setEnabled(false);
            return;
        }
        connect(b, &QPushButton::clicked, this, action);
    };
    if (m_selectMode)
        bind(u"SELECT"_s, &Browse_Client::pick, false);
    bind(u"INSERT"_s, &Browse_Client::insertClient, true);
    bind(u"CHANGE"_s, &Browse_Client::changeClient, true);
    bind(u"DELETE"_s, &Browse_Client::deleteClient, true);
    bind(u"COPY"_s, &Browse_Client::copyClient, true);
    bind(u"LABEL"_s, &Browse_Client::markClient, false);
    bind(u"CHECKFNS"_s, &Browse_Client::checkClient, false);
    connect(button(u"PRINT"_s), &QPushButton::clicked, this, [this] {
        if (auto row = currentClient())
            startReport(u"Report_Client"_s, {QString::number(row->rec.NOMER)});
    });
    // Both report parameters are padded to 10 characters: the second tab with group 12 sends "2"
    // and "12". The group is sent whatever the tab is.
    connect(button(u"PRINTALL"_s), &QPushButton::clicked, this, [this] {
        startReport(u"Report_AllClient"_s,
                    {FieldText::pad(QString::number(tabNumber()), 10), FieldText::pad(QString::number(m_group), 10)});
    });
    connect(button(u"PRINTTEST"_s), &QPushButton::clicked, this, [this] {
        startReport(u"Report_ClientTest"_s,
                    {FieldText::pad(QString::number(tabNumber()), 10), FieldText::pad(QString::number(m_group), 10)});
    });
    connect(vision, &QPushButton::toggled, this, [this](bool) {
        m_toggle.window = placeWidget();
        ToggleListSize(m_toggle);
    });

    // The context limits the keys to focus inside this window, so another open window can use the
    // same keys.
    auto shortcut = [this](const QKeySequence &key, auto action) {
        auto *sc = new QShortcut(key, this);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, action);
    };
    if (!viewOnly) {
        shortcut(QKeySequence(Qt::Key_Insert), [this] { insertClient(); });
        shortcut(QKeySequence(Qt::Key_Delete), [this] { deleteClient(); });
        // Return is the main key and Enter the keypad's; Qt treats them as different keys, so both
        // are needed.
        shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { changeClient(); });
        shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { changeClient(); });
    }
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { markClient(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
}

// Turns m_tab, m_group and m_sortKey into the source's key and range. It does not choose a row:
// selectTab(), setGroup() and setUp() position the list afterwards.
void Browse_Client::applyTab()
{
    auto &s = *m_source;
    m_groups->setVisible(m_tab == GroupTab);
    // Only the field the tab is bound by gets filled; the record then serves as both ends of the
    // range.
    Clients bound;
    int key = Clients::BY_NAME;
    switch (m_tab) {
    case GroupTab:
        key = Clients::BY_VID;
        bound.CVID = m_group;
        break;
    case FirmsTab:
        key = Clients::BY_HOME;
        bound.HOME = 1;
        break;
    // Both lists lie in one key and differ only in the bound: 0 for working, 1 for black.
    case WorkingTab:
    case BlackTab:
        key = Clients::BY_BLACKLIST;
        bound.BLACKLIS = m_tab == BlackTab ? 1 : 0;
        break;
    default:
        break;
    }
    // A header sort in another key than the tab's: the tab's range becomes
    // part of the filter.
    m_tabByFilter = m_sortKey >= 0 && m_sortKey != key && m_tab != AllTab;
    if (m_sortKey >= 0 && m_sortKey != key) {
        s.setKey(m_sortKey);
        // A range for the tab's key would not fit the sort key, so it is dropped and the filter
        // does its work.
        s.clearRange();
    } else {
        s.setKey(key);
        if (m_tab == AllTab)
            s.clearRange();
        else
            s.setRange(bound, 1, bound, 1);
    }
    m_list->clearLocator();
}

// Must test the same conditions as the bounds in applyTab(), or a header sort would change which
// rows a tab shows.
bool Browse_Client::inTab(const Clients &c) const
{
    switch (m_tab) {
    case GroupTab:
        return c.CVID == m_group;
    case FirmsTab:
        return c.HOME == 1;
    case WorkingTab:
        return c.BLACKLIS == 0;
    case BlackTab:
        return c.BLACKLIS == 1;
    default:
        return true;
    }
}

void Browse_Client::selectTab(int tab)
{
    // Also drops the -1 a tab bar reports when it has no current tab.
    if (tab < AllTab || tab > BlackTab)
        return;
    // Set before clearSort(), whose restore handler calls applyTab() and must find the new tab.
    m_tab = tab;
    // Needed when the tab is chosen from code. The blocker keeps the bar from calling back into
    // this method.
    if (m_tabs->currentIndex() != tab) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(tab);
    }
    // A new tab sorts in its own key.
    m_list->clearSort();
    m_sortKey = -1;
    applyTab();
    m_list->toFirst();
    updateButtons();
    updateInfo();
    m_list->setFocus();
}

void Browse_Client::setOwnership(int ownership)
{
    m_filter.setOwnership(ownership);
    for (int v = 0; v < 3; ++v) {
        // Checking one button of the group unchecks another, so each is set with its signals
        // blocked. The icon is changed with the state.
        const QSignalBlocker block(m_radio[v]);
        m_radio[v]->setChecked(v == ownership);
        m_radio[v]->setIcon(ProgramIcon::named(v == ownership ? u"true.ico"_s : u"false.ico"_s));
    }
    reload();
    m_list->setFocus();
}

void Browse_Client::setGroup(int number)
{
    // Kept even while another tab is shown; the group tab uses it when it is next opened.
    m_group = number;
    // findData() gives -1 for a number that is not in the list, and the box then stays where it
    // is.
    const int at = m_groups->findData(number);
    if (at >= 0 && m_groups->currentIndex() != at) {
        const QSignalBlocker block(m_groups);
        m_groups->setCurrentIndex(at);
    }
    if (m_tab == GroupTab) {
        applyTab();
        m_list->toFirst();
        updateButtons();
        updateInfo();
    }
}

void Browse_Client::reload()
{
    // With rows on screen a refresh is enough. An empty list has no row to start from, so it is
    // read from the beginning, for instance after a mask that matched nothing is cleared.
    if (m_list->model()->rowCount() > 0)
        m_list->refresh();
    else
        m_list->toFirst();
    updateButtons();
    updateInfo();
}

// Returns a copy, empty when there is no current row or it holds no data, so callers can alter it
// without touching the list.
std::optional<TableRow<Clients>> Browse_Client::currentClient() const
{
    const RowSource::Row *row = m_list->currentSourceRow();
    if (!row || !row->data)
        return std::nullopt;
    return TableRowSource<Clients>::tableRow(*row);
}

// Recomputes the states from the row count, the view mode and the registered procedures, so it has
// to run after whatever changes one of them. INSERT is left out because adding must work on an
// empty list.
void Browse_Client::updateButtons()
{
    const bool rows = m_list->model()->rowCount() > 0;
    const bool viewOnly = request() == Request::View;
    auto registered = [](const QString &name) { return Launcher::instance().isRegistered(name); };
    button(u"PRINTTEST"_s)->setEnabled(rows && registered(u"Report_ClientTest"_s));
    button(u"PRINTALL"_s)->setEnabled(rows && registered(u"Report_AllClient"_s));
    button(u"PRINT"_s)->setEnabled(rows && registered(u"Report_Client"_s));
    button(u"LOC:BVISION"_s)->setEnabled(rows);
    button(u"CHECKFNS"_s)->setEnabled(rows && registered(u"CheckRequisites"_s));
    button(u"LABEL"_s)->setEnabled(rows);
    button(u"COPY"_s)->setEnabled(rows && !viewOnly);
    button(u"CHANGE"_s)->setEnabled(rows && !viewOnly);
    button(u"DELETE"_s)->setEnabled(rows && !viewOnly);
    if (QPushButton *select = button(u"SELECT"_s)) {
        select->setEnabled(rows);
        select->setDefault(true);
    }
}

void Browse_Client::updateInfo()
{
    const auto row = currentClient();
    m_info[0]->setText(row ? FieldText::clip(row->rec.PAY_1) : QString());
    m_info[1]->setText(row ? FieldText::clip(row->rec.ADRESS) : QString());
    m_info[2]->setText(row ? FieldText::clip(row->rec.INN) : QString());
}

// The form's answer arrives in the callback. An answer other than Completed leaves the list
// untouched; one without a saved row leads to a plain reload.
void Browse_Client::runForm(int formRequest, TableRow<Clients> row)
{
    callProcedure(u"Form_Client"_s, formRequest, row, [this](const ProcedureResult &r) {
        if (r.response != Response::Completed)
            return;
        if (const auto *saved = std::any_cast<TableRow<Clients>>(&r.value)) {
            // Only the row id and the record are known here; reread() has to accept the row before
            // it can be shown.
            RowSource::Row shown;
            shown.rowId = saved->rowId;
            shown.data = std::make_shared<const TableRow<Clients>>(*saved);
            // The saved record may not belong to this tab or filter: then the
            // list stays where it was.
            if (m_source->reread(shown))
                m_list->showRow(shown);
            else
                reload();
        } else {
            reload();
        }
        updateButtons();
        updateInfo();
    });
}

void Browse_Client::insertClient()
{
    if (request() == Request::View)
        return;
    TableRow<Clients> row;
    runForm(Request::Insert, row);
}

void Browse_Client::copyClient()
{
    if (request() == Request::View)
        return;
    auto row = currentClient();
    if (!row)
        return;
    // The copy keeps the values and gets a number of its own when saved.
    TableRow<Clients> copy;
    // Only the record is taken. The new TableRow does not carry the original's row id.
    copy.rec = row->rec;
    copy.rec.NOMER = 0;
    runForm(Request::Insert, copy);
}

void Browse_Client::changeClient()
{
    // Tested here as well as on the button, because Enter or a double click in the list calls this
    // method directly.
    if (request() == Request::View)
        return;
    if (auto row = currentClient())
        runForm(Request::Change, *row);
}

void Browse_Client::deleteClient()
{
    if (request() == Request::View)
        return;
    auto row = currentClient();
    TableManagers *t = tables();
    if (!row || !t)
        return;
    // The list is reread only when the form's class reports that the deletion took place.
    if (Form_Client::deleteClient(*t, *row))
        reload();
}

void Browse_Client::markClient()
{
    auto row = currentClient();
    // A record with number 0 is treated like an empty list.
    if (!row || row->rec.NOMER == 0) {
        showMessageBox(closeBox(u"В текущем списке нет записей !"_s));
        return;
    }
    const int mark = row->rec.MARK;
    // Captured by value, because the current row may be another one by the time the answer comes.
    const TableRow<Clients> original = *row;
    callProcedure(u"SelectMark"_s, Request::None, {}, [this, original, mark](const ProcedureResult &r) {
        const int *choice = std::any_cast<int>(&r.value);
        if (r.response != Response::Completed || !choice || *choice < 1 || *choice > 6) {
            m_list->setFocus();
            return;
        }
        // The new mark depends on both the choice and the old mark. If they come out equal,
        // nothing is written.
        const int next = SelectMark::applyChoice(*choice, mark);
        if (next != mark) {
            TableManagers *t = tables();
            // Missing table managers are turned into a failed result, so the one test below covers
            // both cases.
            auto table = t ? t->table<Clients>() : Result<Table<Clients> *>(Error(0, 0));
            if (table) {
                Clients changed = original.rec;
                changed.MARK = quint8(next);
                // update() gets the record as it was read along with the changed one, which
                // differs only in MARK.
                if (auto u = table.value()->update(original, changed); u)
                    reload();
                else
                    ErrorManager::instance().throwError(u.error());
            }
        }
        m_list->setFocus();
    }, {u"0"_s, QString::number(mark)});
}

void Browse_Client::checkClient()
{
    auto row = currentClient();
    if (!row || !Launcher::instance().isRegistered(u"CheckRequisites"_s))
        return;
    Launcher::instance().start(u"CheckRequisites"_s,
                               {requisitesCheckCounterpartyText(row->rec), requisitesCheckBankText(row->rec)});
}

void Browse_Client::pick()
{
    if (!m_selectMode)
        return;
    auto row = currentClient();
    if (!row)
        return;
    // Must be set before finish(), because tearDown() reads the message from it.
    m_picked = *row;
    finish(Response::Completed, *row);
}

void Browse_Client::startReport(const QString &name, const QStringList &params)
{
    if (Launcher::instance().isRegistered(name))
        Launcher::instance().start(name, params);
}

// Each item mirrors a button: it takes over the enabled state and clicks the button when chosen.
// Rules set in updateButtons() and bind therefore hold in the menu too.
void Browse_Client::showMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    auto item = [&](const QString &text, const QString &id) {
        QPushButton *b = button(id);
        QAction *a = menu.addAction(text);
        a->setEnabled(b && b->isEnabled());
        if (b)
            connect(a, &QAction::triggered, b, &QPushButton::click);
    };
    // The text after the tab character is only displayed; the keys themselves are the shortcuts
    // made in build().
    item(u"Добавить\tIns"_s, u"INSERT"_s);
    item(u"Изменить\tCtrl+Enter"_s, u"CHANGE"_s);
    item(u"Удалить\tDel"_s, u"DELETE"_s);
    if (m_selectMode)
        item(u"Выбрать\tEnter"_s, u"SELECT"_s);
    menu.addSeparator();
    item(u"Копия"_s, u"COPY"_s);
    item(u"Отметить\tCtrl+S"_s, u"LABEL"_s);
    item(u"Проверить"_s, u"CHECKFNS"_s);
    menu.addSeparator();
    item(u"Карточка"_s, u"PRINT"_s);
    item(u"Реестр"_s, u"PRINTALL"_s);
    item(u"Проверка реквизитов"_s, u"PRINTTEST"_s);
    menu.exec(globalPos);
}
