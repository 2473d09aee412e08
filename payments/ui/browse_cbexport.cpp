/*
 * Gathers the payment documents of a period into a list, lets the user mark them and writes the
 * marked ones to an exchange file. The rows, marks and range anchor live in m_selection; m_source
 * presents its table to m_list, so a handler changes the selection first and then rereads the
 * list. setUp has to create the selection before the source, and the widgets before the saved
 * settings are shown. A query runs as a chain of short timer steps from runQuery through queryStep
 * to finishQuery, and m_querying keeps the marking and export commands out meanwhile. Keys, popup
 * items and buttons lead to the same handlers.
 */
#include "payments/ui/browse_cbexport.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/brwformat.h"
#include "core/clients.h"
#include "core/corewindowresources.h"
#include "core/ui/askcolor.h"
#include "core/ui/datespinbox.h"
#include "core/ui/selectdate.h"
#include "core/vesk.h"
#include "payments/ui/form_vesk.h"
#include "payments/veskchecks.h"
#include "platform/errormanager.h"
#include "platform/markercolor.h"
#include "platform/messagebox.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"
#include "platform/ui/windowedlistmodel.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// About this long on the GUI thread between two looks at the window's events.
constexpr int QueryBatchMs = 50;

// The f numbers follow the order of the addField calls in setUp: f=1 is the colour swatch, f=2 the
// selection icon, f=12 the last field added. A field inserted in the middle there shifts the
// numbers after it, so this text and the F_ constants used by the delegate must move with it.
const QString kDesign =
    u"{f=1 w=10 ico}{f=2 w=18 h='$$' ico}{f=3 w=50 a=R h='№' p='@n_10' r}{f=4 w=80 a=R h='Дата' p='@d6.b' r}"
    u"{f=5 w=22 h='Дн' p='@s2'}{f=6 w=200 h='Контрагент' p='@s120' r}{f=7 w=90 a=R h='Сумма' p='@n-17.2b' r}"
    u"{f=8 w=26 a=R h='Стс' p='@n_2' r}{f=9 w=26 a=R h='Оч.' p='@n_2' r}{f=10 w=160 h='Предприятие' p='@s120' r}"
    u"{f=11 w=100 h='Проект' p='@s40' r}{f=12 w=400 h='Назначение платежа' p='@s120' r}"_s;

// The program's own picture wins; the desktop theme is asked only when that one is null. If the
// theme lacks it too, the result is a null icon.
QIcon iconNamed(const QString &design, const QString &theme)
{
    const QIcon own = ProgramIcon::named(design);
    return own.isNull() ? QIcon::fromTheme(theme) : own;
}

// The colour swatch, the selection icon and the refused check's icon.
class ExportCellDelegate final : public QStyledItemDelegate
{
public:
    // The anchor comes as a function, not as a number, because it changes while the delegate
    // lives: each paint asks for the present value.
    ExportCellDelegate(std::function<qint32()> anchor, QObject *parent)
        : QStyledItemDelegate(parent), m_anchor(std::move(anchor))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call goes first because it fills the option from the model; the changes below
        // are laid over its result.
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *model = qobject_cast<const WindowedListModel *>(index.model());
        if (!model || index.column() >= model->format().columns.size())
            return;
        // The model may have no row at hand for this index, so the cell then keeps its plain look.
        const RowSource::Row *row = model->rowAt(index.row());
        if (!row || !row->data)
            return;
        const DRequest &r = TableRowSource<DRequest>::tableRow(*row).rec;
        // The case is chosen by the field behind the column, not by the column's position, so the
        // painting stays right when the layout puts the columns in another order.
        switch (model->format().columns.at(index.column()).field) {
        case Browse_CBExport::F_COLOR:
            // Markers run from 1 to Markers::Count. A colour outside that range, 0 included,
            // leaves the normal background.
            if (r.COLOR >= 1 && r.COLOR <= Markers::Count)
                option->backgroundBrush = Markers::toQColor(Markers::MarkerColor(r.COLOR, 1));
            break;
        case Browse_CBExport::F_SELECT:
            // The anchor goes before the mark: with anchor 7, the row with ID 7 shows the start
            // icon even if its SELECT is 1. An anchor of 0 means there is none. A row with neither
            // returns at once, so that no room is reserved for a decoration.
            if (const qint32 anchor = m_anchor(); anchor != 0 && r.ID == anchor)
                option->icon = iconNamed(u"~start.ico"_s, u"go-next"_s);
            else if (r.SELECT == 1)
                option->icon = iconNamed(u"~z_smsel.ico"_s, u"object-select"_s);
            else
                return;
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationAlignment = Qt::AlignCenter;
            break;
        case Browse_CBExport::F_DATE:
            if (r.ACTION == 1) {
                option->icon = ProgramIcon::named(u"~exclude.ico"_s);
                option->features |= QStyleOptionViewItem::HasDecoration;
            }
            break;
        default:
            break;
        }
    }

private:
    std::function<qint32()> m_anchor;
};

// A message with one closing button, used for notices where no answer is read.
MessageRequest closeBox(const QString &text, const QString &caption, MessageIcon icon)
{
    MessageRequest box;
    box.caption = caption;
    box.text = text;
    box.icon = icon;
    box.buttons = MessageButtons::Custom;
    box.customButtons = u"&1. Закрыть"_s;
    return box;
}

// Moves the numbered tax fields of the settings into slots counted from zero, so tax 1 lands in
// slot 0. The query and the export both take their taxes from here and must agree on this order.
TemplateTaxes taxesOf(const SetUp &s)
{
    TemplateTaxes taxes;
    taxes[0] = {s.NAME_NALOG_1, s.PROCENT_NALOG_1, s.NALOG_VID_1};
    taxes[1] = {s.NAME_NALOG_2, s.PROCENT_NALOG_2, s.NALOG_VID_2};
    taxes[2] = {s.NAME_NALOG_3, s.PROCENT_NALOG_3, s.NALOG_VID_3};
    return taxes;
}

// A stored name may carry backslashes as folder separators.
QString exportPath(const QString &text)
{
    // For example, " C:\bank\out.txt " becomes "C:/bank/out.txt". Qt takes forward slashes on
    // every platform, while a backslash is an ordinary character outside Windows.
    QString path = text.trimmed();
    path.replace(u'\\', u'/');
    return path;
}

} // namespace

Browse_CBExport::Browse_CBExport(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setKeepsPlace(true);
    setHelpTopic(u"Browse_CBExport.htm"_s);
}

Browse_CBExport::~Browse_CBExport() = default;

// Null when the window was opened with resources of another kind; callers test for it before
// touching a table.
TableManagers *Browse_CBExport::tables()
{
    auto *res = resourcesAs<CoreWindowResources>();
    return res ? &res->tables() : nullptr;
}

// An id that was never given to addButton yields null. The callers in this code use the result
// without a test, so their ids must match the ones registered while building.
QPushButton *Browse_CBExport::button(const QString &id) const
{
    return m_buttons.value(id);
}

// False means the window could not be prepared. The steps depend on each other: the selection
// supplies the rows for the source, build creates the list that takes the source, and the layout
// is loaded only after the default design is in place.
bool Browse_CBExport::setUp()
{
    TableManagers *t = tables();
    if (!t)
        return false;
    m_selection = std::make_unique<CBExportSelection>(*t);
    auto rows = m_selection->rows();
    if (!rows) {
        ErrorManager::instance().throwError(rows.error());
        return false;
    }
    m_source = std::make_unique<TableRowSource<DRequest>>(rows.value(), DRequest::BY_DATE);
    auto &s = *m_source;
    // The swatch is painted from the row's colour; the cell itself holds nothing.
    s.addField(u"Маркер"_s, [](const DRequest &) { return 0; });
    // The same choice as the delegate makes, given as a number: a row that is both anchor and
    // marked yields AnchorIcon. The null test covers a call made when there is no selection
    // object.
    s.addField(u"$$"_s, [this](const DRequest &r) {
        const qint32 anchor = m_selection ? m_selection->anchor() : 0;
        return int(anchor != 0 && r.ID == anchor ? AnchorIcon : r.SELECT == 1 ? SelectedIcon : NoIcon);
    });
    s.addField(u"№"_s, [](const DRequest &r) { return r.COUNT; });
    s.addField(u"Дата"_s, [](const DRequest &r) { return r.DATE; });
    s.addField(u"Дн"_s, [](const DRequest &r) { return WeekDayName(r.DATE, 1); });
    s.addField(u"Контрагент"_s, [](const DRequest &r) { return r.NCLIENT; });
    s.addField(u"Сумма"_s, [](const DRequest &r) { return r.SUMMA; }, 2);
    s.addField(u"Стс"_s, [](const DRequest &r) { return r.OPER; });
    s.addField(u"Оч."_s, [](const DRequest &r) { return int(r.ZAKAZ); });
    s.addField(u"Предприятие"_s, [](const DRequest &r) { return r.NENT; });
    s.addField(u"Проект"_s, [](const DRequest &r) { return r.NVID; });
    s.addField(u"Назначение платежа"_s, [](const DRequest &r) { return r.REMARK; });

    setCaption(u"Выгрузка платёжек в клиент-банк"_s);
    setWindowIcon(ProgramIcon::named(u"upload.ico"_s));
    build();

    // The list gets a bare pointer; m_source keeps the ownership and has to stay alive as long as
    // the list reads from it.
    m_list->setSource(m_source.get());
    if (!m_list->setFormatText(kDesign))
        return false;
    // This one structure ties the saved layout to the list. Loading here, the zoom keys, the
    // header menu and the saving in tearDown all work on it, so it is a member and not a local.
    m_layout = BrwGroup();
    m_layout.XWIN = this;
    m_layout.XNAME = u"BrwCBExport"_s;
    m_layout.XBROWSE = m_list;
    BrwFormat(BrwFormats::Load, m_layout);
    // The frozen columns are drawn by a table view of their own, so both views need the delegate.
    // Qt does not take ownership in setItemDelegate; the view passed as parent is what frees it.
    for (QTableView *v : {m_list->table(), m_list->frozenTable()})
        v->setItemDelegate(new ExportCellDelegate([this] { return m_selection->anchor(); }, v));

    const ClientBankSettings saved = ClientBankSettings::load();
    showSettings(saved);
    const DayNumber work = GetWorkDate();
    {
        // Both at once: the turn-round rule must not see a half-set period.
        const QSignalBlocker a(m_dateS);
        const QSignalBlocker b(m_dateE);
        // The start is held at day 1 or later, because 0 is shown as a blank date. With work day
        // 80000, MinusD 10 and PlusD 5 the period is 79990 to 80005; a MinusD greater than the
        // work day gives a start of 1.
        m_dateS->setDate(std::max(1, work - saved.MinusD));
        m_dateE->setDate(work + saved.PlusD);
    }

    m_list->toFirst();
    updateButtons();
    updateCurrentInfo();
    m_list->setFocus();
    return true;
}

void Browse_CBExport::tearDown()
{
    // Closed in the middle of a query: the busy cursor goes with the window.
    if (m_querying) {
        // Clearing the flag also makes a step still waiting in the timer queue return without
        // touching the selection. The cursor is restored here because finishQuery will then not
        // run, and Qt stacks override cursors, so one left behind would stay over the whole
        // application.
        m_querying = false;
        QApplication::restoreOverrideCursor();
    }
    BrwFormat(BrwFormats::Save, m_layout);
}

// Creates the button and files it under its id, which is how build, updateButtons and the popup
// menu find it later. The icon name may be empty; a calendar icon that can't be found is replaced
// by the theme's.
QPushButton *Browse_CBExport::addButton(const QString &id, const QString &text, const QString &tip,
                                        const QString &icon)
{
    QIcon picture = icon.isEmpty() ? QIcon() : ProgramIcon::named(icon);
    if (picture.isNull() && icon.startsWith(u"Calendar"))
        picture = QIcon::fromTheme(u"x-office-calendar"_s);
    auto *b = new QPushButton(picture, text, this);
    // A button without a picture still needs something to show.
    if (picture.isNull() && text.isEmpty())
        b->setText(u"..."_s);
    b->setObjectName(id);
    b->setToolTip(tip);
    // A click leaves the keyboard focus where it was, so Space, F8 and the other list keys go on
    // working after a button is used.
    b->setFocusPolicy(Qt::NoFocus);
    m_buttons.insert(id, b);
    return b;
}

// The tabs are built first, since the connections below need their widgets and buttons to exist.
void Browse_CBExport::build()
{
    auto *outer = new QVBoxLayout(this);
    m_sheet = new QTabWidget(this);
    m_sheet->addTab(buildOperationTab(), u" &1. Операция "_s);
    m_sheet->addTab(buildSettingsTab(), u" &2. Настройка "_s);
    outer->addWidget(m_sheet);
    resize(900, 560);
    setMinimumSize(480, 300);

    // Commands that have no visible button are reached by their keys and the popup.
    for (const auto &[id, text] : {std::pair{u"SELECTALL"_s, u"Все выбрать"_s}, {u"DESELECT"_s, u"Все отменить"_s},
                                   {u"INVERT"_s, u"Инвертировать"_s}, {u"SELECT"_s, QString()},
                                   {u"MSELECT"_s, QString()}, {u"REFRESH"_s, u"Обновить"_s}}) {
        QPushButton *b = addButton(id, text, {});
        // A hidden button still reacts to click() as long as it is enabled, so the popup menu can
        // trigger it and take its enabled state from it.
        b->hide();
    }
    connect(button(u"FIND"_s), &QPushButton::clicked, this, &Browse_CBExport::runQuery);
    connect(button(u"EXPORT"_s), &QPushButton::clicked, this, &Browse_CBExport::exportDocuments);
    connect(button(u"CLEAR"_s), &QPushButton::clicked, this, &Browse_CBExport::clearList);
    connect(button(u"DPRINT"_s), &QPushButton::clicked, this, &Browse_CBExport::printDocument);
    connect(button(u"VIEW"_s), &QPushButton::clicked, this, &Browse_CBExport::viewDocument);
    connect(button(u"VIEWCLIENT"_s), &QPushButton::clicked, this, &Browse_CBExport::viewClient);
    connect(button(u"SELECTALL"_s), &QPushButton::clicked, this, [this] { markAll(1); });
    connect(button(u"DESELECT"_s), &QPushButton::clicked, this, [this] { markAll(0); });
    connect(button(u"INVERT"_s), &QPushButton::clicked, this, [this] { markAll(3); });
    connect(button(u"SELECT"_s), &QPushButton::clicked, this, [this] { toggleCurrent(); });
    connect(button(u"MSELECT"_s), &QPushButton::clicked, this, &Browse_CBExport::rangeSelect);
    connect(button(u"REFRESH"_s), &QPushButton::clicked, this, &Browse_CBExport::refreshList);
    connect(button(u"BPERIOD"_s), &QPushButton::clicked, this, &Browse_CBExport::choosePeriod);
    connect(button(u"SELECTFILE"_s), &QPushButton::clicked, this, &Browse_CBExport::chooseFile);
    connect(button(u"BCOLOR"_s), &QPushButton::clicked, this, &Browse_CBExport::chooseMarker);
    connect(button(u"SAVEBUTTON"_s), &QPushButton::clicked, this, &Browse_CBExport::saveSettings);
    connect(button(u"BCALEND1"_s), &QPushButton::clicked, this, [this] {
        SelectDate::open(this, m_dateS->date(), [this](DayNumber d) { m_dateS->setDate(d); });
    });
    connect(button(u"BCALEND2"_s), &QPushButton::clicked, this, [this] {
        SelectDate::open(this, m_dateE->date(), [this](DayNumber d) { m_dateE->setDate(d); });
    });
    // The period never turns round: a start after the end becomes the end,
    // an end before the start becomes the start.
    connect(m_dateS, &DateSpinBox::dateChanged, this, [this](DayNumber d) {
        // With the end at day 100, a start of 120 is set back to 100. If that sets off the signal
        // again, the two days are equal, the test fails and the correction ends there. The
        // calendar buttons set their dates through the same fields and so obey this rule as well.
        if (d > m_dateE->date())
            m_dateS->setDate(m_dateE->date());
    });
    connect(m_dateE, &DateSpinBox::dateChanged, this, [this](DayNumber d) {
        if (d < m_dateS->date())
            m_dateE->setDate(m_dateS->date());
    });
    connect(m_fColor, &QCheckBox::toggled, this, [this](bool on) {
        m_box->setVisible(on);
        m_color->setVisible(on);
        m_colorLabel->setVisible(on);
        button(u"BCOLOR"_s)->setVisible(on);
    });
    connect(m_color, &QSpinBox::valueChanged, this, [this](int marker) { SetMarkerColors(m_box, marker); });

    connect(m_list, &ListView::activated, this, [this](int) { viewDocument(); });
    connect(m_list, &ListView::currentRowChanged, this, [this](int) { updateCurrentInfo(); });
    connect(m_list, &ListView::rowMenuRequested, this, [this](const QPoint &pos) {
        // The menu is made anew for each request because its items copy the enabled state of the
        // buttons at that moment. It deletes itself on closing, since popup returns while it is
        // still open.
        QMenu *menu = buildMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });
    connect(m_list, &ListView::zoomKeyPressed, this, [this](int action) { BrwFormat(action, m_layout); });
    connect(m_list, &ListView::headerMenuRequested, this, [this](int) {
        // The called window receives a pointer to m_layout itself, not a copy, and nothing is read
        // from its result.
        callProcedure(u"SetBrwFormat"_s, Request::None, &m_layout, [](const ProcedureResult &) {});
    });
    // Qt sends key presses to the table and mouse presses to its viewport, so eventFilter has to
    // be installed on both to see them.
    m_list->table()->installEventFilter(this);
    m_list->table()->viewport()->installEventFilter(this);
}

// Lays out the page and keeps pointers to its widgets. No signal is connected here; build does
// that when both pages exist.
QWidget *Browse_CBExport::buildOperationTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);

    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(u"Период с"_s, page));
    m_dateS = new DateSpinBox(page);
    m_dateS->setObjectName(u"LOC:DATE_S"_s);
    // Day 0 appears as an empty field and not as a date.
    m_dateS->setBlankForZero(true);
    period->addWidget(m_dateS);
    period->addWidget(addButton(u"BCALEND1"_s, QString(), u"Календарь"_s, u"Calendar.ico"_s));
    period->addWidget(new QLabel(u"по"_s, page));
    m_dateE = new DateSpinBox(page);
    m_dateE->setObjectName(u"LOC:DATE_E"_s);
    m_dateE->setBlankForZero(true);
    period->addWidget(m_dateE);
    period->addWidget(addButton(u"BCALEND2"_s, QString(), u"Календарь"_s, u"Calendar.ico"_s));
    period->addWidget(addButton(u"BPERIOD"_s, u"Выбор периода"_s, u"Выбор периода"_s));
    period->addStretch(1);
    v->addLayout(period);

    m_list = new ListView(page);
    m_list->setToolTip(u"Список платежных документов в банк. [ ПРОБЕЛ ] - выбор одного документа в списке, "
                       u"[ F8 ] - выбор диапазона документов"_s);
    v->addWidget(m_list, 1);

    auto *info = new QHBoxLayout;
    info->addWidget(new QLabel(u"Контрагент"_s, page));
    m_client = new QLineEdit(page);
    m_client->setObjectName(u"DRE:NCLIENT"_s);
    m_client->setReadOnly(true);
    // The field only shows the current row, so it is kept out of the Tab order and can't take the
    // focus from the list.
    m_client->setFocusPolicy(Qt::NoFocus);
    info->addWidget(m_client, 1);
    info->addWidget(new QLabel(u"ИНН контрагента"_s, page));
    m_inn = new QLineEdit(page);
    m_inn->setObjectName(u"DRE:INN1"_s);
    m_inn->setReadOnly(true);
    m_inn->setFocusPolicy(Qt::NoFocus);
    info->addWidget(m_inn);
    v->addLayout(info);

    m_indicators = new QLabel(page);
    m_indicators->setObjectName(u"LOC:INDICATORS"_s);
    v->addWidget(m_indicators);

    auto *commands = new QHBoxLayout;
    commands->addWidget(addButton(u"FIND"_s, u"Запрос"_s, u"Найти непроведенные платёжки периода"_s));
    commands->addWidget(addButton(u"EXPORT"_s, u"Экспорт"_s, u"Записать выбранные платёжки в файл обмена"_s,
                                  u"upload.ico"_s));
    commands->addWidget(addButton(u"DPRINT"_s, u"Платёжка"_s, u"Печать текущей платёжки"_s, u"print.ico"_s));
    commands->addWidget(addButton(u"VIEW"_s, u"Платёжка"_s, u"Просмотр текущей платёжки [F3]"_s, u"document.ico"_s));
    commands->addWidget(addButton(u"VIEWCLIENT"_s, u"Контрагент"_s, u"Карточка контрагента"_s, u"clients.ico"_s));
    commands->addWidget(addButton(u"CLEAR"_s, u"Удалить"_s, u"Очистить список"_s));
    commands->addStretch(1);
    v->addLayout(commands);
    return page;
}

QWidget *Browse_CBExport::buildSettingsTab()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    int row = 0;

    // Adds one line with a label, a number and a unit. It holds the row counter by reference and
    // moves it on, so the order of the calls sets the order on the page and later widgets continue
    // below.
    auto days = [&](const QString &name, const QString &text) {
        auto *spin = new QSpinBox(page);
        spin->setObjectName(name);
        spin->setRange(0, 999999);
        grid->addWidget(new QLabel(text, page), row, 0);
        grid->addWidget(spin, row, 1);
        grid->addWidget(new QLabel(u"дн."_s, page), row, 2);
        ++row;
        return spin;
    };
    m_minusD = days(u"LOC:MINUSD"_s, u"Уменьшить период от текущей даты"_s);
    m_plusD = days(u"LOC:PLUSD"_s, u"Увеличить период от текущей даты"_s);

    grid->addWidget(new QLabel(u"Наименование файла обмена"_s, page), row, 0);
    m_file = new QLineEdit(page);
    m_file->setObjectName(u"LOC:FILEEXPORT"_s);
    // The same limit is applied to a name picked in chooseFile, so a typed and a picked name obey
    // one length.
    m_file->setMaxLength(ClientBankSettings::FileExportLength);
    grid->addWidget(m_file, row, 1, 1, 2);
    grid->addWidget(addButton(u"SELECTFILE"_s, u"..."_s, u"Выбрать файл обмена"_s), row, 3);
    ++row;

    m_checkClient = new QCheckBox(u"Проверять банковские реквизиты контрагентов"_s, page);
    m_checkClient->setObjectName(u"LOC:CHECKCLIENT"_s);
    grid->addWidget(m_checkClient, row++, 0, 1, 4);
    m_fColor = new QCheckBox(u"При записи платёжки в файл обмена установить для нее маркер"_s, page);
    m_fColor->setObjectName(u"LOC:FCOLOR1"_s);
    grid->addWidget(m_fColor, row++, 0, 1, 4);

    auto *marker = new QHBoxLayout;
    m_colorLabel = new QLabel(u"Номер цветового маркера"_s, page);
    marker->addWidget(m_colorLabel);
    m_color = new QSpinBox(page);
    m_color->setObjectName(u"LOC:COLOR1"_s);
    // The range starts at 0, one below the first marker the list paints, so the field can also
    // hold "no colour".
    m_color->setRange(0, Markers::Count);
    marker->addWidget(m_color);
    m_box = new QFrame(page);
    m_box->setObjectName(u"BOX1"_s);
    m_box->setFixedSize(40, 20);
    marker->addWidget(m_box);
    marker->addWidget(addButton(u"BCOLOR"_s, u"Цветовой маркер"_s, u"Выбрать цветовой маркер"_s));
    marker->addStretch(1);
    grid->addLayout(marker, row++, 0, 1, 4);

    grid->addWidget(addButton(u"SAVEBUTTON"_s, u"Сохранить настройку"_s, u"Записать настройку в файл"_s, u"Ok.ico"_s),
                    row++, 0);
    // By now row is one past the last line used; the empty line takes the spare height and keeps
    // the fields together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// --- settings ------------------------------------------------------------------

ClientBankSettings Browse_CBExport::settings() const
{
    // Reads the fields as they stand on the page, whether saved or not.
    ClientBankSettings s;
    s.MinusD = m_minusD->value();
    s.PlusD = m_plusD->value();
    s.FileExport = m_file->text().trimmed();
    s.CheckClient = m_checkClient->isChecked();
    s.FColor1 = m_fColor->isChecked();
    s.Color1 = m_color->value();
    return s;
}

void Browse_CBExport::showSettings(const ClientBankSettings &s)
{
    m_minusD->setValue(s.MinusD);
    m_plusD->setValue(s.PlusD);
    m_file->setText(s.FileExport);
    m_checkClient->setChecked(s.CheckClient);
    m_fColor->setChecked(s.FColor1);
    m_color->setValue(s.Color1);
    // The colour and the visibility are set by hand because Qt sends toggled and valueChanged only
    // on a change. If the saved marker is 0 and the field already holds 0, no signal comes and the
    // swatch would keep its old look.
    SetMarkerColors(m_box, s.Color1);
    for (QWidget *w : {static_cast<QWidget *>(m_box), static_cast<QWidget *>(m_color),
                       static_cast<QWidget *>(m_colorLabel), static_cast<QWidget *>(button(u"BCOLOR"_s))})
        w->setVisible(s.FColor1);
}

// Writes the values on the page to storage. The period on the first tab stays as it is: the day
// offsets are applied only in setUp, so new ones take effect when the window is next opened.
void Browse_CBExport::saveSettings()
{
    if (auto r = settings().save(); !r) {
        showMessageBox(closeBox(r.error().text, u"Сообщение"_s, MessageIcon::Warning));
        return;
    }
    showMessageBox(closeBox(u"Настройка операции успешно сохранена !"_s, u"Сообщение"_s, MessageIcon::Information));
}

void Browse_CBExport::chooseFile()
{
    const QString current = exportPath(m_file->text());
    auto *dialog = new QFileDialog(this, u"Укажите имя файла для экспорта платежных документов ..."_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters({u"TXT (*.txt)"_s, u"Все файлы (*)"_s});
    dialog->setDefaultSuffix(u"txt"_s);
    // Only a file that already exists is preselected. For an empty name or a file not yet written
    // the dialog opens in the default folder, or in the home folder if that one doesn't exist.
    if (!current.isEmpty() && QFileInfo::exists(current))
        dialog->selectFile(current);
    else
        dialog->setDirectory(QFileInfo::exists(ClientBankSettings::defaultFolder()) ? ClientBankSettings::defaultFolder()
                                                                                     : QDir::homePath());
    // The path is shown with the separators of the platform; exportPath turns backslashes into
    // slashes again when the name is used.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) {
        if (!file.isEmpty())
            m_file->setText(QDir::toNativeSeparators(file).left(ClientBankSettings::FileExportLength));
    });
    // open returns at once and the answer arrives through fileSelected, which is why the dialog is
    // on the heap and deletes itself on closing.
    dialog->open();
}

void Browse_CBExport::chooseMarker()
{
    // The answer may come after this window is gone (the frame closing all).
    callProcedure(u"AskColor"_s, Request::None, m_color->value(), [self = QPointer(this)](const ProcedureResult &r) {
        if (!self || r.response != Response::Completed)
            return;
        // The pointer form of any_cast gives null for a value of another type, so an unexpected
        // answer changes nothing instead of throwing.
        if (const int *marker = std::any_cast<int>(&r.value)) {
            self->m_color->setValue(*marker);
            // Choosing the number already in the field sends no valueChanged, so the swatch is
            // painted here as well.
            SetMarkerColors(self->m_box, *marker);
        }
    });
}

void Browse_CBExport::choosePeriod()
{
    const std::pair<DayNumber, DayNumber> period{m_dateS->date(), m_dateE->date()};
    callProcedure(u"AskPeriod"_s, Request::None, period, [self = QPointer(this)](const ProcedureResult &r) {
        if (!self || r.response != Response::Completed)
            return;
        if (const auto *p = std::any_cast<std::pair<DayNumber, DayNumber>>(&r.value)) {
            // Both at once, so the turn-round rule does not see a half-set period.
            const QSignalBlocker a(self->m_dateS);
            const QSignalBlocker b(self->m_dateE);
            self->m_dateS->setDate(p->first);
            // With the signals blocked the turn-round rule can't act, so the order is ensured
            // here: an answer of 120 to 100 becomes 120 to 120.
            self->m_dateE->setDate(std::max(p->first, p->second));
        }
        self->m_list->setFocus();
    });
}

// --- the query -----------------------------------------------------------------

void Browse_CBExport::runQuery()
{
    // The call can also come from outside the disabled button, so a second query during a running
    // one is ignored here.
    if (m_querying)
        return;
    TableManagers *t = tables();
    auto *res = resourcesAs<CoreWindowResources>();
    if (!t || !res)
        return;
    // Stays empty when the requisites are not to be checked; beginQuery then receives no check to
    // call.
    CBExportSelection::Check check;
    if (m_checkClient->isChecked())
        check = [t](const Vesk &doc, const Clients &payer, const Clients &recipient, const QString &kbk) {
            // The question is the user's, not a wait: no busy cursor over it.
            const bool busy = QApplication::overrideCursor() != nullptr;
            // Only a cursor that was really set is taken off, and it is put back after the answer.
            // This keeps Qt's stack of override cursors balanced, so the single restore in
            // finishQuery or tearDown is enough.
            if (busy)
                QApplication::restoreOverrideCursor();
            const int r = CheckBeforePrint(*t, 1, doc, payer, recipient, kbk);
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            return r;
        };
    m_indicators->clear();
    // The query is begun before the flag and the busy cursor are set, so a failure can return at
    // once with nothing to undo.
    if (auto r = m_selection->beginQuery(m_dateS->date(), m_dateE->date(), taxesOf(res->setUp()), check); !r) {
        ErrorManager::instance().throwError(r.error());
        return;
    }
    m_querying = true;
    updateButtons();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list->toFirst();
    // A zero timer runs the first step after the events already waiting, so the disabled buttons
    // and the cursor can appear. With this window as the context, Qt drops the call if the window
    // is destroyed first.
    QTimer::singleShot(0, this, &Browse_CBExport::queryStep);
}

// Does one slice of work and queues the next, so the window keeps handling events. A query needing
// 180 ms takes about four slices of QueryBatchMs.
void Browse_CBExport::queryStep()
{
    if (!m_querying)
        return;
    auto done = m_selection->queryStep(QueryBatchMs);
    // A failed step ends through finishQuery too, so the cursor, the buttons and the queryFinished
    // signal are dealt with as after a success.
    if (!done) {
        ErrorManager::instance().throwError(done.error());
        finishQuery();
        return;
    }
    if (done.value()) {
        finishQuery();
        return;
    }
    QTimer::singleShot(0, this, &Browse_CBExport::queryStep);
}

// The flag is cleared first because updateButtons reads it, and the list is reread before its rows
// are counted for the buttons and the "no documents" text. The signal goes last, so that listeners
// meet the window in its final state.
void Browse_CBExport::finishQuery()
{
    m_querying = false;
    QApplication::restoreOverrideCursor();
    m_list->toFirst();
    updateButtons();
    updateCurrentInfo();
    m_indicators->setText(listHasRows() ? QString() : u"Нет документов по запросу"_s);
    m_list->setFocus();
    Q_EMIT queryFinished();
}

// --- the marks -----------------------------------------------------------------

bool Browse_CBExport::listHasRows() const
{
    // Counts the rows of the list's model, so after a change in the selection the answer is
    // current only once the list has been reread.
    return m_list && m_list->model()->rowCount() > 0;
}

// The gate for commands on the list: silent while a query runs, with a message when the list is
// empty.
bool Browse_CBExport::needRows()
{
    if (m_querying)
        return false;
    if (listHasRows())
        return true;
    showMessageBox(closeBox(u"В текущем списке нет документов !"_s, u"Сообщение"_s, MessageIcon::Warning));
    return false;
}

std::optional<TableRow<DRequest>> Browse_CBExport::currentRow() const
{
    // There may be no current row, as in an empty list; the callers get nullopt and decide for
    // themselves whether to report it.
    const RowSource::Row *row = m_list->currentSourceRow();
    if (!row || !row->data)
        return std::nullopt;
    return TableRowSource<DRequest>::tableRow(*row);
}

// A list with rows is refreshed where it stands; one without rows is read from the start, as there
// is no place to keep.
void Browse_CBExport::reread()
{
    if (listHasRows())
        m_list->refresh();
    else
        m_list->toFirst();
}

// The common end of the commands that change marks or rows. The list is reread before the buttons
// are updated, because their state depends on its row count. If the totals can't be had, their
// line is left blank.
void Browse_CBExport::afterMarking()
{
    auto text = m_selection->indicators();
    m_indicators->setText(text ? text.value() : QString());
    reread();
    updateButtons();
}

// Flips the mark of the current row and then, if asked, moves by the given number of rows, so that
// holding Space or Shift with an arrow marks a run of documents.
void Browse_CBExport::toggleCurrent(int move)
{
    if (!needRows())
        return;
    auto row = currentRow();
    if (!row)
        return;
    (void)m_selection->toggle(row->rec.ID);
    afterMarking();
    if (move != 0) {
        // The target is worked out after the reread and must lie inside the list: on the last of 5
        // rows, index 4, a move of 1 gives 5 and the current row stays put.
        const int to = m_list->currentRow() + move;
        if (to >= 0 && to < m_list->model()->rowCount())
            m_list->setCurrentRow(to);
    }
}

void Browse_CBExport::rangeSelect()
{
    if (m_querying)
        return;
    // An ID of 0 stands for no current row. needRows is not asked here, so for an empty list too
    // the selection decides the outcome and rangeMessage the text.
    auto row = currentRow();
    auto outcome = m_selection->range(row ? row->rec.ID : 0);
    if (!outcome) {
        ErrorManager::instance().throwError(outcome.error());
        return;
    }
    // The list is brought up to date before the message, so the user sees the result behind the
    // box.
    afterMarking();
    const QString text = CBExportSelection::rangeMessage(outcome.value());
    if (!text.isEmpty())
        showMessageBox(closeBox(text, u"Сообщение"_s, MessageIcon::Warning));
}

void Browse_CBExport::markAll(int mode)
{
    if (!needRows())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    (void)m_selection->markAll(mode);
    QApplication::restoreOverrideCursor();
    afterMarking();
}

// Besides rereading the list this drops the range anchor, so a range that was begun does not
// outlast a refresh.
void Browse_CBExport::refreshList()
{
    if (!needRows())
        return;
    m_selection->dropAnchor();
    reread();
}

void Browse_CBExport::clearList()
{
    // Unlike the marking commands this one gives no message for an empty list, as there is nothing
    // to clear.
    if (m_querying || !listHasRows())
        return;
    if (!askYesNo(u"Очистить список найденных для выгрузки платёжек ?"_s))
        return;
    (void)m_selection->clear();
    afterMarking();
    // The client fields are emptied explicitly and do not rely on the list reporting a change of
    // row once it has none.
    updateCurrentInfo();
}

// --- documents -----------------------------------------------------------------

void Browse_CBExport::printDocument()
{
    auto row = currentRow();
    // Number 0 means the row refers to no document that could be printed.
    if (!row || row->rec.NUMBER == 0) {
        showMessageBox(closeBox(u"Нет доступа к записи !"_s, u"Сообщение"_s, MessageIcon::Warning));
        return;
    }
    Launcher::instance().start(u"Report_Vesk"_s, {QString(), QString::number(row->rec.NUMBER)});
}

Completion Browse_CBExport::focusListOnReturn()
{
    // The called window may close after this one (the frame closing all):
    // then there is no list to focus.
    return [self = QPointer(this)](const ProcedureResult &) {
        if (self)
            self->m_list->setFocus();
    };
}

// The list row is only an extract, so the document itself is fetched by its number before the form
// opens.
void Browse_CBExport::viewDocument()
{
    auto row = currentRow();
    if (!row || row->rec.NUMBER < 1) {
        showMessageBox(closeBox(u"Нет доступа к записи !"_s, u"Сообщение"_s, MessageIcon::Warning));
        return;
    }
    TableManagers *t = tables();
    // When the tables are missing, an error result takes the place of the real one, so each later
    // step can test the one before it. A missing table, a failed fetch and an unregistered form
    // thus end in the same message.
    auto docs = t ? t->table<Vesk>() : Result<Table<Vesk> *>(Error(0, 0));
    Vesk probe;
    probe.NUMBER = row->rec.NUMBER;
    auto doc = docs ? docs.value()->fetch(Vesk::KEY_1, probe) : Result<TableRow<Vesk>>(Error(0, 0));
    if (!doc || !Launcher::instance().isRegistered(u"Form_Vesk"_s)) {
        showMessageBox(closeBox(u"Нет доступа к карточке платёжки !"_s, u"Сообщение"_s, MessageIcon::Warning));
        return;
    }
    callProcedure(u"Form_Vesk"_s, Request::View, VeskFormCall{doc.value(), false}, focusListOnReturn());
}

void Browse_CBExport::viewClient()
{
    auto row = currentRow();
    // POTREB is the number the counterparty is fetched by below; 0 means the row has none.
    if (!row || row->rec.POTREB == 0) {
        showMessageBox(closeBox(u"Нет доступа к записи !"_s, u"Сообщение"_s, MessageIcon::Warning));
        return;
    }
    TableManagers *t = tables();
    auto clients = t ? t->table<Clients>() : Result<Table<Clients> *>(Error(0, 0));
    Clients probe;
    probe.NOMER = row->rec.POTREB;
    auto client = clients ? clients.value()->fetch(Clients::BY_NUMBER, probe) : Result<TableRow<Clients>>(Error(0, 0));
    if (!client || !Launcher::instance().isRegistered(u"Form_Client"_s)) {
        showMessageBox(closeBox(u"Нет доступа к карточке контрагента !"_s, u"Сообщение"_s, MessageIcon::Warning));
        return;
    }
    callProcedure(u"Form_Client"_s, Request::View, client.value(), focusListOnReturn());
}

void Browse_CBExport::exportDocuments()
{
    // Repeats the condition of the button, because the handler must not depend on the button's
    // state being up to date.
    if (m_querying || m_selection->selectedCount() <= 0)
        return;
    auto *res = resourcesAs<CoreWindowResources>();
    ClientBankExportParams params;
    params.workDate = GetWorkDate();
    params.time = DayNumbers::now();
    params.periodStart = m_dateS->date();
    params.periodEnd = m_dateE->date();
    if (res)
        params.taxes = taxesOf(res->setUp());
    // The marker is taken from the settings page as it stands, even if it was not saved.
    const CBExportSelection::Marker marker{m_fColor->isChecked(), m_color->value()};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto report = m_selection->exportSelected(exportPath(m_file->text()), params, marker);
    // The busy cursor comes off before either message is shown, since the user has to answer it.
    QApplication::restoreOverrideCursor();
    if (!report)
        showMessageBox(closeBox(report.error().text, u"Ошибка"_s, MessageIcon::Error));
    else
        showMessageBox(closeBox(CBExportSelection::exportMessage(report.value()), u"Сообщение"_s,
                                report->refused.isEmpty() && report->warnings.isEmpty() ? MessageIcon::Information
                                                                                         : MessageIcon::Warning));
    // The list is reread after a failure as well, so it shows whatever the export left in the
    // rows.
    reread();
    m_list->setFocus();
}

// --- state ---------------------------------------------------------------------

void Browse_CBExport::updateButtons()
{
    // While a query runs this is false whatever the list holds, so the row commands stay disabled
    // until finishQuery. The separate lines after the loop narrow its result for the commands that
    // have further conditions.
    const bool rows = listHasRows() && !m_querying;
    for (const QString &id : {u"SELECT"_s, u"MSELECT"_s, u"SELECTALL"_s, u"DESELECT"_s, u"INVERT"_s, u"DPRINT"_s,
                              u"VIEW"_s, u"VIEWCLIENT"_s, u"CLEAR"_s})
        button(id)->setEnabled(rows);
    // Printing and viewing need their windows in the program.
    button(u"DPRINT"_s)->setEnabled(rows && Launcher::instance().isRegistered(u"Report_Vesk"_s));
    button(u"VIEW"_s)->setEnabled(rows && Launcher::instance().isRegistered(u"Form_Vesk"_s));
    button(u"VIEWCLIENT"_s)->setEnabled(rows && Launcher::instance().isRegistered(u"Form_Client"_s));
    // Tests the selection pointer first, then asks for at least one marked document; rows alone
    // are not enough.
    button(u"EXPORT"_s)->setEnabled(rows && m_selection && m_selection->selectedCount() > 0);
    button(u"FIND"_s)->setEnabled(!m_querying);
}

void Browse_CBExport::updateCurrentInfo()
{
    auto row = currentRow();
    m_client->setText(row ? row->rec.NCLIENT : QString());
    m_inn->setText(row ? row->rec.INN1 : QString());
    // After setText the cursor stands at the end, and a long name would show its tail; this brings
    // its beginning into view.
    m_client->setCursorPosition(0);
}

QMenu *Browse_CBExport::buildMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // An item presses its button and does not call the handler itself, so both share one path and
    // one enabled state. The text after \t is only displayed as a shortcut; the keys themselves
    // are handled in eventFilter.
    auto item = [&](const QString &text, const QString &id) {
        QAction *a = menu->addAction(text);
        a->setEnabled(button(id)->isEnabled());
        connect(a, &QAction::triggered, button(id), &QPushButton::click);
    };
    item(u"Запрос"_s, u"FIND"_s);
    item(u"Экспорт"_s, u"EXPORT"_s);
    item(u"Удалить"_s, u"CLEAR"_s);
    menu->addSeparator();
    item(u"Платёжка"_s, u"DPRINT"_s);
    menu->addSeparator();
    item(u"Платёжка\tF3"_s, u"VIEW"_s);
    item(u"Контрагент"_s, u"VIEWCLIENT"_s);
    menu->addSeparator();
    item(u"Все выбрать\tCtrl+A"_s, u"SELECTALL"_s);
    item(u"Все отменить\tCtrl+D"_s, u"DESELECT"_s);
    item(u"Инвертировать\tCtrl+I"_s, u"INVERT"_s);
    return menu;
}

// Takes the list's own keys and modified clicks before the table does. Returning true keeps the
// event from the table, which would otherwise move or select in its own way; what isn't handled
// goes on to the base class.
bool Browse_CBExport::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list->table() && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The other modifiers are masked out, the keypad flag among them, so arrows on the numeric
        // keypad match as well.
        const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (mods == Qt::NoModifier && k->key() == Qt::Key_Space) {
            toggleCurrent(1);
            return true;
        }
        if (mods == Qt::ShiftModifier && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            // The row being left is the one marked, and then the current row moves one step in the
            // direction of the arrow.
            toggleCurrent(k->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (mods == Qt::NoModifier && k->key() == Qt::Key_F8) {
            rangeSelect();
            return true;
        }
        if (mods == Qt::NoModifier && k->key() == Qt::Key_F5) {
            refreshList();
            return true;
        }
        if (mods == Qt::NoModifier && k->key() == Qt::Key_F3) {
            // Asked first, so an empty list gets its own message and not the one viewDocument
            // gives for a row it can't open.
            if (needRows())
                viewDocument();
            return true;
        }
        if (mods == Qt::ControlModifier && (k->key() == Qt::Key_A || k->key() == Qt::Key_D || k->key() == Qt::Key_I)) {
            markAll(k->key() == Qt::Key_A ? 1 : k->key() == Qt::Key_D ? 0 : 3);
            return true;
        }
    }
    if (m_list && watched == m_list->table()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(event);
        const Qt::KeyboardModifiers mods = m->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        // Exactly one of the two modifiers must be down; a plain click or Ctrl and Shift together
        // is left to the table.
        if (m->button() == Qt::LeftButton && (mods == Qt::ControlModifier || mods == Qt::ShiftModifier)) {
            const QModelIndex at = m_list->table()->indexAt(m->position().toPoint());
            if (at.isValid()) {
                // The clicked row is made current first, since toggleCurrent and rangeSelect both
                // act on the current row. A click below the last row has no valid index and goes
                // on to the base class.
                m_list->setCurrentRow(at.row());
                if (mods == Qt::ControlModifier)
                    toggleCurrent();
                else
                    rangeSelect();
                return true;
            }
        }
    }
    return WindowProcedure::eventFilter(watched, event);
}
