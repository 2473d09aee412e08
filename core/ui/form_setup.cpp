/*
 * Shows one settings record for adding, changing or viewing, and handles its deletion without
 * building the form. setUp() fixes the mode, copies the record, builds the controls, fills the
 * lists and then shows the values, in that order. On OK accept() calls takeScreen() to move the
 * controls back into m_record and writes it through the table, with m_original kept as the row was
 * on opening. Several choices live together in the SOTA text: m_options holds them unpacked
 * between setUp() and takeScreen(). A value that no control can show stays as stored unless the
 * user picks another.
 */
#include "core/ui/form_setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/chem.h"
#include "core/clients.h"
#include "core/corewindowresources.h"
#include "core/setupvariants.h"
#include "core/vid.h"
#include "platform/errormanager.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The status code shows two digits, with a leading zero.
class TwoDigitSpinBox final : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // Changes the display only: 7 shows as "07" while value() stays 7.
    QString textFromValue(int value) const override { return QString::number(value).rightJustified(2, u'0'); }
};

// The stored code is the place in this list counted from 1, not the number printed in the text:
// "6. 09 МАЯ 2009" is the eighth item and is stored as 8. A new item in the middle would change
// the meaning of records already saved, and showRecord() checks the code against the length of 8.
const QStringList &dateFormats()
{
    static const QStringList items{
        u"1. 9.05.2009"_s,        u"2. 09.05.2009"_s,      u"3. 9 МАЯ 2009 г."_s, u"4. 9.05.2009 года"_s,
        u"5. 09.05.2009 года"_s, u"5. 9 МАЯ 2009 года"_s, u"5. 09 МАЯ 2009 г."_s, u"6. 09 МАЯ 2009"_s,
    };
    return items;
}

// Stored by place from 1, as the dates are; showRecord() accepts codes up to 18, the length of
// this list.
const QStringList &sumFormats()
{
    static const QStringList items{
        u"01. 12,345,678"_s,      u"02. 12345678"_s,      u"03. 12,345,678="_s,    u"04. 12345678-90(=)"_s,
        u"05. 12,345,678.90"_s,   u"06. 12345678.90"_s,   u"07. 12,345,678.90="_s, u"08. 12345678.90="_s,
        u"09. 12,345,678=90"_s,   u"10. 12345678=90"_s,   u"11. 12,345,678 90"_s,  u"12. 12345678 90"_s,
        u"13. 12,345,678-90"_s,   u"14. 12345678-90"_s,   u"15. 12345678-90="_s,   u"16. 12345678,90"_s,
        u"17. 12345678,90="_s,    u"18. 12345678,90 ="_s,
    };
    return items;
}

QDoubleSpinBox *percentSpin(QWidget *parent)
{
    auto *s = new QDoubleSpinBox(parent);
    // The box holds what it shows: a stored rate above 150 or with more than two decimals is
    // bounded or rounded on display, and that value is what takeScreen() reads back.
    s->setRange(0.0, 150.0);
    s->setDecimals(2);
    s->setSingleStep(1.0);
    s->setSuffix(u" %"_s);
    return s;
}

void selectData(QComboBox *combo, const QVariant &value)
{
    // An unknown value gives index -1, no selection. This has to be set, because a combo box
    // selects the first item added to it, and that item would otherwise be saved in place of the
    // stored value.
    combo->setCurrentIndex(combo->findData(value));
}

} // namespace

Form_Setup::Form_Setup(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setKeepsPlace(true);
    setHelpTopic(u"FormSetup.htm"_s);
    setHighlightsFocus(true);
}

QWidget *Form_Setup::control(const QString &name) const
{
    // An unknown name gives a null pointer.
    return m_controls.value(name);
}

QAbstractButton *Form_Setup::optionButton(const QString &name, int value) const
{
    QButtonGroup *g = m_optionGroups.value(name);
    // Null both for an unknown group and for a value that none of its buttons has.
    return g ? g->button(value) : nullptr;
}

// Returns true once the form is built. It returns false when there is nothing to show: no record
// outside an insert, a deletion already dealt with in runDelete(), or a request of another kind.
bool Form_Setup::setUp()
{
    const auto *row = std::any_cast<TableRow<SetUp>>(&payload());
    // Later code reads m_mode and not request(), since a refused deletion goes on as a view.
    m_mode = request();
    // An insert may come without a record and then starts from a default one; with a record it
    // starts from that record's values.
    if (!row && m_mode != Request::Insert)
        return false;
    if (row)
        m_original = *row;

    if (m_mode == Request::Delete) {
        // The setting in use can't be deleted: after the message it is opened for viewing instead.
        if (m_original.rec.CURRENTX == 0)
            return runDelete(m_original);
        showMessage(u"Нельзя удалять текущую настройку программы !"_s);
        m_mode = Request::View;
    }
    // Edits go to this copy; m_original stays untouched because the update in accept() needs the
    // old row.
    m_record = m_original.rec;
    if (m_mode == Request::Insert) {
        SetupVariants::primeNew(m_record);
    } else if (m_mode != Request::Change && m_mode != Request::View) {
        return false;
    }

    // Options are read as digits; an office suite other than 0 or 1 is 0.
    m_options = SetupOptions::read(m_record.SOTA);
    if (m_options.at(SetupOptions::OfficeSuite) > 1)
        m_options.set(SetupOptions::OfficeSuite, 0);

    build();
    // The lists must be filled before showRecord(), which finds the stored firm, project and
    // payment kind among their items.
    fillLists();
    showRecord();
    // Needed besides the signal connection: toggled is not emitted when the loaded value equals
    // the box's starting state.
    showPaymentKind();

    static const char16_t *tabIcons[] = {u"~add.ico", u"~edit.ico", u"~z_view1.ico"};
    // Picks the icon by mode: 0 for insert, 1 for change, 2 for view.
    const int icon = m_mode == Request::Insert ? 0 : m_mode == Request::Change ? 1 : 2;
    m_tabs->setTabIcon(0, ProgramIcon::named(QString::fromUtf16(tabIcons[icon])));

    if (m_mode == Request::View) {
        // The pages are disabled, not the tab widget, so that the user can still switch between
        // them while viewing.
        for (int i = 0; i < m_tabs->count(); ++i)
            m_tabs->widget(i)->setEnabled(false);
        m_ok->hide();
        m_cancel->setText(u"Закрыть"_s);
        m_cancel->setDefault(true);
        m_cancel->setFocus();
        setCaption(u"Просмотр настройки"_s);
    } else {
        setCaption(m_mode == Request::Insert ? u"Добавить настройку ?"_s : u"Изменить настройку ?"_s);
        m_name->setFocus();
    }
    return true;
}

// Each path returns false, whether the row was removed, the user declined or the removal failed; a
// failure is reported first. setUp() passes this result on, so the form is never built for a
// deletion.
bool Form_Setup::runDelete(const TableRow<SetUp> &row)
{
    // A delete shows no form: the confirmation, then the relation manager.
    if (ErrorManager::instance().throwMessage(11) != MessageAnswer::Yes)
        return false;
    auto *own = resourcesAs<CoreWindowResources>();
    if (!own)
        return false;
    if (auto r = own->tables().remove<SetUp>(row); !r)
        ErrorManager::instance().throwError(r.error());
    return false;
}

// Builds a titled box of radio buttons and files it under its name twice: the box for control()
// and the group for reading the choice. Each text is paired with the value at the same place, so
// both lists need the same length. The caller puts the box into a layout.
QButtonGroup *Form_Setup::option(const QString &name, const QString &title, const QStringList &texts,
                                 const QList<int> &values, QWidget *parent, bool vertical)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(box))
                                  : static_cast<QBoxLayout *>(new QHBoxLayout(box));
    auto *group = new QButtonGroup(box);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto *radio = new QRadioButton(texts.at(i), box);
        // The button's id is the stored value itself. Ids must not be negative, since checkedId()
        // gives -1 when nothing is chosen.
        group->addButton(radio, values.at(i));
        layout->addWidget(radio);
    }
    m_controls.insert(name, box);
    m_optionGroups.insert(name, group);
    return group;
}

void Form_Setup::build()
{
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 1);
    // Gives the widget its object name and files it for control() under the same name.
    auto remember = [this](const QString &name, QWidget *w) {
        w->setObjectName(name);
        m_controls.insert(name, w);
    };

    // --- " &1. Общие " ------------------------------------------------------
    auto *general = new QWidget(m_tabs);
    auto *g = new QGridLayout(general);
    m_name = new QLineEdit(general);
    m_name->setMaxLength(40);
    m_name->setToolTip(u"Наименование настройки программы"_s);
    remember(u"SET:NAME"_s, m_name);
    m_firm = new QComboBox(general);
    remember(u"LOC:NENT"_s, m_firm);
    m_project = new QComboBox(general);
    m_project->setToolTip(u"Выберите проект из списка"_s);
    remember(u"LOC:NVID"_s, m_project);
    auto *names = new QFormLayout;
    names->addRow(u"Наименование"_s, m_name);
    names->addRow(u"Предприятие"_s, m_firm);
    names->addRow(u"Проект"_s, m_project);
    g->addLayout(names, 0, 0, 1, 2);

    option(u"SET:TYPECOPY"_s, u" Кол-во копий отчетов задавать "_s,
           {u"Командами принтера"_s, u"Копированием листов отчета"_s}, {0, 1}, general);
    option(u"LOC:S9"_s, u"Сообщение в платежке при отсутствии второй подписи "_s,
           {u"Вторая подпись не предусмотрена"_s, u"С правом одной подписи"_s, u"Без второй подписи"_s}, {0, 1, 2},
           general);
    // The stored value is the place of the thickness, not the thickness: "15" is stored as 4.
    option(u"LOC:S7"_s, u" Толщина линий в отчетах "_s, {u"1"_s, u"5"_s, u"7"_s, u"10"_s, u"15"_s, u"20"_s},
           {0, 1, 2, 3, 4, 5}, general, false);
    g->addWidget(control(u"SET:TYPECOPY"_s), 1, 0);
    g->addWidget(control(u"LOC:S9"_s), 1, 1);
    g->addWidget(control(u"LOC:S7"_s), 2, 0, 1, 2);

    m_endPoint = new QCheckBox(u"Не ставить точку в конце суммы прописью"_s, general);
    remember(u"SET:ENDPOINT"_s, m_endPoint);
    m_noZeroKopecks = new QCheckBox(u"Не печатать в сумме прописью '00 копеек'"_s, general);
    remember(u"SET:NOTZERROPRINT"_s, m_noZeroKopecks);
    g->addWidget(m_endPoint, 3, 0, 1, 2);
    g->addWidget(m_noZeroKopecks, 4, 0, 1, 2);

    auto *periodRow = new QHBoxLayout;
    auto *periodLabel =
        new QLabel(u"Период для списков по умолчанию (91 год, 92 квартал, 93 месяц, 94 декада, 95 неделя)"_s, general);
    periodLabel->setWordWrap(true);
    m_period = new QSpinBox(general);
    // 0 (the working date) is the smallest code with a meaning: the field
    // is unsigned, and a negative entry would be stored as years back.
    m_period->setRange(0, 999);
    m_period->setSuffix(u" дн."_s);
    remember(u"SET:PERIOD"_s, m_period);
    periodLabel->setBuddy(m_period);
    periodRow->addWidget(periodLabel, 1);
    periodRow->addWidget(m_period);
    g->addLayout(periodRow, 5, 0, 1, 2);

    m_keepQuotes = new QCheckBox(u"Не заменять кавычки при экспорте в Microsoft Word"_s, general);
    remember(u"SET:SETWORD1"_s, m_keepQuotes);
    g->addWidget(m_keepQuotes, 6, 0, 1, 2);
    auto *ndsRow = new QHBoxLayout;
    m_nds = percentSpin(general);
    remember(u"SET:NDS"_s, m_nds);
    auto *ndsLabel = new QLabel(u"Ставка налога (НДС)"_s, general);
    ndsLabel->setBuddy(m_nds);
    ndsRow->addWidget(ndsLabel);
    ndsRow->addWidget(m_nds);
    ndsRow->addStretch(1);
    g->addLayout(ndsRow, 7, 0, 1, 2);
    m_openAtEnd = new QCheckBox(u"При открытии списка - перейти на последний документ"_s, general);
    remember(u"SET:DOWN"_s, m_openAtEnd);
    m_bigCalendar = new QCheckBox(u"Большой калькулятор и календарь"_s, general);
    remember(u"LOC:S8"_s, m_bigCalendar);
    g->addWidget(m_openAtEnd, 8, 0, 1, 2);
    g->addWidget(m_bigCalendar, 9, 0, 1, 2);
    // The choice is which kind of document the reports and the template fill
    // make: named by the file it gives.
    option(u"LOC:S3"_s, u"Пакет офисных программ"_s, {u"DOCX (Microsoft Word)"_s, u"ODT (LibreOffice Writer)"_s}, {0, 1},
           general, false);
    g->addWidget(control(u"LOC:S3"_s), 10, 0, 1, 2);
    g->setRowStretch(11, 1);
    m_tabs->addTab(general, u" &1. Общие "_s);

    // --- " &2. Платежные документы " -------------------------------------------
    auto *documents = new QWidget(m_tabs);
    auto *d = new QGridLayout(documents);
    auto *taxes = new QGroupBox(u" Налоги для расчета шаблонов назначения платежа "_s, documents);
    auto *t = new QGridLayout(taxes);
    // One row for each of the three taxes; the control names end in 1 to 3 while the arrays count
    // from 0, so SET:NAME_NALOG_1 is m_taxName[0].
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        m_taxName[i] = new QLineEdit(taxes);
        m_taxName[i]->setMaxLength(20);
        remember(u"SET:NAME_NALOG_"_s + n, m_taxName[i]);
        m_taxRate[i] = percentSpin(taxes);
        remember(u"SET:PROCENT_NALOG_"_s + n, m_taxRate[i]);
        m_taxIncluded[i] = new QCheckBox(u"в том числе"_s, taxes);
        remember(u"SET:NALOG_VID_"_s + n, m_taxIncluded[i]);
        t->addWidget(new QLabel(u"Наименование"_s, taxes), i, 0);
        t->addWidget(m_taxName[i], i, 1);
        t->addWidget(new QLabel(u"Процент"_s, taxes), i, 2);
        t->addWidget(m_taxRate[i], i, 3);
        t->addWidget(m_taxIncluded[i], i, 4);
    }
    d->addWidget(taxes, 0, 0, 1, 2);

    m_dateFormat = new QComboBox(documents);
    m_dateFormat->addItems(dateFormats());
    remember(u"SET:FORMATDATE"_s, m_dateFormat);
    m_sumFormat = new QComboBox(documents);
    m_sumFormat->addItems(sumFormats());
    remember(u"SET:FORMATS"_s, m_sumFormat);
    for (QComboBox *c : {m_dateFormat, m_sumFormat})
        c->setToolTip(u"Выберите поле из списка"_s);
    m_incrementDate = new QSpinBox(documents);
    // Negative days are allowed and move the date back, so takeScreen() stores this field as a
    // signed number.
    m_incrementDate->setRange(-30, 30);
    m_incrementDate->setSuffix(u" дн."_s);
    remember(u"SET:INCRIMENT_DATE"_s, m_incrementDate);
    m_priority = new QSpinBox(documents);
    m_priority->setRange(0, 99);
    remember(u"SET:QU"_s, m_priority);
    m_copies = new QSpinBox(documents);
    m_copies->setRange(0, 99);
    remember(u"SET:KE"_s, m_copies);
    auto *formats = new QFormLayout;
    formats->addRow(u"Формат даты"_s, m_dateFormat);
    formats->addRow(u"Формат суммы"_s, m_sumFormat);
    formats->addRow(u"Изменять дату на"_s, m_incrementDate);
    formats->addRow(u"Очередность"_s, m_priority);
    formats->addRow(u"Кол-во экземпляров"_s, m_copies);
    d->addLayout(formats, 1, 0);

    auto *kindRow = new QHBoxLayout;
    m_noPaymentKind = new QCheckBox(u"Без вида платежа"_s, documents);
    m_noPaymentKind->setToolTip(u"Печатать / не печатать\nвид платежа"_s);
    remember(u"SET:NOPRINTVP"_s, m_noPaymentKind);
    m_paymentKind = new QComboBox(documents);
    m_paymentKind->setToolTip(u"Вид платежа"_s);
    remember(u"LOC:NCHEM"_s, m_paymentKind);
    kindRow->addWidget(m_noPaymentKind);
    kindRow->addWidget(m_paymentKind, 1);
    d->addLayout(kindRow, 2, 0, 1, 2);

    // The values start at 1, unlike the other groups: a stored 0 checks no button and is kept on
    // saving unless the user chooses one.
    option(u"SET:FORMATNOMERPP"_s, u"Формат № платежки"_s, {u"12"_s, u"012"_s, u"0012"_s}, {1, 2, 3}, documents);
    d->addWidget(control(u"SET:FORMATNOMERPP"_s), 1, 1);

    m_checkBank = new QCheckBox(u"Проверять реквизиты"_s, documents);
    remember(u"SET:CHECKBANK"_s, m_checkBank);
    m_paymentTerm = new QCheckBox(u"Установить срок платежа"_s, documents);
    remember(u"SET:FLAGSROK"_s, m_paymentTerm);
    m_status = new TwoDigitSpinBox(documents);
    m_status->setRange(0, 99);
    remember(u"SET:STATUS"_s, m_status);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_checkBank);
    statusRow->addWidget(m_paymentTerm);
    statusRow->addStretch(1);
    statusRow->addWidget(new QLabel(u"Статус"_s, documents));
    statusRow->addWidget(m_status);
    d->addLayout(statusRow, 3, 0, 1, 2);
    m_askRecipient = new QCheckBox(u"Запрашивать указание контрагента при сохранении нового документа"_s, documents);
    remember(u"SET:NOCLIENT"_s, m_askRecipient);
    d->addWidget(m_askRecipient, 4, 0, 1, 2);
    d->setRowStretch(5, 1);
    m_tabs->addTab(documents, u" &2. Платежные документы "_s);

    // --- buttons ----------------------------------------------------------------
    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(ProgramIcon::named(u"Ok.ico"_s), u"Да"_s, this);
    m_ok->setObjectName(u"OK"_s);
    m_ok->setToolTip(u"Выполнить операцию"_s);
    // Enter in a field presses this button, so a save can start while a number is still being
    // typed; takeScreen() allows for that.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(ProgramIcon::named(u"Cancel.ico"_s), u"Нет"_s, this);
    m_cancel->setObjectName(u"CANCEL"_s);
    m_cancel->setToolTip(u"Отменить изменения"_s);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &Form_Setup::accept);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
    // Connected before showRecord() sets the box, so loading the record may already run the slot;
    // m_paymentKind exists by then.
    connect(m_noPaymentKind, &QCheckBox::toggled, this, &Form_Setup::showPaymentKind);
}

// Fills the three lists kept in tables, with the record number as each item's data. A table that
// can't be opened leaves its list empty; nothing is then selected, and takeScreen() keeps the
// stored number.
void Form_Setup::fillLists()
{
    auto *own = resourcesAs<CoreWindowResources>();
    if (!own)
        return;
    TableManagers &tables = own->tables();
    const QIcon excluded = ProgramIcon::named(u"~exclude.ico"_s);

    // Own firms only, by name.
    if (auto clients = tables.table<Clients>()) {
        Clients home;
        // The same record serves as lower and upper bound with one key part compared, so the read
        // covers just the clients whose HOME is 1.
        home.HOME = 1;
        (void)clients.value()->forEach(
            KeyRead<Clients>{.key = Clients::BY_HOME, .lower = &home, .lowerParts = 1, .upper = &home, .upperParts = 1},
            [&](const TableRow<Clients> &row) {
                // A firm with BLACKLIS set gets the picture as a warning but can still be chosen,
                // so a setting that already uses it shows properly.
                if (row.rec.BLACKLIS != 0)
                    m_firm->addItem(excluded, row.rec.PAY_1, row.rec.NOMER);
                else
                    m_firm->addItem(row.rec.PAY_1, row.rec.NOMER);
                return true;
            });
    }
    static const Picture dateShown = Picture::parse(u"@d06.b"_s);
    if (auto projects = tables.table<Vid>()) {
        (void)projects.value()->forEach(KeyRead<Vid>{.key = Vid::BY_NAME}, [&](const TableRow<Vid> &row) {
            // Projects with DATE_E filled are marked in the same way and also stay selectable.
            if (row.rec.DATE_E > 0)
                m_project->addItem(excluded, row.rec.NAME, int(row.rec.NUMBER));
            else
                m_project->addItem(row.rec.NAME, int(row.rec.NUMBER));
            // The item just added is the last one, hence count() - 1.
            m_project->setItemData(m_project->count() - 1,
                                   QString(u"Открыт: "_s + dateShown.formatDate(DayNumber(row.rec.DATE_S))), Qt::ToolTipRole);
            return true;
        });
    }
    if (auto kinds = tables.table<Chem>()) {
        (void)kinds.value()->forEach(KeyRead<Chem>{.key = Chem::BY_NAME}, [&](const TableRow<Chem> &row) {
            m_paymentKind->addItem(row.rec.NAME, int(row.rec.NUMBER));
            return true;
        });
    }
}

// Copies m_record and m_options into the controls; takeScreen() is its mirror, so a new field
// needs a line in both. Spin boxes bring a value into their range: a PERIOD of 1200 would show as
// 999, and 999 is what a save would store.
void Form_Setup::showRecord()
{
    const SetUp &r = m_record;
    m_name->setText(r.NAME);
    selectData(m_firm, r.PAY_OUT_DEFAULT);
    selectData(m_project, int(r.PROJECT));
    selectData(m_paymentKind, int(r.CHEM_VID));
    // A value without a button leaves the group with no choice, which takeScreen() recognises and
    // answers with the stored value.
    auto check = [](QButtonGroup *g, int value) {
        if (QAbstractButton *b = g->button(value))
            b->setChecked(true);
    };
    check(m_optionGroups.value(u"SET:TYPECOPY"_s), r.TYPECOPY);
    check(m_optionGroups.value(u"LOC:S9"_s), m_options.at(SetupOptions::SecondSignature));
    check(m_optionGroups.value(u"LOC:S7"_s), m_options.at(SetupOptions::LineWidth));
    check(m_optionGroups.value(u"LOC:S3"_s), m_options.at(SetupOptions::OfficeSuite));
    check(m_optionGroups.value(u"SET:FORMATNOMERPP"_s), r.FORMATNOMERPP);
    m_endPoint->setChecked(r.ENDPOINT != 0);
    m_noZeroKopecks->setChecked(r.NOTZERROPRINT != 0);
    m_period->setValue(r.PERIOD);
    m_keepQuotes->setChecked(r.SETWORD1 != 0);
    m_nds->setValue(r.NDS);
    m_openAtEnd->setChecked(r.DOWN != 0);
    m_bigCalendar->setChecked(m_options.at(SetupOptions::BigCalendar) == 1);

    // The numbered fields are gathered into arrays so that one loop serves the three taxes; the
    // order must match in the three arrays.
    const QString *names[3] = {&r.NAME_NALOG_1, &r.NAME_NALOG_2, &r.NAME_NALOG_3};
    const double rates[3] = {r.PROCENT_NALOG_1, r.PROCENT_NALOG_2, r.PROCENT_NALOG_3};
    const quint8 kinds[3] = {r.NALOG_VID_1, r.NALOG_VID_2, r.NALOG_VID_3};
    for (int i = 0; i < 3; ++i) {
        m_taxName[i]->setText(*names[i]);
        m_taxRate[i]->setValue(rates[i]);
        m_taxIncluded[i]->setChecked(kinds[i] != 0);
    }
    // A stored 0 selects no item.
    m_dateFormat->setCurrentIndex(r.FORMATDATE >= 1 && r.FORMATDATE <= 8 ? r.FORMATDATE - 1 : -1);
    // Codes count from 1 and the list from 0: code 5 selects index 4.
    m_sumFormat->setCurrentIndex(r.FORMATS >= 1 && r.FORMATS <= 18 ? r.FORMATS - 1 : -1);
    m_incrementDate->setValue(r.INCRIMENT_DATE);
    m_priority->setValue(r.QU);
    m_copies->setValue(r.KE);
    m_noPaymentKind->setChecked(r.NOPRINTVP != 0);
    m_checkBank->setChecked(r.CHECKBANK != 0);
    m_paymentTerm->setChecked(r.FLAGSROK != 0);
    m_status->setValue(r.STATUS);
    m_askRecipient->setChecked(r.NOCLIENT != 0);
}

void Form_Setup::showPaymentKind()
{
    // Hides the list without clearing it, so the payment kind chosen earlier is still saved and
    // returns when the box is unchecked.
    m_paymentKind->setVisible(!m_noPaymentKind->isChecked());
}

// Moves the screen into m_record without writing to the table. After a failed save it simply runs
// again on the same record.
void Form_Setup::takeScreen()
{
    // A number still being typed is read now, so that value() below agrees with the screen even
    // when the field has not lost the focus.
    for (QSpinBox *s : {m_period, m_incrementDate, m_priority, m_copies, m_status})
        s->interpretText();
    for (QDoubleSpinBox *s : {m_nds, m_taxRate[0], m_taxRate[1], m_taxRate[2]})
        s->interpretText();
    SetUp &r = m_record;
    r.NAME = m_name->text();
    // No selection means the stored number was not found in the list; it is kept rather than
    // replaced with the 0 that empty data would give. The project and the payment kind below
    // follow the same rule.
    if (m_firm->currentIndex() >= 0)
        r.PAY_OUT_DEFAULT = m_firm->currentData().toInt();
    if (m_project->currentIndex() >= 0)
        r.PROJECT = quint16(m_project->currentData().toInt());
    if (m_paymentKind->currentIndex() >= 0)
        r.CHEM_VID = quint16(m_paymentKind->currentData().toInt());
    // The test is >= 0 because 0 is a real choice in several groups; only -1 means that no button
    // is checked.
    auto checked = [](QButtonGroup *g, int fallback) { return g->checkedId() >= 0 ? g->checkedId() : fallback; };
    r.TYPECOPY = quint8(checked(m_optionGroups.value(u"SET:TYPECOPY"_s), r.TYPECOPY));
    r.FORMATNOMERPP = quint8(checked(m_optionGroups.value(u"SET:FORMATNOMERPP"_s), r.FORMATNOMERPP));
    m_options.set(SetupOptions::SecondSignature,
                  checked(m_optionGroups.value(u"LOC:S9"_s), m_options.at(SetupOptions::SecondSignature)));
    m_options.set(SetupOptions::LineWidth, checked(m_optionGroups.value(u"LOC:S7"_s), m_options.at(SetupOptions::LineWidth)));
    m_options.set(SetupOptions::OfficeSuite,
                  checked(m_optionGroups.value(u"LOC:S3"_s), m_options.at(SetupOptions::OfficeSuite)));
    m_options.set(SetupOptions::BigCalendar, m_bigCalendar->isChecked() ? 1 : 0);
    // Must follow the four set() calls above, as this is where they reach the record. Options
    // without a control on this form remain in m_options as they were read.
    r.SOTA = m_options.text();
    // Flags are written as 0 or 1, so another nonzero value in the record becomes 1.
    r.ENDPOINT = m_endPoint->isChecked() ? 1 : 0;
    r.NOTZERROPRINT = m_noZeroKopecks->isChecked() ? 1 : 0;
    r.PERIOD = quint16(m_period->value());
    r.SETWORD1 = m_keepQuotes->isChecked() ? 1 : 0;
    r.NDS = m_nds->value();
    r.DOWN = m_openAtEnd->isChecked() ? 1 : 0;
    // Pointers this time, so the loop writes straight into the record's numbered fields.
    QString *names[3] = {&r.NAME_NALOG_1, &r.NAME_NALOG_2, &r.NAME_NALOG_3};
    double *rates[3] = {&r.PROCENT_NALOG_1, &r.PROCENT_NALOG_2, &r.PROCENT_NALOG_3};
    quint8 *kinds[3] = {&r.NALOG_VID_1, &r.NALOG_VID_2, &r.NALOG_VID_3};
    for (int i = 0; i < 3; ++i) {
        *names[i] = m_taxName[i]->text();
        *rates[i] = m_taxRate[i]->value();
        *kinds[i] = m_taxIncluded[i]->isChecked() ? 1 : 0;
    }
    // Index 0 is stored as code 1; with no selection the old code stays, including a stored 0.
    if (m_dateFormat->currentIndex() >= 0)
        r.FORMATDATE = quint8(m_dateFormat->currentIndex() + 1);
    if (m_sumFormat->currentIndex() >= 0)
        r.FORMATS = quint8(m_sumFormat->currentIndex() + 1);
    r.INCRIMENT_DATE = qint16(m_incrementDate->value());
    r.QU = quint8(m_priority->value());
    r.KE = quint16(m_copies->value());
    r.NOPRINTVP = m_noPaymentKind->isChecked() ? 1 : 0;
    r.CHECKBANK = m_checkBank->isChecked() ? 1 : 0;
    r.FLAGSROK = m_paymentTerm->isChecked() ? 1 : 0;
    r.STATUS = quint16(m_status->value());
    r.NOCLIENT = m_askRecipient->isChecked() ? 1 : 0;
}

// Saves and closes the window. Each failure returns before finish(), so the form stays open with
// the user's entries and the save can be tried again.
void Form_Setup::accept()
{
    // A second barrier besides the hidden OK button: a view never writes.
    if (m_mode != Request::Insert && m_mode != Request::Change)
        return;
    takeScreen();
    auto *own = resourcesAs<CoreWindowResources>();
    if (!own)
        return;
    auto table = own->tables().table<SetUp>();
    if (!table) {
        ErrorManager::instance().throwError(table.error());
        return;
    }
    if (m_mode == Request::Insert) {
        // Works on a copy, so m_record takes the new values only after the insert has succeeded.
        SetUp rec = m_record;
        // Both are cleared because the record may have started from an existing row: the new one
        // must not carry that row's AUTOX or count as the current setting.
        rec.AUTOX = 0;
        rec.CURRENTX = 0;
        auto rowId = table.value()->insert(rec);
        if (!rowId) {
            ErrorManager::instance().throwError(rowId.error());
            return;
        }
        m_record = rec;
        // The answer carries the new row's id together with its record, so the caller needn't read
        // it again.
        finish(Response::Completed, TableRow<SetUp>{rowId.value(), rec});
        return;
    }
    SetUp rec = m_record;
    // Done before the update so that the same normalized record is stored, kept in m_record and
    // handed to the caller.
    table.value()->normalize(rec);
    // Takes the row as it was on opening along with the new values, which is why m_original must
    // not be changed while the form is open.
    if (auto r = table.value()->update(m_original, rec); !r) {
        ErrorManager::instance().throwError(r.error());
        return;
    }
    m_record = rec;
    // A change keeps its row, so the id comes from m_original.
    finish(Response::Completed, TableRow<SetUp>{m_original.rowId, rec});
}
