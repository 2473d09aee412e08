/*
 * Lists bank payment documents on six tabs, narrowed by period, recipient or project. The filter
 * lives in m_tab, m_date1, m_date2, m_recipient and m_project; declareList fills the last four
 * from the settings, the controls change them, and setTab hands them to the row source before rows
 * are read again. Document commands are passed to m_actions, which comes back through
 * rereadShowing to refresh the list. Totals are summed in the background by a timer, and a change
 * of filter cancels them. While m_sum exists, exactly one busy cursor is in force, so whoever
 * drops the sum must also restore the cursor.
 */
#include "payments/ui/browse_vesk.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "core/corewindowresources.h"
#include "core/setup.h"
#include "payments/ui/form_vesk.h"
#include "payments/ui/periodpickers.h"
#include "payments/ui/veskcelldelegate.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/ui/contentfit.h"
#include "platform/ui/keypadpointfilter.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Used both to show dates and to read typed ones back, so a date written by showPeriod can be
// parsed again when the field is left.
const Picture &datePicture()
{
    static const Picture p = Picture::parse(u"d6.b");
    return p;
}

// The designed columns: widths in list units.
const QString DesignFormat = uR"({f=1 w=10}{f=2 w=20 a=C h='!' ico}{f=3 w=44 a=R h='№' p='n04b' r})"
                             uR"({f=4 w=70 a=R h='Дата' p='d6.b' r}{f=5 w=26 a=C h='Дн' r})"
                             uR"({f=6 w=90 a=R h='Выписка' p='d6.b' r}{f=7 w=180 h='Контрагент' r})"
                             uR"({f=8 w=70 h='Кратко' r}{f=9 w=90 a=R h='Сумма' p='n17.2b' r})"
                             uR"({f=10 w=30 a=R h='Экз' p='n3b' r}{f=11 w=30 a=R h='Стс' p='n_2b' r})"
                             uR"({f=12 w=30 a=R h='Оч.' p='n_2b' r}{f=13 w=90 h='ИНН' r}{f=14 w=200 h='Банк' r})"
                             uR"({f=15 w=140 h='Расчетный счет' r}{f=16 w=140 h='Корр.счет' r}{f=17 w=80 h='БИК' r})"
                             uR"({f=18 w=180 h='Предприятие' r}{f=19 w=180 h='Проект' r})"_s;

const QString NoRows = u"В текущем списке нет документов !"_s;

} // namespace

// m_actions does not know the list. It gets two callbacks: one to ask for the current document,
// the other to have the list read again, optionally placed on a given document.
Browse_Vesk::Browse_Vesk(const ProcedureCall &call, QWidget *parent)
    : ListWindow(call, parent),
      m_actions(*this, [this] { return currentDocument(); },
                [this](const std::optional<TableRow<Vesk>> &shown) { rereadShowing(shown); })
{
    setHelpTopic(u"BrowseVesk.htm"_s);
    // With interval 0 the timer fires each time the event loop has dealt with its waiting events,
    // so summing goes on between the user's actions.
    m_sumTimer.setInterval(0);
    connect(&m_sumTimer, &QTimer::timeout, this, &Browse_Vesk::totalStep);
}

Browse_Vesk::~Browse_Vesk()
{
    // Override cursors are stacked for the whole application. A window destroyed in the middle of
    // a sum would leave the busy cursor everywhere. After tearDown m_sum is empty, so the cursor
    // is not restored twice.
    if (m_sum)
        QApplication::restoreOverrideCursor();
}

// The resources are not tested here: declareList refuses to go on without them, and the later
// methods rely on that.
TableManagers &Browse_Vesk::tables()
{
    return resourcesAs<CoreWindowResources>()->tables();
}

::SetUp &Browse_Vesk::setUpBuffer()
{
    return resourcesAs<CoreWindowResources>()->setUp();
}

bool Browse_Vesk::declareList()
{
    if (!resourcesAs<CoreWindowResources>())
        return false;
    auto docs = tables().table<Vesk>();
    auto clients = tables().table<Clients>();
    auto vids = tables().table<Vid>();
    // Collects the errors of the three tables, with null for each one that opened. The first real
    // error is reported and the window is not declared, since the row source needs all three.
    for (const Error *e : {docs ? nullptr : &docs.error(), clients ? nullptr : &clients.error(),
                           vids ? nullptr : &vids.error()}) {
        if (e) {
            ErrorManager::instance().throwError(*e);
            return false;
        }
    }
    m_source = std::make_unique<VeskRowSource>(docs.value(), clients.value(), vids.value());

    const ::SetUp &set = setUpBuffer();
    // The starting period runs from the date derived from the PERIOD setting to the day after the
    // working date. Dates are day numbers, so a working date of 1000 gives an end of 1001.
    m_date1 = PeriodStartDate(set.PERIOD);
    m_date2 = GetWorkDate() + 1;
    m_recipient = set.PAY_OUT_DEFAULT;
    m_project = set.PROJECT;

    setListId(u"BrwVesk"_s);
    setCaptions(u"Платёжные документы в банк"_s);
    setDesignFormat(DesignFormat);
    // The list only borrows the source; m_source owns it and has to outlive the list's reads.
    setRowSource(m_source.get());
    setOpenAtEnd(set.DOWN != 0);
    const struct
    {
        const char16_t *caption;
        int field;
    } tabs[] = {
        {u" &1. Период ", VeskRowSource::F_DATEX},      {u" &2. Выписка ", VeskRowSource::F_D_BANK},
        {u" &3. Без проводки ", 0},                     {u" &4. Контрагент ", VeskRowSource::F_CLI_PAY_1},
        {u" &5. Проект ", VeskRowSource::F_VID_NAME},   {u" &6. Сумма ", VeskRowSource::F_S1},
    };
    // The array counts from 0 but tabs are numbered from 1, so entry 0 calls applyTab(1) and entry
    // 5 calls applyTab(6). Reordering the array therefore changes which filter a caption selects.
    for (int i = 0; i < 6; ++i)
        addKeyTab(QString::fromUtf16(tabs[i].caption), tabs[i].field, [this, i] { applyTab(i + 1); });
    setSearch([this](const QString &mask) { m_source->setSearchMask(mask); });

    addButton({u"insert"_s, u"&Добавить"_s, u"Добавить документ [INS]"_s, QKeySequence(Qt::Key_Insert),
               [this] { insertDocument(); }, true});
    addButton({u"change"_s, u"&Изменить"_s, u"Изменить документ [CTRL+ENTER]"_s,
               QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { changeDocument(); }, true});
    addButton({u"delete"_s, u"&Удалить"_s, u"Удалить документ [DEL]"_s, QKeySequence(Qt::Key_Delete),
               [this] { deleteDocument(); }, true});
    addButton({u"copy"_s, u"Копия"_s, u"Новый документ - копия текущего"_s, {}, [this] { copyDocument(); }, true});
    // The keys named in the tooltips of this button and of the label, view and dprint ones are not
    // bound here. setUp creates them as separate shortcuts.
    addButton({u"mark"_s, u"Проводка"_s, u"Провести по банку или снять проводку [F11]"_s, {},
               [this] { wireDocument(); }, true});
    addButton({u"label"_s, u"Отметить"_s, u"Отметить документ [CTRL+S]"_s, {}, [this] { markDocument(); }, true});
    addButton({u"view"_s, u"Платежка"_s, u"Просмотр документа [F3]"_s, {}, [this] { viewDocument(); }});
    addButton({u"viewclient"_s, u"Контрагент"_s, u"Карточка получателя"_s, {}, [this] { viewRecipient(); }});
    // Report_Vesk takes a period and a document number. An empty period here asks for the one
    // document.
    addButton({u"dprint"_s, u"Платёжка"_s, u"Печать платежного поручения [F10]"_s, {}, [this] {
                   if (auto cur = currentDocument())
                       Launcher::instance().start(u"Report_Vesk"_s, {QString(), QString::number(cur->rec.NUMBER)});
               }});
    addButton({u"aprint"_s, u"Все за период"_s, u"Печать всех документов за период"_s, {}, [this] {
                   auto cur = currentDocument();
                   // The two day numbers are packed into one argument as fields of ten characters
                   // padded with spaces. Days 80000 and 80030 give "80000", five spaces, "80030"
                   // and five more spaces, 20 characters in all. The padding has to stay, as it
                   // fixes where the second date begins.
                   const QString range = QString::number(m_date1).leftJustified(10, u' ')
                       + QString::number(m_date2).leftJustified(10, u' ');
                   Launcher::instance().start(u"Report_Vesk"_s,
                                              {range, cur ? QString::number(cur->rec.NUMBER) : QString()});
               }});
    // The two office buttons differ only in the mode passed as the first argument. It is captured
    // by value, because the tuple is gone by the time the button is pressed.
    for (const auto &[id, caption, tip, mode] :
         {std::tuple{u"wprint"_s, u"Платежка (Word)"_s, u"Платежка в шаблоне MS Word"_s, u"1"_s},
          std::tuple{u"ooprint"_s, u"Платёжка (Writer)"_s, u"Платежка в шаблоне Libre Writer"_s, u"2"_s}})
        addButton({id, caption, tip, {}, [this, mode] {
                       if (auto cur = currentDocument())
                           Launcher::instance().start(u"PrintOfficeTemplate"_s,
                                                      {mode, QString::number(cur->rec.NUMBER)});
                   }});
    return true;
}

bool Browse_Vesk::setUp()
{
    if (!ListWindow::setUp())
        return false;
    buildControls();
    list()->table()->setItemDelegate(new VeskCellDelegate(list()));
    const struct
    {
        QKeySequence key;
        void (Browse_Vesk::*action)();
    } keys[] = {
        {QKeySequence(Qt::Key_F3), &Browse_Vesk::viewDocument},
        {QKeySequence(Qt::Key_F11), &Browse_Vesk::wireDocument},
        {QKeySequence(Qt::CTRL | Qt::Key_S), &Browse_Vesk::markDocument},
    };
    // A disabled button does not answer its own key, whereas these shortcuts still fire on an
    // empty list and let needRows tell the user why nothing happens. The context limits them to
    // focus inside this window, so two open windows do not compete for the same key.
    for (const auto &k : keys) {
        auto *sc = new QShortcut(k.key, this);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        // The method pointer is copied into the lambda, as the keys array ends with setUp.
        connect(sc, &QShortcut::activated, this, [this, a = k.action] { (this->*a)(); });
    }
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WidgetWithChildrenShortcut);
    // F10 goes through the button instead of starting the report itself, so it stays without
    // effect when updateRowButtons has disabled printing.
    connect(f10, &QShortcut::activated, this, [this] {
        if (needRows())
            if (QPushButton *b = button(u"dprint"_s); b && b->isEnabled())
                b->click();
    });
    // Whether the row buttons are enabled depends on the row count, so each model signal that can
    // change the count leads to updateRowButtons.
    WindowedListModel *model = list()->model();
    connect(model, &QAbstractItemModel::modelReset, this, &Browse_Vesk::updateRowButtons);
    connect(model, &QAbstractItemModel::rowsInserted, this, &Browse_Vesk::updateRowButtons);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &Browse_Vesk::updateRowButtons);
    connect(list(), &ListView::currentRowChanged, this, &Browse_Vesk::showRecipientLines);
    // Has to follow buildControls: applyTab also shows and hides the controls that belong to the
    // tab.
    applyTab(m_tab);
    updateRowButtons();
    showRecipientLines();
    setMinimumHeight(140);
    // Runs only once control is back in the event loop, after setUp has returned. With this as
    // context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { ToggleListSize(m_toggleState); });
    return true;
}

void Browse_Vesk::tearDown()
{
    // The sum reads the document table, so it is stopped before the base class tears the window
    // down.
    m_sumTimer.stop();
    if (m_sum) {
        m_sum.reset();
        QApplication::restoreOverrideCursor();
    }
    ListWindow::tearDown();
}

// Expects the window's layout to be a box whose first item is the box holding the list. Otherwise
// no controls are made, which is why applyTab, showPeriod, clearTotal and showRecipientLines test
// for them before use.
void Browse_Vesk::buildControls()
{
    auto *outer = qobject_cast<QBoxLayout *>(layout());
    auto *left = outer ? qobject_cast<QBoxLayout *>(outer->itemAt(0)->layout()) : nullptr;
    if (!left)
        return;

    m_periodRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_periodRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_dateEdit1 = new QLineEdit(m_periodRow);
    m_dateEdit2 = new QLineEdit(m_periodRow);
    for (QLineEdit *e : {m_dateEdit1, m_dateEdit2}) {
        e->setMaxLength(10);
        ContentFit::setEntryPicture(e, datePicture().text());
        e->setToolTip(u"Период списка документов"_s);
        KeypadPointFilter::install(e);
    }
    m_calendar1 = new QPushButton(m_periodRow);
    m_calendar2 = new QPushButton(m_periodRow);
    m_period = new QPushButton(m_periodRow);
    m_calendar1->setIcon(ProgramIcon::named(u"~calendar.ico"_s));
    m_calendar2->setIcon(ProgramIcon::named(u"~calendar.ico"_s));
    m_period->setIcon(ProgramIcon::named(u"~period.ico"_s));
    m_calendar1->setToolTip(u"Календарь"_s);
    m_calendar2->setToolTip(u"Календарь"_s);
    m_period->setToolTip(u"Задать период"_s);
    // The pickers are separate procedures. When one is not registered its button is disabled, and
    // dates can still be typed.
    const bool dates = Launcher::instance().isRegistered(u"SelectDate"_s);
    m_calendar1->setEnabled(dates);
    m_calendar2->setEnabled(dates);
    m_period->setEnabled(Launcher::instance().isRegistered(u"AskPeriod"_s));
    row->addWidget(new QLabel(u"Период с"_s, m_periodRow));
    row->addWidget(m_dateEdit1);
    row->addWidget(m_calendar1);
    row->addWidget(new QLabel(u"по"_s, m_periodRow));
    row->addWidget(m_dateEdit2);
    row->addWidget(m_calendar2);
    row->addWidget(m_period);
    m_clientBox = new QComboBox(m_periodRow);
    m_clientBox->setMinimumWidth(200);
    m_projectBox = new QComboBox(m_periodRow);
    m_projectBox->setMinimumWidth(200);
    row->addWidget(m_clientBox, 1);
    row->addWidget(m_projectBox, 1);
    m_totalButton = new QPushButton(u"Итог"_s, this);
    m_total = new QLineEdit(this);
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setMaximumWidth(160);
    ContentFit::setEntryPicture(m_total, u"n17.2"_s);
    m_amount = new QLineEdit(this);
    m_amount->setMaximumWidth(160);
    ContentFit::setEntryPicture(m_amount, u"n17.2"_s);
    m_amount->setToolTip(u"Сумма документа для поиска"_s);
    KeypadPointFilter::install(m_amount);
    row->addStretch(0);
    row->addWidget(m_amount);
    row->addWidget(m_totalButton);
    row->addWidget(m_total);
    // The row goes above the search field when there is one, otherwise straight above the list.
    // With the search field at index 1 and the list at 2, the row is inserted at 1 and the list
    // moves to 3.
    left->insertWidget(left->indexOf(list()) - (searchField() ? 1 : 0), m_periodRow);

    auto *lines = new QVBoxLayout;
    // The loop variable is a reference to the pointer, so the new labels are stored in
    // m_recipientLines itself.
    for (QLabel *&l : m_recipientLines) {
        l = new QLabel(this);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(l);
    }
    // The list's index is looked up again, because inserting the period row has shifted it.
    left->insertLayout(left->indexOf(list()) + 1, lines);

    m_toggle = new QPushButton(this);
    m_toggle->setCheckable(true);
    m_toggle->setIcon(ProgramIcon::named(u"~fix.ico"_s));
    m_toggle->setToolTip(u"Режим отображения окна"_s);
    // Without focus of its own, the toggle can be clicked while the keyboard stays in the list.
    m_toggle->setFocusPolicy(Qt::NoFocus);
    sideLayout()->insertWidget(0, m_toggle);
    // Both members must be set before the toggle is connected and before the delayed call in
    // setUp, since ToggleListSize works on this state.
    m_toggleState.window = placeWidget();
    m_toggleState.toggle = m_toggle;
    connect(m_toggle, &QPushButton::toggled, this, [this] { ToggleListSize(m_toggleState); });

    // The blank first entry carries 0, the value for no recipient chosen. Each later entry carries
    // the client's number as its data, and if the table cannot be opened the blank one is all
    // there is.
    m_clientBox->addItem(QString(), 0);
    if (auto clients = tables().table<Clients>())
        clients.value()->forEach(KeyRead<Clients>{.key = Clients::BY_NAME}, [this](const TableRow<Clients> &r) {
            m_clientBox->addItem(FieldText::clip(r.rec.PAY_1), r.rec.NOMER);
            return true;
        });
    m_projectBox->addItem(QString(), 0);
    if (auto vids = tables().table<Vid>())
        vids.value()->forEach(KeyRead<Vid>{.key = Vid::BY_NAME}, [this](const TableRow<Vid> &r) {
            // The name is followed by the start date in brackets when DATE_S is set. A nonzero
            // DATE_E adds the exclusion icon but leaves the project selectable.
            const QString text = FieldText::clip(r.rec.NAME)
                + (r.rec.DATE_S ? u"  ("_s + datePicture().formatDate(DayNumber(r.rec.DATE_S)).trimmed() + u")"_s
                                : QString());
            m_projectBox->addItem(r.rec.DATE_E ? ProgramIcon::named(u"~exclude.ico"_s) : QIcon(), text,
                                  int(r.rec.NUMBER));
            return true;
        });
    // A number that is not in the box gives index -1, which is replaced by 0, the blank entry.
    auto choose = [](QComboBox *box, int value) {
        const int i = box->findData(value);
        box->setCurrentIndex(i >= 0 ? i : 0);
    };
    choose(m_clientBox, m_recipient);
    choose(m_projectBox, m_project);
    showPeriod();

    // Leaving the field without a change must not reread the list, hence the comparison with
    // m_date1. For unreadable or unchanged text the field is simply rewritten from the stored
    // date.
    connect(m_dateEdit1, &QLineEdit::editingFinished, this, [this] {
        if (const auto d = datePicture().deformatDate(m_dateEdit1->text().trimmed()); d && *d != m_date1)
            setPeriodStart(*d);
        else
            showPeriod();
    });
    connect(m_dateEdit2, &QLineEdit::editingFinished, this, [this] {
        if (const auto d = datePicture().deformatDate(m_dateEdit2->text().trimmed()); d && *d != m_date2)
            setPeriodEnd(*d);
        else
            showPeriod();
    });
    connect(m_calendar1, &QPushButton::clicked, this, [this] { pickDate(1); });
    connect(m_calendar2, &QPushButton::clicked, this, [this] { pickDate(2); });
    connect(m_period, &QPushButton::clicked, this, &Browse_Vesk::askPeriod);
    // Qt sends activated only when the user picks an entry, so setting the index from code does
    // not start a reread.
    connect(m_clientBox, &QComboBox::activated, this,
            [this](int i) { setChosenRecipient(m_clientBox->itemData(i).toInt()); });
    connect(m_projectBox, &QComboBox::activated, this,
            [this](int i) { setChosenProject(quint16(m_projectBox->itemData(i).toInt())); });
    connect(m_totalButton, &QPushButton::clicked, this, &Browse_Vesk::totalMenu);
    // The amount is not a filter: it moves the list to a matching place through locate. An empty
    // field is ignored.
    connect(m_amount, &QLineEdit::editingFinished, this, [this] {
        if (!m_amount->text().trimmed().isEmpty())
            list()->locate(m_amount->text().trimmed());
    });
}

// The source receives the filter before anything is read, and the old total is dropped because it
// belonged to the previous tab. The amount tab has no period, so its search amount replaces the
// dates, the total and the search mask.
void Browse_Vesk::applyTab(int tab)
{
    m_tab = tab;
    m_source->setTab(tab, m_date1, m_date2, m_recipient, m_project);
    clearTotal();
    const bool periodic = tab != VeskRowSource::AmountTab;
    if (m_periodRow) {
        // The casts give the braced list a single element type; without them it could not be
        // deduced from line edits and buttons.
        for (QWidget *w : {static_cast<QWidget *>(m_dateEdit1), static_cast<QWidget *>(m_dateEdit2),
                           static_cast<QWidget *>(m_calendar1), static_cast<QWidget *>(m_calendar2),
                           static_cast<QWidget *>(m_period), static_cast<QWidget *>(m_totalButton),
                           static_cast<QWidget *>(m_total)})
            w->setVisible(periodic);
        m_clientBox->setVisible(tab == VeskRowSource::RecipientTab);
        m_projectBox->setVisible(tab == VeskRowSource::ProjectTab);
        m_amount->setVisible(!periodic);
    }
    if (searchField())
        searchField()->setVisible(periodic);
    // From an empty view the list reads on its own; from a full one the
    // list layer reads it again after this.
    if (isOpened() && list()->model()->rowCount() == 0)
        list()->toFirst();
}

// Reads the list again with the current filter. forgetJoins drops the remembered recipient and
// project data first, so a card edited meanwhile shows its new content.
void Browse_Vesk::reread()
{
    m_source->setTab(m_tab, m_date1, m_date2, m_recipient, m_project);
    m_source->forgetJoins();
    if (list()->model()->rowCount() == 0)
        list()->toFirst();
    else
        list()->refresh();
    updateRowButtons();
    showRecipientLines();
}

void Browse_Vesk::showPeriod()
{
    if (m_dateEdit1)
        m_dateEdit1->setText(datePicture().formatDate(m_date1).trimmed());
    if (m_dateEdit2)
        m_dateEdit2->setText(datePicture().formatDate(m_date2).trimmed());
}

void Browse_Vesk::setPeriodStart(DayNumber day)
{
    // The start cannot pass the end: with a period of 10 to 20, a start of 25 becomes 20.
    // showPeriod then puts the corrected date into the field.
    m_date1 = day > m_date2 ? m_date2 : day;
    showPeriod();
    clearTotal();
    reread();
}

void Browse_Vesk::setPeriodEnd(DayNumber day)
{
    // The mirror case: with a period of 10 to 20, an end of 5 becomes 10.
    m_date2 = day < m_date1 ? m_date1 : day;
    showPeriod();
    clearTotal();
    reread();
}

void Browse_Vesk::setChosenRecipient(qint32 number)
{
    // The total was counted for the former recipient, so it is cleared before the list is read for
    // the new one.
    m_recipient = number;
    clearTotal();
    reread();
}

void Browse_Vesk::setChosenProject(quint16 number)
{
    m_project = number;
    clearTotal();
    reread();
}

void Browse_Vesk::pickDate(int which)
{
    // The picked date goes through the same setters as a typed one and is limited in the same way.
    PeriodPickers::pickDate(*this, which == 1 ? m_date1 : m_date2, [this, which](DayNumber d) {
        if (which == 1)
            setPeriodStart(d);
        else
            setPeriodEnd(d);
    });
}

void Browse_Vesk::askPeriod()
{
    PeriodPickers::askPeriod(
        *this, m_date1, m_date2,
        [this](DayNumber start, DayNumber end) {
            // Both ends are stored together. Through the setters, moving 10 to 20 on to 30 to 40
            // would first cut the new start down to the old end, 20.
            m_date1 = start;
            m_date2 = end;
            showPeriod();
            clearTotal();
            reread();
        },
        [this] { list()->setFocus(); });
}

std::optional<TableRow<Vesk>> Browse_Vesk::currentDocument() const
{
    const RowSource::Row *row = list()->currentSourceRow();
    // A row can be present without its data, and that counts as no current document. The caller
    // gets a copy, which stays valid when the list is read again.
    if (!row || !row->data)
        return std::nullopt;
    return VeskRowSource::listRow(*row).doc;
}

// Guards the commands that can arrive by shortcut while their buttons are disabled, and tells the
// user when there is nothing to act on.
bool Browse_Vesk::needRows()
{
    if (list()->model()->rowCount() > 0 && currentDocument())
        return true;
    showMessage(NoRows);
    return false;
}

void Browse_Vesk::updateRowButtons()
{
    const bool rows = list()->model()->rowCount() > 0;
    Launcher &l = Launcher::instance();
    // First every row button follows the row count; the steps after it then narrow those that also
    // need a registered procedure. The order matters, because mark and label are set in this loop
    // and overridden below.
    for (const QString &id : {u"change"_s, u"delete"_s, u"copy"_s, u"mark"_s, u"label"_s, u"view"_s,
                              u"viewclient"_s}) {
        if (QPushButton *b = button(id))
            b->setEnabled(rows);
    }
    if (QPushButton *b = button(u"mark"_s))
        b->setEnabled(rows && l.isRegistered(u"AskVesk"_s));
    if (QPushButton *b = button(u"label"_s))
        b->setEnabled(rows && l.isRegistered(u"SelectMark"_s));
    for (const QString &id : {u"dprint"_s, u"aprint"_s})
        if (QPushButton *b = button(id))
            b->setEnabled(rows && l.isRegistered(u"Report_Vesk"_s));
    for (const QString &id : {u"wprint"_s, u"ooprint"_s})
        if (QPushButton *b = button(id))
            b->setEnabled(rows && l.isRegistered(u"PrintOfficeTemplate"_s));
}

void Browse_Vesk::showRecipientLines()
{
    if (!m_recipientLines[0])
        return;
    const RowSource::Row *row = list()->currentSourceRow();
    // An empty client is used when there is no loaded row, so the same code then blanks the three
    // lines.
    const Clients none;
    const Clients &c = row && row->data ? VeskRowSource::listRow(*row).recipient : none;
    m_recipientLines[0]->setText(FieldText::clip(c.PAY_1));
    m_recipientLines[1]->setText(FieldText::clip(c.ADRESS));
    // The caption is left out together with an empty number, so that it does not stand alone.
    m_recipientLines[2]->setText(c.INN.trimmed().isEmpty() ? QString() : u"ИНН "_s + c.INN.trimmed());
}

// Called by m_actions after a command. Without a document the list is just reread. With one, the
// filter is set first, then the row is read again with its joined data and highlighted; if that
// fails, the plain reread at the end takes over.
void Browse_Vesk::rereadShowing(const std::optional<TableRow<Vesk>> &shown)
{
    if (!shown) {
        reread();
        return;
    }
    m_source->setTab(m_tab, m_date1, m_date2, m_recipient, m_project);
    m_source->forgetJoins();
    if (auto joined = m_source->reread(VeskRowSource::rowOf(*shown))) {
        list()->showRow(joined.value());
        updateRowButtons();
        showRecipientLines();
        return;
    }
    reread();
}

void Browse_Vesk::insertDocument()
{
    m_actions.insertDocument();
}

void Browse_Vesk::copyDocument()
{
    m_actions.copyDocument();
}

void Browse_Vesk::changeDocument()
{
    m_actions.changeDocument();
}

void Browse_Vesk::viewDocument()
{
    if (needRows())
        m_actions.viewDocument();
}

void Browse_Vesk::deleteDocument()
{
    m_actions.deleteDocument();
}

void Browse_Vesk::wireDocument()
{
    // F11 can get here with the button disabled, so the rows are checked before the action starts.
    if (needRows())
        m_actions.wireDocument();
}

void Browse_Vesk::markDocument()
{
    if (needRows())
        m_actions.markDocument();
}

void Browse_Vesk::viewRecipient()
{
    const auto cur = currentDocument();
    if (!cur)
        return;
    // POTREB holds the recipient's number, and 0 means that none was given, so there is no card to
    // look for.
    if (cur->rec.POTREB == 0) {
        showMessage(u"Для документа не указан контрагент !"_s);
        return;
    }
    auto clients = tables().table<Clients>();
    Clients probe;
    probe.NOMER = cur->rec.POTREB;
    // If the table did not open, its error is wrapped in the same result type. The single test of
    // found then covers both a closed table and a missing client.
    auto found = clients ? clients.value()->fetch(Clients::BY_NUMBER, probe) : Result<TableRow<Clients>>(clients.error());
    if (!found || !Launcher::instance().isRegistered(u"Form_Client"_s)) {
        showMessage(u"Нет доступа к карточке контрагента !"_s);
        return;
    }
    callProcedure(u"Form_Client"_s, Request::Change, found.value(), [this](const ProcedureResult &r) {
        // The recipient's name and details are shown in the list and under it, so a saved card
        // calls for a full reread, which also drops the remembered joins.
        if (r.response == Response::Completed)
            reread();
    });
}

// The tab decides which kind of sum is started. Only the period tab offers a choice, and closing
// its menu without choosing matches no branch. The amount tab falls to the default, and its total
// button is hidden.
void Browse_Vesk::totalMenu()
{
    switch (m_tab) {
    case VeskRowSource::PeriodTab: {
        QMenu menu(this);
        QAction *all = menu.addAction(u"ВСЕ"_s);
        QAction *wired = menu.addAction(ProgramIcon::named(u"~lock1.ico"_s), u"С проводкой"_s);
        QAction *unwired = menu.addAction(u"Без проводки"_s);
        menu.addSeparator();
        QAction *clear = menu.addAction(u"Очистить"_s);
        QAction *chosen = ListView::popup(menu, m_totalButton);
        if (chosen == all)
            startTotal(SumDocuments::All);
        else if (chosen == wired)
            startTotal(SumDocuments::WiredByDate);
        else if (chosen == unwired)
            startTotal(SumDocuments::Unwired);
        else if (chosen == clear)
            clearTotal();
        break;
    }
    case VeskRowSource::StatementTab:
        startTotal(SumDocuments::ByStatementDate);
        break;
    case VeskRowSource::UnwiredTab:
        startTotal(SumDocuments::Unwired);
        break;
    case VeskRowSource::RecipientTab:
        startTotal(SumDocuments::ByRecipient);
        break;
    case VeskRowSource::ProjectTab:
        startTotal(SumDocuments::WiredByProject);
        break;
    default:
        break;
    }
}

void Browse_Vesk::startTotal(int kind)
{
    // Cancels a sum still running, so its cursor is restored before a new one is set.
    clearTotal();
    auto docs = tables().table<Vesk>();
    if (!docs)
        return;
    SumDocuments::Request request;
    // The filter is copied into the request, so the sum works on the values that held when it was
    // started.
    request.kind = kind;
    request.start = m_date1;
    request.end = m_date2;
    request.recipient = m_recipient;
    request.project = m_project;
    m_sum = std::make_unique<SumDocuments>(*docs.value(), request);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_sumTimer.start();
}

// One timer tick of the sum. A failed step or a finished table ends the loop early; otherwise the
// next tick carries on from where this one stopped.
void Browse_Vesk::totalStep()
{
    if (!m_sum) {
        m_sumTimer.stop();
        return;
    }
    // Short batches: the window answers between them.
    QElapsedTimer clock;
    clock.start();
    Result<bool> more = true;
    // The clock is looked at only between steps, so a tick may run over 40 ms by part of one step.
    // If a step takes 15 ms, the third starts at 30 and ends at 45, and the loop stops there.
    while (more && more.value() && clock.elapsed() < 40)
        more = m_sum->step(200);
    // There is more to sum and the time is used up: the timer keeps running and the total field is
    // not touched yet.
    if (more && more.value())
        return;
    m_sumTimer.stop();
    QApplication::restoreOverrideCursor();
    if (!more)
        ErrorManager::instance().throwError(more.error());
    else
        m_total->setText(Picture::parse(u"n17.2").formatInt(m_sum->total(), 2).trimmed());
    // Released last, as the total above is still read from it.
    m_sum.reset();
}

// Can be called with no sum running, and before the controls exist. It stops the timer, drops the
// sum and restores the cursor together, then shows zero so that no figure from an earlier filter
// remains.
void Browse_Vesk::clearTotal()
{
    if (m_sum) {
        m_sumTimer.stop();
        m_sum.reset();
        QApplication::restoreOverrideCursor();
    }
    if (m_total)
        m_total->setText(Picture::parse(u"n17.2").formatInt(0, 2).trimmed());
}
