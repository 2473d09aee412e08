/*
 * Edits or shows one counterparty record. The constructor takes the record from the call's
 * payload, setUp builds the fields and fills them through show(), and current() reads them back
 * into a record. Line edits and check boxes carry the names of the record's members, and
 * lineMember and checkMember turn those names into members. Look-ups and other buttons change the
 * fields alone; the table is written only by save(). m_shown keeps the state right after filling,
 * against which confirmClose looks for unsaved edits.
 */
#include "counterparties/ui/form_client.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/cvid.h"
#include "core/ui/askcolor.h"
#include "core/ui/cp1251inputguard.h"
#include "core/ui/recordform.h"
#include "core/ui/windowtables.h"
#include "core/ui/edittext.h"
#include "counterparties/clientcard.h"
#include "counterparties/dadatasearch.h"
#include "counterparties/vatpayercheck.h"
#include "platform/cp1251.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/messagebox.h"
#include "platform/ui/launcher.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The entry fields of the card: name, size.
struct LineSpec
{
    const char16_t *name;
    int size;
};

// The size becomes the field's maximum length in characters. A name added here also needs an entry
// in lineMember, or show() and current() will skip the field.
constexpr LineSpec kLines[] = {
    {u"INN", 30},     {u"KPP", 30},     {u"NAME", 20},    {u"BANK1", 100},   {u"BIK1", 20},
    {u"BIK2", 20},    {u"COUNT1", 20},  {u"COUNT2", 20},  {u"ADRESS", 100},  {u"MESSAGEX", 40},
    {u"EMAIL", 40},   {u"PHONE_1", 30}, {u"P_REM_1", 30}, {u"PHONE_2", 30},  {u"P_REM_2", 30},
};

// The pointer leads into c and is good only while c lives. An unknown name gives null, which the
// callers test.
QString *lineMember(Clients &c, const QString &name)
{
    static const QHash<QString, QString Clients::*> members{
        {u"INN"_s, &Clients::INN},         {u"KPP"_s, &Clients::KPP},         {u"NAME"_s, &Clients::NAME},
        {u"BANK1"_s, &Clients::BANK1},     {u"BIK1"_s, &Clients::BIK1},       {u"BIK2"_s, &Clients::BIK2},
        {u"COUNT1"_s, &Clients::COUNT1},   {u"COUNT2"_s, &Clients::COUNT2},   {u"ADRESS"_s, &Clients::ADRESS},
        {u"MESSAGEX"_s, &Clients::MESSAGEX}, {u"EMAIL"_s, &Clients::EMAIL},   {u"PHONE_1"_s, &Clients::PHONE_1},
        {u"P_REM_1"_s, &Clients::P_REM_1}, {u"PHONE_2"_s, &Clients::PHONE_2}, {u"P_REM_2"_s, &Clients::P_REM_2},
    };
    auto it = members.constFind(name);
    return it == members.constEnd() ? nullptr : &(c.*(it.value()));
}

// Callers dereference the result without a test, so every name in checkNames() must be in this
// map.
quint8 *checkMember(Clients &c, const QString &name)
{
    static const QHash<QString, quint8 Clients::*> members{
        {u"FIZIK"_s, &Clients::FIZIK}, {u"BLACKLIS"_s, &Clients::BLACKLIS}, {u"HOME"_s, &Clients::HOME},
        {u"NOSTAMP"_s, &Clients::NOSTAMP}, {u"NO2SEAL"_s, &Clients::NO2SEAL},
    };
    auto it = members.constFind(name);
    return it == members.constEnd() ? nullptr : &(c.*(it.value()));
}

// The order is also that of the captions in build(), which are matched by index.
const QStringList &checkNames()
{
    static const QStringList names{u"FIZIK"_s, u"BLACKLIS"_s, u"HOME"_s, u"NOSTAMP"_s, u"NO2SEAL"_s};
    return names;
}

// A warning with a single button; callers that need another caption replace customButtons
// afterwards.
MessageRequest closeBox(const QString &text)
{
    MessageRequest box;
    box.caption = u"Сообщение"_s;
    box.text = text;
    box.icon = MessageIcon::Warning;
    box.buttons = MessageButtons::Custom;
    box.customButtons = u"&1. Закрыть"_s;
    return box;
}

} // namespace

Form_Client::Form_Client(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setKeepsPlace(true);
    setHelpTopic(u"FormClient.htm"_s);
    // The payload may be a table row, which brings its row id, or a bare record, which leaves the
    // row id at its default. With anything else m_row stays empty.
    if (const auto *row = std::any_cast<TableRow<Clients>>(&payload()))
        m_row = *row;
    else if (const auto *rec = std::any_cast<Clients>(&payload()))
        m_row.rec = *rec;
}

Form_Client::~Form_Client() = default;

TableManagers *Form_Client::tables()
{
    return WindowTables::of(*this);
}

bool Form_Client::deleteClient(TableManagers &tables, const TableRow<Clients> &row)
{
    return RecordForm::deleteRecord(tables, row);
}

bool Form_Client::setUp()
{
    TableManagers *t = tables();
    // A refusal here ends setUp before any widget exists.
    if (!t || !RecordForm::opensCard(*t, request(), m_row))
        return false;
    m_inserting = request() == Request::Insert;
    // The payload of an insert may be filled from another record, so the row id and NOMER are
    // cleared before primeNew, and the new card does not carry the identity of the old one.
    if (m_inserting) {
        m_row.rowId = 0;
        m_row.rec.NOMER = 0;
        ClientCard::primeNew(m_row.rec);
    }
    build();
    show(m_row.rec);
    // The baseline is read back from the widgets, not taken from m_row.rec: show() clips texts and
    // the fields limit their length, so comparing with the raw record could report edits the user
    // never made.
    m_shown = current();
    // Called outright because HOME emits toggled only when its state changes; a record without
    // HOME leaves the new box as it was.
    applyOwnFirmRule();
    applyViewMode();
    if (request() == Request::View)
        setCaption(u"Просмотр карточки контрагента"_s);
    else if (m_inserting)
        setCaption(u"Добавить нового контрагента ?"_s);
    else
        setCaption(u"Изменить данные о контрагенте ?"_s);
    // A card that is only viewed starts on the Cancel button, since its fields take no input.
    if (isViewOnly())
        button(u"CANCEL"_s)->setFocus();
    else
        m_pay1->setFocus();
    return true;
}

void Form_Client::build()
{
    auto *outer = new QVBoxLayout(this);
    auto *sheet = new QTabWidget(this);
    outer->addWidget(sheet, 1);
    auto *page = new QWidget(sheet);
    sheet->addTab(page, u"Реквизиты"_s);
    auto *grid = new QGridLayout(page);

    // The id serves both as the object name and as the key under which button() finds the widget
    // later.
    auto makeButton = [this](const QString &id, const QString &text, const QString &icon, const QString &tip) {
        auto *b = new QPushButton(ProgramIcon::named(icon), text, this);
        b->setObjectName(id);
        b->setToolTip(tip);
        m_buttons.insert(id, b);
        return b;
    };
    // All line edits are made first, so that the rows below can place them by name in any order.
    for (const LineSpec &spec : kLines) {
        auto *e = new QLineEdit(page);
        const QString name = QString::fromUtf16(spec.name);
        e->setObjectName(name);
        e->setMaxLength(spec.size);
        m_lines.insert(name, e);
        Cp1251InputGuard::attach(e);
    }
    auto line = [this](const char16_t *name) { return m_lines.value(QString::fromUtf16(name)); };

    int row = 0;
    grid->addWidget(new QLabel(u"Наименование"_s, page), row, 0, Qt::AlignTop);
    m_pay1 = new QPlainTextEdit(page);
    m_pay1->setObjectName(u"PAY_1"_s);
    // Tab moves to the next field instead of entering a tab character.
    m_pay1->setTabChangesFocus(true);
    m_pay1->setMaximumHeight(64);
    // The filter lets eventFilter catch Enter before the editor turns it into a new line.
    m_pay1->installEventFilter(this);
    grid->addWidget(m_pay1, row, 1, 1, 4);
    grid->addWidget(makeButton(u"BTEXTX1"_s, u"Текст"_s, u"Pen3.ico"_s, u"Редактировать наименование"_s), row, 5,
                    Qt::AlignTop);
    ++row;

    grid->addWidget(new QLabel(u"ИНН"_s, page), row, 0);
    grid->addWidget(line(u"INN"), row, 1);
    grid->addWidget(makeButton(u"BKPP"_s, QString(), u"below.ico"_s, u"Заполнить поле КПП на основании ИНН"_s), row, 2);
    grid->addWidget(new QLabel(u"КПП"_s, page), row, 3);
    grid->addWidget(line(u"KPP"), row, 4);
    ++row;

    grid->addWidget(new QLabel(u"Вид"_s, page), row, 0);
    m_group = new QComboBox(page);
    m_group->setObjectName(u"LOC:NCVID"_s);
    grid->addWidget(m_group, row, 1, 1, 2);
    grid->addWidget(new QLabel(u"Кратко"_s, page), row, 3);
    grid->addWidget(line(u"NAME"), row, 4);
    ++row;

    grid->addWidget(new QLabel(u"Маркер"_s, page), row, 0);
    auto *markerRow = new QHBoxLayout;
    m_colorBox = new QFrame(page);
    m_colorBox->setFixedSize(24, 20);
    m_color = new QSpinBox(page);
    m_color->setObjectName(u"COLOR"_s);
    // The lowest value, 0, is shown as a blank by the special value text, so a card without a
    // marker displays no number.
    m_color->setRange(0, 35);
    m_color->setSpecialValueText(u" "_s);
    markerRow->addWidget(m_colorBox);
    markerRow->addWidget(m_color);
    markerRow->addWidget(makeButton(u"BCOLOR"_s, QString(), u"z_color.ico"_s, u"Цветовой маркер"_s));
    markerRow->addStretch(1);
    grid->addLayout(markerRow, row, 1, 1, 4);
    ++row;

    grid->addWidget(new QLabel(u"Банк"_s, page), row, 0);
    grid->addWidget(line(u"BANK1"), row, 1, 1, 4);
    ++row;
    grid->addWidget(new QLabel(u"БИК"_s, page), row, 0);
    grid->addWidget(line(u"BIK1"), row, 1);
    grid->addWidget(line(u"BIK2"), row, 2, 1, 2);
    grid->addWidget(makeButton(u"BUTTON10"_s, QString(), u"select.ico"_s,
                               u"Считать наименование банка и его корр. счет по БИК"_s),
                    row, 4, Qt::AlignLeft);
    ++row;
    grid->addWidget(new QLabel(u"Р/C"_s, page), row, 0);
    grid->addWidget(line(u"COUNT1"), row, 1);
    grid->addWidget(new QLabel(u"К/C"_s, page), row, 3);
    grid->addWidget(line(u"COUNT2"), row, 4);
    grid->addWidget(makeButton(u"BUTTON11"_s, QString(), u"z_refresh.ico"_s,
                               u"Поменять местами расчетный и корреспондентский счета"_s),
                    row, 5);
    ++row;

    auto *flags = new QHBoxLayout;
    // The captions are paired by index with checkNames(); a change to one list needs the same
    // change in the other.
    const QStringList captions{u"Физ / лицо (ИП)"_s, u"Черный список"_s, u"Предприятиe"_s, u"Без печати"_s,
                               u"Без 2-ой подписи"_s};
    for (int i = 0; i < checkNames().size(); ++i) {
        auto *c = new QCheckBox(captions.at(i), page);
        c->setObjectName(checkNames().at(i));
        m_checks.insert(checkNames().at(i), c);
        flags->addWidget(c);
    }
    flags->addStretch(1);
    grid->addLayout(flags, row, 0, 1, 6);
    ++row;

    grid->addWidget(new QLabel(u"Адрес"_s, page), row, 0);
    grid->addWidget(line(u"ADRESS"), row, 1, 1, 4);
    ++row;
    grid->addWidget(new QLabel(u"Сообщение"_s, page), row, 0);
    grid->addWidget(line(u"MESSAGEX"), row, 1, 1, 2);
    grid->addWidget(new QLabel(u"E-Mail"_s, page), row, 3);
    grid->addWidget(line(u"EMAIL"), row, 4);
    ++row;
    grid->addWidget(new QLabel(u"Телефон"_s, page), row, 0);
    grid->addWidget(line(u"PHONE_1"), row, 1);
    grid->addWidget(line(u"P_REM_1"), row, 2, 1, 3);
    ++row;
    grid->addWidget(new QLabel(u"Факс"_s, page), row, 0);
    grid->addWidget(line(u"PHONE_2"), row, 1);
    grid->addWidget(line(u"P_REM_2"), row, 2, 1, 3);
    ++row;
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto *buttons = new QHBoxLayout;
    // m_buttons is passed along so that button() can find OK and CANCEL like the buttons made
    // here.
    const RecordForm::Buttons okCancel = RecordForm::makeOkCancel(this, m_buttons);
    QPushButton *ok = okCancel.ok;
    QPushButton *cancelButton = okCancel.cancel;
    QPushButton *egrul = makeButton(u"EGRUL"_s, u"Найти"_s, u"cloud.ico"_s,
                                    u"Найти реквизиты контрагента в выписке из ЕГРЮЛ"_s);
    QPushButton *fns = makeButton(u"CHECKFNS"_s, u"Проверить в ФНС РФ"_s, u"GoToWeb.ico"_s,
                                  u"Проверка реквизитов контрагента на сайте ФНС РФ"_s);
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    buttons->addWidget(egrul);
    buttons->addStretch(1);
    buttons->addWidget(fns);
    outer->addLayout(buttons);
    ok->setDefault(true);

    // The group drop list: no group first, then the groups by name.
    m_group->addItem(QString(), 0);
    // If the groups cannot be read, the list keeps its empty entry and the card still opens;
    // show() then adds an entry for the record's own group number.
    if (TableManagers *t = tables())
        if (auto groups = t->table<CVid>())
            (void)groups.value()->forEach(KeyRead<CVid>{.key = CVid::BY_NAME}, [this](const TableRow<CVid> &g) {
                m_group->addItem(FieldText::clip(g.rec.NAME), int(g.rec.NUMBER));
                return true;
            });

    connect(ok, &QPushButton::clicked, this, &Form_Client::save);
    connect(cancelButton, &QPushButton::clicked, this, &Form_Client::cancel);
    connect(button(u"BKPP"_s), &QPushButton::clicked, this, &Form_Client::kppFromInn);
    connect(button(u"BUTTON10"_s), &QPushButton::clicked, this, &Form_Client::bankByBik);
    connect(button(u"BUTTON11"_s), &QPushButton::clicked, this, &Form_Client::swapAccounts);
    connect(button(u"BTEXTX1"_s), &QPushButton::clicked, this, &Form_Client::editFullName);
    connect(fns, &QPushButton::clicked, this, &Form_Client::checkRequisites);
    connect(egrul, &QPushButton::clicked, this, &Form_Client::lookUpCompany);
    connect(button(u"BCOLOR"_s), &QPushButton::clicked, this, &Form_Client::pickMarker);
    // This repaints the marker for typed and stepped values as well as for those set by code.
    connect(m_color, &QSpinBox::valueChanged, this, [this](int) { paintMarker(); });
    connect(m_checks.value(u"HOME"_s), &QCheckBox::toggled, this, [this](bool) { applyOwnFirmRule(); });
    // The order is set last, when every widget it names exists.
    setVisualTabOrder();
}

void Form_Client::setVisualTabOrder()
{
    // The entry fields are made before the rows that hold them: Tab follows
    // the rows as the window shows them, left to right, top to bottom.
    QList<QWidget *> order{m_pay1, button(u"BTEXTX1"_s), lineField(u"INN"_s), button(u"BKPP"_s), lineField(u"KPP"_s),
                           m_group, lineField(u"NAME"_s), m_color, button(u"BCOLOR"_s), lineField(u"BANK1"_s),
                           lineField(u"BIK1"_s), lineField(u"BIK2"_s), button(u"BUTTON10"_s), lineField(u"COUNT1"_s),
                           lineField(u"COUNT2"_s), button(u"BUTTON11"_s)};
    for (const QString &name : checkNames())
        order.append(checkField(name));
    for (const QString &name : {u"ADRESS"_s, u"MESSAGEX"_s, u"EMAIL"_s, u"PHONE_1"_s, u"P_REM_1"_s, u"PHONE_2"_s,
                                u"P_REM_2"_s})
        order.append(lineField(name));
    for (const QString &name : {u"OK"_s, u"CANCEL"_s, u"EGRUL"_s, u"CHECKFNS"_s})
        order.append(button(name));
    // A name that finds no widget yields null, and the chain below needs real widgets on both
    // sides.
    order.removeAll(nullptr);
    // The pairs are linked from first to last, each starting where the one before ended. Linking
    // them in another order would break the chain.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

QLineEdit *Form_Client::lineField(const QString &name) const
{
    return m_lines.value(name);
}

QCheckBox *Form_Client::checkField(const QString &name) const
{
    return m_checks.value(name);
}

QPushButton *Form_Client::button(const QString &name) const
{
    return m_buttons.value(name);
}

void Form_Client::show(const Clients &client)
{
    // lineMember and checkMember need a record they may change, so a copy is made of the const
    // argument.
    Clients c = client;
    m_pay1->setPlainText(c.PAY_1);
    // The hash has no fixed order, which does no harm here, as each field depends only on its own
    // member.
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it)
        if (QString *member = lineMember(c, it.key()))
            it.value()->setText(FieldText::clip(*member));
    for (const QString &name : checkNames())
        m_checks.value(name)->setChecked(*checkMember(c, name) != 0);
    m_color->setValue(c.COLOR);
    // The lookup goes by the number stored with each entry, not by the name. If group 7 is not in
    // the list, a blank entry holding 7 is added and selected, so current() returns 7 again and
    // saving does not lose it.
    const int at = m_group->findData(int(c.CVID));
    if (at >= 0) {
        m_group->setCurrentIndex(at);
    } else {
        // A group number the directory does not know stays as it is.
        m_group->addItem(QString(), int(c.CVID));
        m_group->setCurrentIndex(m_group->count() - 1);
    }
    // Setting the spin box to the value it already has emits nothing, so a marker of 0 on a new
    // card would otherwise stay unpainted.
    paintMarker();
}

Clients Form_Client::current() const
{
    // Starting from the stored record keeps the members that have no field on the card, such as
    // NOMER.
    Clients c = m_row.rec;
    c.PAY_1 = m_pay1->toPlainText();
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it)
        if (QString *member = lineMember(c, it.key()))
            *member = it.value()->text();
    // A box yields only 0 or 1. If the stored FIZIK is 2, a ticked box gives 1 here and the test
    // below puts 2 back, while a cleared box stays 0. Without that, an untouched card could change
    // the value on saving.
    for (const QString &name : checkNames())
        *checkMember(c, name) = m_checks.value(name)->isChecked() ? 1 : 0;
    // A person flag of another non-zero value stays as long as the box does.
    if (m_row.rec.FIZIK != 0 && c.FIZIK != 0)
        c.FIZIK = m_row.rec.FIZIK;
    c.COLOR = quint8(m_color->value());
    // The number comes from the entry's data, so an unknown group with a blank text still gives
    // its own number.
    c.CVID = m_group->currentData().toInt();
    return c;
}

void Form_Client::paintMarker()
{
    SetMarkerColors(m_colorBox, m_color->value());
}

void Form_Client::applyOwnFirmRule()
{
    // Clearing HOME also unticks the two dependent boxes, so current() stores 0 for both. Ticking
    // HOME again shows them empty; the earlier ticks do not return.
    const bool home = m_checks.value(u"HOME"_s)->isChecked();
    for (const QString &name : {u"NOSTAMP"_s, u"NO2SEAL"_s}) {
        QCheckBox *box = m_checks.value(name);
        if (!home)
            box->setChecked(false);
        box->setVisible(home);
        // This method can run at any toggle, so it observes the view mode itself and does not rely
        // on applyViewMode.
        box->setEnabled(home && !isViewOnly());
    }
}

void Form_Client::applyViewMode()
{
    if (!isViewOnly())
        return;
    RecordForm::showViewOnly({button(u"OK"_s), button(u"CANCEL"_s)});
    button(u"EGRUL"_s)->hide();
    // The fields are made read-only and not disabled, so their text can still be selected and
    // copied. ClickFocus takes them out of the Tab chain.
    for (QLineEdit *e : std::as_const(m_lines)) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
    }
    m_pay1->setReadOnly(true);
    m_pay1->setFocusPolicy(Qt::ClickFocus);
    m_color->setReadOnly(true);
    m_color->setFocusPolicy(Qt::ClickFocus);
    // These buttons would change fields. BTEXTX1 and CHECKFNS stay enabled, because in a viewed
    // card they only show the name or check the requisites.
    for (const QString &id : {u"BKPP"_s, u"BCOLOR"_s, u"BUTTON10"_s, u"BUTTON11"_s})
        button(id)->setEnabled(false);
    m_group->setEnabled(false);
    for (QCheckBox *c : std::as_const(m_checks))
        c->setEnabled(false);
    button(u"BTEXTX1"_s)->setIcon(ProgramIcon::named(u"z_view1.ico"_s));
    button(u"BTEXTX1"_s)->setFocusPolicy(Qt::ClickFocus);
    button(u"CHECKFNS"_s)->setFocusPolicy(Qt::ClickFocus);
}

bool Form_Client::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the full name saves the card, as in every field of a form.
    if (watched == m_pay1 && event->type() == QEvent::KeyPress && !isViewOnly()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter carries KeypadModifier, so that bit is masked out before the test.
        // Enter with Shift, Ctrl or Alt does not save and goes on to the editor.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            save();
            // Returning true consumes the key, so no line break gets into the name before or after
            // saving.
            return true;
        }
    }
    return WindowProcedure::eventFilter(watched, event);
}

void Form_Client::save()
{
    if (isViewOnly())
        return;
    TableManagers *t = tables();
    if (!t)
        return;
    // Texts that came in without typing (a company-data pick) meet the same
    // rule as typed ones: only what CP1251 can hold is saved.
    for (QWidget *field : fieldsInOrder()) {
        const auto *line = qobject_cast<QLineEdit *>(field);
        // m_pay1 is the one field in the list that is not a QLineEdit, so a failed cast means the
        // full name.
        const QString text = line ? line->text() : m_pay1->toPlainText();
        // The first field with a character outside CP1251 stops the save and gets the focus;
        // nothing has been written by then.
        if (const QString bad = Cp1251::firstNonCp1251(text); !bad.isEmpty()) {
            showMessage(Cp1251InputGuard::refusalText(bad));
            field->setFocus();
            return;
        }
    }
    Clients rec = current();
    // The changes are made to a local copy. If storing fails, the fields and m_row are as before
    // and the user can correct the card and try again.
    ClientCard::prepareForSave(rec, m_inserting);
    auto table = t->table<Clients>();
    if (!table) {
        ErrorManager::instance().throwError(table.error());
        return;
    }
    // An insert always goes in with NOMER 0, whatever prepareForSave left there.
    if (m_inserting)
        rec.NOMER = 0;
    // A null original marks an insert; a change passes m_row, the row as it was opened. The card
    // finishes only on success and gives its caller the record as read back, while a failure
    // leaves it open.
    if (const auto saved = RecordForm::storeAndReadBack(*table.value(), m_inserting ? nullptr : &m_row, rec))
        finish(Response::Completed, *saved);
}

// A viewed card closes without a question. In other modes any difference from m_shown counts,
// including values brought in by a look-up or a swap.
bool Form_Client::confirmClose()
{
    return isViewOnly() || RecordForm::confirmDiscard(current() != m_shown);
}

QList<QWidget *> Form_Client::fieldsInOrder() const
{
    QList<QWidget *> fields{m_pay1};
    // The spin box has an inner line edit that findChildren also returns, so the list is limited
    // to the edits in m_lines. The order comes from findChildren, because the hash has none.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (m_lines.values().contains(e))
            fields.append(e);
    return fields;
}

void Form_Client::cancel()
{
    // The same question is asked here as on closing the window, and a refusal leaves the card open
    // with its edits.
    if (!confirmClose())
        return;
    finish(Response::Cancelled);
}

void Form_Client::kppFromInn()
{
    const QString inn = lineField(u"INN"_s)->text();
    // The test comes before the question, so the user is not asked to confirm a calculation that
    // has nothing to work on.
    if (FieldText::clip(inn).trimmed().isEmpty()) {
        showMessageBox(closeBox(u"У контрагента не указан ИНН !"_s));
        return;
    }
    if (!askYesNo(u"Выполнить расчет КПП на основании ИНН ?||Внимание !||Расчет КПП производится на основании "
                  u"данных о регистрации|контрагента по умолчанию и его обязательно необходимо проверить !"_s))
        return;
    // The result replaces whatever KPP was there, and the focus moves to it so that the user can
    // check it.
    lineField(u"KPP"_s)->setText(ClientCard::kppFromInn(inn));
    lineField(u"KPP"_s)->setFocus();
}

void Form_Client::fillBank(const BIKCode &bank, const QString &town)
{
    // The warning does not stop the filling; the bank's details are still entered after it.
    if (ClientCard::isLiquidating(bank)) {
        MessageRequest box = closeBox(
            u"Внимание !||В банке введено конкурсное управление (ликвидатор, ликвидационная комиссия) !"_s);
        box.customButtons = u"&Отмена"_s;
        showMessageBox(box);
    }
    // The work is done on a record that includes the unsaved edits. Only the two bank fields are
    // copied back, so the rest of the card stays as typed.
    Clients c = current();
    ClientCard::fillBank(c, bank, town);
    lineField(u"COUNT2"_s)->setText(FieldText::clip(c.COUNT2));
    lineField(u"BANK1"_s)->setText(FieldText::clip(c.BANK1));
}

void Form_Client::selectBankByBik()
{
    // The BIK directory list comes with its own window; until it is part of
    // the program there is nothing to pick from.
    if (!Launcher::instance().isRegistered(u"Browse_BIK"_s))
        return;
    // The callback runs when the list has finished; anything but a completed pick leaves the card
    // unchanged.
    callProcedure(u"Browse_BIK"_s, Request::Select, {}, [this](const ProcedureResult &r) {
        if (r.response != Response::Completed)
            return;
        BIKCode bank;
        // The list may return a table row or a bare record, and both are accepted. A value of
        // another type is ignored.
        if (const auto *row = std::any_cast<TableRow<BIKCode>>(&r.value))
            bank = row->rec;
        else if (const auto *rec = std::any_cast<BIKCode>(&r.value))
            bank = *rec;
        else
            return;
        // A picked record without a number cannot serve as a BIK, so it is dropped before any
        // field changes.
        if (FieldText::clip(bank.NEWNUM).isEmpty())
            return;
        TableManagers *t = tables();
        // The tables are asked for again inside the callback; without them the bank is filled in
        // with an empty town.
        fillBank(bank, t ? ClientCard::townOf(*t, bank) : QString());
        lineField(u"BIK1"_s)->setText(FieldText::clip(bank.NEWNUM));
    });
}

void Form_Client::bankByBik()
{
    if (isViewOnly())
        return;
    TableManagers *t = tables();
    if (!t)
        return;
    QLineEdit *bik = lineField(u"BIK1"_s);
    // With no BIK to search for, the user picks one from the list, and selectBankByBik fills the
    // fields itself.
    if (bik->text().trimmed().isEmpty()) {
        selectBankByBik();
        return;
    }
    // The search comes before the question, so that an empty directory is reported at once. An
    // unknown BIK is reported only after the user has agreed to the look-up.
    auto found = ClientCard::findBank(*t, bik->text());
    if (!found) {
        ErrorManager::instance().throwError(found.error());
        return;
    }
    if (found->outcome == ClientCard::BankLookup::DirectoryEmpty) {
        showMessageBox(closeBox(u"Необходимо загрузить справочник БИК !"_s));
        bik->setFocus();
        return;
    }
    if (!askYesNo(u"Считать информацию о банке по его БИК ?"_s)) {
        bik->setFocus();
        return;
    }
    if (found->outcome == ClientCard::BankLookup::NotFound) {
        MessageRequest box = closeBox(u"Нет информации по указаному в карточке БИК (скорее всего БИК набран неверно !)"_s);
        box.customButtons = u"Выбрать"_s;
        showMessageBox(box);
        // After an unknown BIK the list is offered. If a bank is picked there, its number replaces
        // the one that was typed.
        selectBankByBik();
    } else {
        fillBank(found->bank, found->town);
    }
    bik->setFocus();
}

void Form_Client::swapAccounts()
{
    if (isViewOnly())
        return;
    // The swap works on the fields alone, so doing it again puts the accounts back.
    if (!askYesNo(u"Поменять местами расчетный и корреспондентский счета ?"_s))
        return;
    QLineEdit *a = lineField(u"COUNT1"_s);
    QLineEdit *b = lineField(u"COUNT2"_s);
    const QString t = a->text();
    a->setText(b->text());
    b->setText(t);
    a->setFocus();
}

void Form_Client::editFullName()
{
    if (!Launcher::instance().isRegistered(u"EditText"_s))
        return;
    EditTextRequest r;
    r.text = m_pay1->toPlainText();
    r.size = 250;
    r.cp1251Only = true;
    // A viewed card opens the text for reading only, and its answer is ignored even if the editor
    // reports Completed.
    callProcedure(u"EditText"_s, isViewOnly() ? Request::View : Request::Change, r, [this](const ProcedureResult &res) {
        if (res.response != Response::Completed || isViewOnly())
            return;
        if (const auto *text = std::any_cast<QString>(&res.value))
            m_pay1->setPlainText(*text);
    });
}

void Form_Client::pickMarker()
{
    if (isViewOnly())
        return;
    callProcedure(u"AskColor"_s, Request::None, m_color->value(), [this](const ProcedureResult &r) {
        if (r.response != Response::Completed)
            return;
        // The spin box keeps the marker within 0 to 35, so an answer outside that range is brought
        // to the nearest end.
        if (const int *marker = std::any_cast<int>(&r.value))
            m_color->setValue(*marker);
        paintMarker();
    });
}

void Form_Client::lookUpCompany()
{
    if (isViewOnly() || !Launcher::instance().isRegistered(u"Browse_DaData"_s))
        return;
    const QString inn = lineField(u"INN"_s)->text().trimmed();
    callProcedure(u"Browse_DaData"_s, Request::None, {}, [this](const ProcedureResult &r) {
        // The cast gives null when the window returned no company, so closing it without a pick
        // changes nothing.
        const auto *company = std::any_cast<DaDataCompany>(&r.value);
        if (r.response != Response::Completed || !company)
            return;
        // The company is applied to a copy of the current card, and the members listed below are
        // then written to their fields. A further member set by applyToClient would need its own
        // line here to reach the card.
        Clients c = current();
        DaDataSearch::applyToClient(*company, c);
        m_pay1->setPlainText(c.PAY_1);
        lineField(u"INN"_s)->setText(c.INN);
        lineField(u"KPP"_s)->setText(c.KPP);
        lineField(u"ADRESS"_s)->setText(c.ADRESS);
        // Both boxes follow the found company in either direction, so an earlier tick can also be
        // cleared.
        checkField(u"BLACKLIS"_s)->setChecked(c.BLACKLIS != 0);
        checkField(u"FIZIK"_s)->setChecked(c.FIZIK != 0);
        m_pay1->setFocus();
    }, {u"1"_s, inn});
}

void Form_Client::checkRequisites()
{
    // The check takes the values now in the fields, saved or not. It is started without a
    // callback, so its outcome does not come back to the card.
    const Clients c = current();
    Launcher::instance().start(u"CheckRequisites"_s,
                               {requisitesCheckCounterpartyText(c), requisitesCheckBankText(c)});
}
