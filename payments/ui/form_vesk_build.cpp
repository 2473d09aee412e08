// The layout of the document form: its two tabs, their fields and buttons,
// and the project and payment-kind lists.
#include "payments/ui/form_vesk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/chem.h"
#include "core/corewindowresources.h"
#include "core/ui/cp1251inputguard.h"
#include "core/vid.h"
#include "payments/ui/vesk_purposecommands.h"
#include "platform/fieldtext.h"
#include "platform/picture.h"
#include "platform/ui/keypadpointfilter.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The small pick buttons show what they open; "..." stays only where the
// theme has no picture for it.
void giveIcon(QPushButton *b, const QStringList &themeNames, const QString &designName = {})
{
    // A design name wins outright: when one is given, themeNames is never consulted, so such a
    // caller can pass an empty list.
    const QIcon icon = designName.isEmpty() ? ProgramIcon::themed(themeNames) : ProgramIcon::named(designName);
    // Returning here leaves the caption the caller gave the button, so it keeps its "..." and
    // never ends up blank.
    if (icon.isNull())
        return;
    b->setIcon(icon);
    b->setText(QString());
}

} // namespace

// Order matters. Both tabs come first because everything after them looks widgets up by name in
// m_lines and m_buttons or uses the combo boxes and editors made there; a lookup before its widget
// exists would yield nullptr. m_mode must already be settled, since the tab picture is chosen from
// it.
void Form_Vesk::build()
{
    auto *outer = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // The document page must stay the first tab: its mode picture is set below by index 0. The
    // ampersands make Alt+1 and Alt+2 switch pages.
    m_tabs->addTab(buildDocumentTab(), u" &1. Документ "_s);
    m_tabs->addTab(buildFirmTab(), u" &2. Предприятие и примечание "_s);
    // Only viewing and inserting are told apart; every other mode gets the edit picture.
    const QString modeIcon = m_mode == Request::View     ? u"~z_view1.ico"_s
                             : m_mode == Request::Insert ? u"~add.ico"_s
                                                         : u"~edit.ico"_s;
    m_tabs->setTabIcon(0, ProgramIcon::named(modeIcon));
    outer->addWidget(m_tabs, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *wireButton = addButton(u"WIRING"_s, u"Провести"_s, u"Сохранить и провести документ по банку [F11]"_s);
    QPushButton *ok = addButton(u"OK"_s, QString(), u"Выполнить операцию"_s);
    ok->setIcon(ProgramIcon::named(u"Ok.ico"_s));
    ok->setText(u"&OK"_s);
    ok->setDefault(true);
    QPushButton *cancelButton = addButton(u"CANCEL"_s, u"Нет"_s, u"Отказаться от изменений"_s);
    buttons->addWidget(wireButton);
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    outer->addLayout(buttons);
    // The lambda drops the bool that save() returns; the button itself does nothing further on
    // success or failure.
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
    connect(cancelButton, &QPushButton::clicked, this, &Form_Vesk::cancel);
    connect(wireButton, &QPushButton::clicked, this, &Form_Vesk::wire);
    auto *f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(f11, &QShortcut::activated, this, [this, wireButton] {
        // The key obeys the button: where wiring is hidden or disabled, F11 does nothing. The
        // button sits below the tab widget, so isVisible() does not depend on which tab is open.
        if (wireButton->isVisible() && wireButton->isEnabled())
            wire();
    });
    // Escape takes the same path as the cancel button, whichever field of the form has the focus.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &Form_Vesk::cancel);

    // Needs m_project and m_kind, which buildDocumentTab() creates.
    fillLists();
    // The document date, the payment term and the amount share this filter; the other lines do
    // without it.
    for (QLineEdit *e : {m_lines.value(u"DATEX"_s), m_lines.value(u"SR1"_s), m_lines.value(u"S1"_s)})
        KeypadPointFilter::install(e);
    // The guard goes on the code line, the seven budget indicators and, below, both multi-line
    // editors. A new field for free text has to be added here by name.
    for (const QString &name : {u"ERASE_2"_s, u"P104"_s, u"P105"_s, u"P106"_s, u"P107"_s, u"P108"_s, u"P109"_s, u"P110"_s})
        Cp1251InputGuard::attach(m_lines.value(name));
    Cp1251InputGuard::attach(m_purpose);
    Cp1251InputGuard::attach(m_note);
    buildPurposeCommands();
    resize(760, 620);
}

// Hands the purpose and budget widgets over to one command object. It gets plain pointers to
// widgets this form created, so it must run after both tabs are built, and a renamed field or
// button must be renamed here too or its pointer becomes null.
void Form_Vesk::buildPurposeCommands()
{
    VeskPurposeCommands::Controls pc;
    pc.purpose = m_purpose;
    pc.length = m_length;
    pc.nds = m_lines.value(u"NDS"_s);
    pc.p104 = m_lines.value(u"P104"_s);
    pc.p105 = m_lines.value(u"P105"_s);
    pc.p106 = m_lines.value(u"P106"_s);
    pc.p107 = m_lines.value(u"P107"_s);
    pc.p108 = m_lines.value(u"P108"_s);
    pc.p109 = m_lines.value(u"P109"_s);
    pc.p110 = m_lines.value(u"P110"_s);
    pc.callRemark = m_buttons.value(u"CALLREMARK"_s);
    pc.clearRemark = m_buttons.value(u"CLEARREMARK"_s);
    pc.plusNds = m_buttons.value(u"PLUSNDS"_s);
    // Three lookup buttons differ only by suffix: the plain name picks the recipient, ":2" belongs
    // to the КБК indicator and ":3" picks the payer.
    pc.callLookup = m_buttons.value(u"CALLLOOKUP:2"_s);
    pc.b106 = m_buttons.value(u"B106"_s);
    pc.bnk = m_buttons.value(u"BNK"_s);
    pc.b110 = m_buttons.value(u"B110"_s);
    // Amount, date and settings go in as functions, not values, so the commands see what the
    // fields hold at the moment of use. The amount and date read as 0 while the typed text is
    // unreadable. The explicit reference return type on the last lambda matters: without it the
    // whole settings record would be copied on each call.
    m_purposeCommands = new VeskPurposeCommands(this, pc,
                                                {[this] { return typedAmount(); }, [this] { return typedDate(); },
                                                 [this]() -> const ::SetUp & { return setUpBuffer(); }});
}

// Builds the first page from top to bottom and connects its signals at the end, when the fields
// they look up exist. The buttons for the purpose and the budget indicators are not connected
// here; buildPurposeCommands() passes them on.
QWidget *Form_Vesk::buildDocumentTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);

    auto *head = new QGridLayout;
    auto *b1 = new QCheckBox(u"Номер"_s, page);
    auto *b2 = new QCheckBox(u"от даты"_s, page);
    // Check boxes have no helper like addLine(), so each is entered in m_checks by hand;
    // checkField() finds only what is inserted here.
    m_checks.insert(u"B1"_s, b1);
    m_checks.insert(u"B2"_s, b2);
    QLineEdit *nomer = addLine(u"NOMER"_s, 9);
    QLineEdit *datex = addLine(u"DATEX"_s, 10);
    QPushButton *cal1 = addButton(u"BCALENDAR1"_s, QString(), u"Календарь"_s);
    cal1->setIcon(ProgramIcon::named(u"~calendar.ico"_s));
    m_dateDrag = new QLabel(u"⇲"_s, page);
    m_dateDrag->setToolTip(u"Перетащите дату в срок платежа или в назначение платежа"_s);
    // A label does not start a drag by itself; the filter brings its mouse events to the form's
    // eventFilter(). The drop targets are the term line and the purpose editor, which get the same
    // filter.
    m_dateDrag->installEventFilter(this);
    m_statement = new QLabel(page);
    m_statement->setObjectName(u"BANK_V"_s);
    head->addWidget(b1, 0, 0);
    head->addWidget(nomer, 0, 1);
    head->addWidget(b2, 0, 2);
    head->addWidget(datex, 0, 3);
    head->addWidget(cal1, 0, 4);
    head->addWidget(m_dateDrag, 0, 5);
    head->addWidget(m_statement, 0, 6);
    head->addWidget(new QLabel(u"Копий"_s, page), 1, 0);
    head->addWidget(addLine(u"KE"_s, 3), 1, 1);
    head->addWidget(new QLabel(u"Статус"_s, page), 1, 2);
    head->addWidget(addLine(u"STATUS"_s, 2), 1, 3);
    head->addWidget(new QLabel(u"Сумма"_s, page), 2, 0);
    head->addWidget(addLine(u"S1"_s, 22), 2, 1);
    QPushButton *calc = addButton(u"BCALC1"_s, QString(), u"Калькулятор"_s);
    calc->setIcon(ProgramIcon::named(u"~calc.ico"_s));
    head->addWidget(calc, 2, 2);
    head->addWidget(new QLabel(u"Очередность"_s, page), 2, 3);
    head->addWidget(addLine(u"QU1"_s, 2), 2, 4);
    head->addWidget(new QLabel(u"Срок платежа"_s, page), 3, 0);
    QLineEdit *sr1 = addLine(u"SR1"_s, 10);
    sr1->setAcceptDrops(true);
    // The form sees a drop before the line edit does, which would otherwise insert the dropped
    // text at the drop position.
    sr1->installEventFilter(this);
    head->addWidget(sr1, 3, 1);
    QPushButton *cal2 = addButton(u"BCALENDAR2"_s, QString(), u"Календарь"_s);
    cal2->setIcon(ProgramIcon::named(u"~calendar.ico"_s));
    head->addWidget(cal2, 3, 2);
    head->addWidget(new QLabel(u"Код"_s, page), 3, 3);
    head->addWidget(addLine(u"ERASE_2"_s, 25), 3, 4, 1, 3);
    v->addLayout(head);

    auto *kinds = new QHBoxLayout;
    kinds->addWidget(new QLabel(u"Проект"_s, page));
    m_project = new QComboBox(page);
    m_project->setObjectName(u"LOC:NVID"_s);
    kinds->addWidget(m_project, 1);
    auto *noKind = new QCheckBox(u"Без вида платежа"_s, page);
    m_checks.insert(u"ERASE_3"_s, noKind);
    kinds->addWidget(noKind);
    m_kind = new QComboBox(page);
    m_kind->setObjectName(u"LOC:NCHEM"_s);
    kinds->addWidget(m_kind, 1);
    v->addLayout(kinds);

    auto *recipient = new QGroupBox(u" Получатель "_s, page);
    auto *rg = new QGridLayout(recipient);
    rg->addWidget(addLine(u"POTREB"_s, 10), 0, 0);
    QPushButton *pick = addButton(u"CALLLOOKUP"_s, u"..."_s, u"Выбрать контрагента"_s);
    giveIcon(pick, {u"x-office-address-book"_s, u"system-users"_s});
    rg->addWidget(pick, 0, 1);
    // The names double as keys of m_partyLabels. The payer's labels share that hash, and the CLI_
    // and CL2_ prefixes keep the two sets apart.
    const QStringList recipientFields{u"CLI_PAY_1"_s, u"CLI_INN"_s, u"CLI_KPP"_s, u"CLI_BANK1"_s,
                                      u"CLI_BIK1"_s, u"CLI_BIK2"_s, u"CLI_COUNT1"_s, u"CLI_COUNT2"_s};
    int row = 0;
    for (const QString &f : recipientFields) {
        auto *l = new QLabel(recipient);
        l->setObjectName(f);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_partyLabels.insert(f, l);
        // The first label goes beside the pick button in row 0, column 2. The rest fill two
        // columns from row 1, but by their index in the whole list: CLI_INN (1) lands in row 1,
        // column 2, leaving the cell to its left empty, CLI_KPP (2) in row 2, column 0, and
        // CLI_COUNT2 (7) in row 4, column 2.
        rg->addWidget(l, row / 2 + (f == u"CLI_PAY_1" ? 0 : 1), f == u"CLI_PAY_1" ? 2 : (row % 2) * 2, 1,
                      f == u"CLI_PAY_1" ? 2 : 2);
        ++row;
    }
    v->addWidget(recipient);

    auto *purposeBox = new QGroupBox(u" Назначение платежа "_s, page);
    auto *pg = new QGridLayout(purposeBox);
    m_purpose = new QPlainTextEdit(purposeBox);
    m_purpose->setObjectName(u"LOC:REMARK"_s);
    // Tab moves on to the next field, so typing cannot put a tab character into the purpose.
    m_purpose->setTabChangesFocus(true);
    m_purpose->setAcceptDrops(true);
    m_purpose->installEventFilter(this);
    // A text editor receives keys and focus itself, but mouse and drop events arrive at its
    // viewport, so one filter alone would miss half of them.
    m_purpose->viewport()->installEventFilter(this);
    m_length = new QLabel(purposeBox);
    m_length->setObjectName(u"LOC:CR"_s);
    pg->addWidget(m_purpose, 0, 0, 3, 1);
    pg->addWidget(m_length, 0, 1);
    const struct
    {
        const char16_t *name;
        const char16_t *tip;
        QStringList icons;
    } purposeButtons[] = {
        {u"CALLREMARK", u"Шаблон назначения платежа", {u"insert-text"_s, u"edit-paste"_s}},
        {u"PLUSNDS", u"Добавить строку НДС", {u"list-add"_s}},
        {u"CLEARREMARK", u"Удалить назначение платежа", {u"edit-clear-all"_s, u"edit-clear"_s}},
    };
    // Counts rows down the right column under the length label: the buttons take 1 to 3, the НДС
    // caption 4 and the rate field 5. Another button in the table shifts the last two by itself.
    int pr = 1;
    for (const auto &b : purposeButtons) {
        QPushButton *button = addButton(QString::fromUtf16(b.name), u"..."_s, QString::fromUtf16(b.tip));
        giveIcon(button, b.icons);
        pg->addWidget(button, pr++, 1);
    }
    // The VAT rate of the VAT line, "20.00 %"; the commands fill it from the
    // setting variant.
    QLineEdit *nds = addLine(u"NDS"_s, 12);
    nds->setToolTip(u"Ставка НДС"_s);
    nds->setMaximumWidth(90);
    pg->addWidget(new QLabel(u"НДС"_s, purposeBox), pr++, 1);
    pg->addWidget(nds, pr++, 1);
    v->addWidget(purposeBox, 1);

    auto *budget = new QGroupBox(u" Бюджетные показатели "_s, page);
    auto *bg = new QGridLayout(budget);
    // Widths come from PurposeBlock, so a field accepts no more characters than the joined purpose
    // block allots to it. A null pick means the indicator is only typed and gets no button.
    const struct
    {
        const char16_t *name;
        const char16_t *title;
        int width;
        const char16_t *pick;
        QStringList icons;
    } indicators[] = {
        {u"P104", u"КБК (104)", PurposeBlock::P104Width, u"CALLLOOKUP:2", {u"view-list"_s, u"edit-find"_s}},
        {u"P105", u"ОКТМО (105)", PurposeBlock::P105Width, nullptr, {}},
        {u"P106", u"Основание (106)", PurposeBlock::P106Width, u"B106", {u"pan-down"_s, u"go-down"_s}},
        {u"P107", u"Период (107)", PurposeBlock::P107Width, u"BNK", {u"x-office-calendar"_s}},
        {u"P108", u"Номер док. (108)", PurposeBlock::P108Width, nullptr, {}},
        {u"P109", u"Дата док. (109)", PurposeBlock::P109Width, nullptr, {}},
        {u"P110", u"Тип (110)", PurposeBlock::P110Width, u"B110", {u"pan-down"_s, u"go-down"_s}},
    };
    int i = 0;
    for (const auto &ind : indicators) {
        // Two indicators share a row, each taking three columns for caption, field and button.
        // P107 has i = 3, so it stands in row 1 with its caption in column 3, field in 4 and
        // button in 5; P110, i = 6, starts row 3.
        const int r = i / 2;
        const int c = (i % 2) * 3;
        bg->addWidget(new QLabel(QString::fromUtf16(ind.title), budget), r, c);
        bg->addWidget(addLine(QString::fromUtf16(ind.name), ind.width), r, c + 1);
        if (ind.pick) {
            QPushButton *button = addButton(QString::fromUtf16(ind.pick), u"..."_s);
            giveIcon(button, ind.icons);
            bg->addWidget(button, r, c + 2);
        }
        ++i;
    }
    v->addWidget(budget);

    connect(cal1, &QPushButton::clicked, this, [this] { pickDate(u"DATEX"_s); });
    connect(cal2, &QPushButton::clicked, this, [this] { pickDate(u"SR1"_s); });
    connect(pick, &QPushButton::clicked, this, &Form_Vesk::pickRecipient);
    // toggled also fires when code changes the state, so filling the form from a record updates
    // the visibility too. It stays silent when the state is unchanged.
    connect(noKind, &QCheckBox::toggled, this, &Form_Vesk::applyKindVisibility);
    connect(b1, &QCheckBox::toggled, this, &Form_Vesk::applyPrintIcons);
    connect(b2, &QCheckBox::toggled, this, &Form_Vesk::applyPrintIcons);
    connect(calc, &QPushButton::clicked, this, &Form_Vesk::calculateAmount);
    // Runs on Enter or on leaving the field, not on each keystroke, so a half-typed number is not
    // looked up. The flag is false for the recipient and true for the payer.
    connect(m_lines.value(u"POTREB"_s), &QLineEdit::editingFinished, this, [this] { partyNumberTyped(false); });
    return page;
}

QWidget *Form_Vesk::buildFirmTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    auto *payer = new QGroupBox(u" Плательщик "_s, page);
    auto *pg = new QGridLayout(payer);
    pg->addWidget(addLine(u"PAY"_s, 10), 0, 0);
    QPushButton *pick = addButton(u"CALLLOOKUP:3"_s, u"..."_s, u"Выбрать предприятие"_s);
    giveIcon(pick, {u"x-office-address-book"_s, u"system-users"_s});
    QPushButton *firm = addButton(u"BUTTON7"_s, u"По умолчанию"_s, u"Предприятие по умолчанию из настройки программы"_s);
    pg->addWidget(pick, 0, 1);
    pg->addWidget(firm, 0, 2);
    const QStringList payerFields{u"CL2_PAY_1"_s, u"CL2_INN"_s,    u"CL2_KPP"_s,    u"CL2_BANK1"_s, u"CL2_BIK1"_s,
                                  u"CL2_BIK2"_s,  u"CL2_COUNT1"_s, u"CL2_COUNT2"_s, u"CL2_ADRESS"_s};
    // Row 0 holds the number and its two buttons, so the nine labels go one per row from 1 to 9,
    // each across all three columns.
    int row = 1;
    for (const QString &f : payerFields) {
        auto *l = new QLabel(payer);
        l->setObjectName(f);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_partyLabels.insert(f, l);
        pg->addWidget(l, row++, 0, 1, 3);
    }
    v->addWidget(payer);

    auto *marker = new QHBoxLayout;
    marker->addWidget(new QLabel(u"Маркер"_s, page));
    marker->addWidget(addLine(u"COLOR"_s, 2));
    QPushButton *colour = addButton(u"BCOLOR"_s, u"..."_s, u"Выбрать маркер"_s);
    // The picture comes from the design name, so the theme list can stay empty.
    giveIcon(colour, {}, u"z_color.ico"_s);
    marker->addWidget(colour);
    m_markerBox = new QFrame(page);
    m_markerBox->setFixedSize(40, 18);
    marker->addWidget(m_markerBox);
    marker->addStretch(1);
    v->addLayout(marker);

    v->addWidget(new QLabel(u"Примечание к документу"_s, page));
    m_note = new QPlainTextEdit(page);
    m_note->setObjectName(u"DOC_REM"_s);
    m_note->setTabChangesFocus(true);
    m_note->installEventFilter(this);
    v->addWidget(m_note, 1);

    connect(pick, &QPushButton::clicked, this, &Form_Vesk::pickPayer);
    connect(firm, &QPushButton::clicked, this, &Form_Vesk::setDefaultFirm);
    connect(colour, &QPushButton::clicked, this, &Form_Vesk::pickMarker);
    // textChanged, unlike textEdited, also covers a number set by code, so the sample box follows
    // both typing and a loaded document.
    connect(m_lines.value(u"COLOR"_s), &QLineEdit::textChanged, this, &Form_Vesk::paintMarker);
    connect(m_lines.value(u"PAY"_s), &QLineEdit::editingFinished, this, [this] { partyNumberTyped(true); });
    // QPlainTextEdit has no length limit of its own, so the excess is cut after each change. The
    // cut is made at the end: pasting 50 characters at the front of a 980-character note gives
    // 1030, and the last 30 of the old text go.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_note->toPlainText();
        if (t.size() > 1000) {
            // Replacing the text would emit textChanged again and re-enter this handler. It also
            // puts the cursor at the start, hence the move to the end afterwards.
            const QSignalBlocker block(m_note);
            m_note->setPlainText(t.left(1000));
            m_note->moveCursor(QTextCursor::End);
        }
    });
    return page;
}

// Both lists carry the record's NUMBER as item data, and that, not the row position, identifies a
// choice. If a table does not open, its list keeps just the blank entry.
void Form_Vesk::fillLists()
{
    TableManagers *t = tables();
    // The blank entry with number 0 stands for no choice. Being added first, it is also the
    // current item until something else is selected.
    m_project->addItem(QString(), 0);
    m_kind->addItem(QString(), 0);
    if (auto vids = t->table<Vid>()) {
        vids.value()->forEach(KeyRead<Vid>{.key = Vid::BY_NAME}, [this](const TableRow<Vid> &r) {
            // A project with a start date shows it in brackets after the name; a zero date adds
            // nothing, not even the brackets.
            const QString text = FieldText::clip(r.rec.NAME)
                + (r.rec.DATE_S ? u"  ("_s + Picture::parse(u"d6.b").formatDate(DayNumber(r.rec.DATE_S)).trimmed() + u")"_s : QString());
            // A project with an end date is marked with a picture but stays in the list and can
            // still be chosen.
            m_project->addItem(r.rec.DATE_E ? ProgramIcon::named(u"~exclude.ico"_s) : QIcon(), text, int(r.rec.NUMBER));
            return true;
        });
    }
    if (auto kinds = t->table<Chem>()) {
        // Payment kinds are read in name order as well, but without dates or pictures: every
        // record becomes a plain entry.
        kinds.value()->forEach(KeyRead<Chem>{.key = Chem::BY_NAME}, [this](const TableRow<Chem> &r) {
            m_kind->addItem(FieldText::clip(r.rec.NAME), int(r.rec.NUMBER));
            return true;
        });
    }
}

