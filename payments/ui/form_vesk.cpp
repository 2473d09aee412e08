/*
 * Opens one payment document for adding, copying, changing or viewing, and answers with the saved
 * row and whether wiring was asked for. setUp() settles the mode, prepares m_doc, builds the
 * widgets, has show() fill them and last keeps a snapshot in m_opened. current() is the way back:
 * it reads the widgets over a copy of m_doc, for save() as well as for confirmClose(). Party
 * numbers, typed or picked, go through acceptRecipient() and acceptPayer() into m_doc, from which
 * showParties() refreshes m_recipient, m_payer and the labels.
 */
#include "payments/ui/form_vesk.h"

#include <type_traits>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/chem.h"
#include "core/corewindowresources.h"
#include "core/loadcurrentsetup.h"
#include "core/setup.h"
#include "core/ui/askcolor.h"
#include "core/ui/cp1251inputguard.h"
#include "core/vid.h"
#include "payments/purposetext.h"
#include "payments/ui/vesk_purposecommands.h"
#include "payments/veskdocuments.h"
#include "payments/veskformcheck.h"
#include "payments/veskpriming.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/messagebox.h"
#include "platform/money.h"
#include "platform/picture.h"
#include "platform/ui/keypadpointfilter.h"
#include "platform/ui/launcher.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// An own MIME type lets the drop targets tell the dragged document date from ordinary text, which
// stays with the editors' normal handling.
const QString DateMime = u"application/x-mervo-document-date"_s;

// Writing and reading the date fields share this picture, so what dateText() puts into a field
// current() can read back.
const Picture &datePicture()
{
    static const Picture p = Picture::parse(u"d6.b");
    return p;
}
// Amounts are whole kopecks and are formatted with two decimals: 12345 stands for 123.45.
const Picture &amountPicture()
{
    static const Picture p = Picture::parse(u"n-_20.2b");
    return p;
}

QString dateText(DayNumber day)
{
    return datePicture().formatDate(day).trimmed();
}

// The counterparty a picker answered with, whichever form it took.
std::optional<Clients> pickedClient(const std::any &value)
{
    // any_cast matches the exact type only, so each form is tried in turn. The result is a copy
    // and does not depend on how long the picker's answer lives; for a Clients2 it keeps just the
    // Clients part.
    if (const auto *r = std::any_cast<TableRow<Clients>>(&value))
        return r->rec;
    if (const auto *c = std::any_cast<Clients>(&value))
        return *c;
    if (const auto *r2 = std::any_cast<TableRow<Clients2>>(&value))
        return static_cast<const Clients &>(r2->rec);
    if (const auto *c2 = std::any_cast<Clients2>(&value))
        return static_cast<const Clients &>(*c2);
    return std::nullopt;
}

// An empty field reads as 0, "12a" as no value. A negative number passes, "-5" gives -5, so the
// range is left to the caller, as in current().
std::optional<qint64> readNumber(const QLineEdit *edit)
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

Form_Vesk::Form_Vesk(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    setKeepsPlace(true);
    setHighlightsFocus(true);
    setHelpTopic(u"FormVesk.htm"_s);
    // Another payload type leaves m_row empty; setUp() tests the type again and refuses to open.
    if (const auto *c = std::any_cast<VeskFormCall>(&payload())) {
        m_row = c->row;
        m_copy = c->copy;
    }
}

Form_Vesk::~Form_Vesk() = default;

TableManagers *Form_Vesk::tables()
{
    // setUp() does not open the form on null. The later methods rely on that and use the result
    // unchecked.
    auto *res = resourcesAs<CoreWindowResources>();
    return res ? &res->tables() : nullptr;
}

::SetUp &Form_Vesk::setUpBuffer()
{
    // Needs the same resources as tables(), so it may be called only after setUp() has tested that
    // one.
    return resourcesAs<CoreWindowResources>()->setUp();
}

bool Form_Vesk::deleteDocument(TableManagers &tables, const TableRow<Vesk> &row)
{
    // Row id 0 means the row was not stored, so there is nothing to delete.
    if (row.rowId == 0)
        return false;
    // Tested here as well as in setUp(), because this method is static and can be called without a
    // form.
    if (row.rec.D_BANK > 0) {
        showMessage(u"Нельзя удалять документ с проводкой по банку !"_s);
        return false;
    }
    if (ErrorManager::instance().throwMessage(11) != MessageAnswer::Yes)
        return false;
    if (auto r = VeskDocuments::remove(tables, row); !r) {
        ErrorManager::instance().throwError(r.error());
        return false;
    }
    return true;
}

bool Form_Vesk::setUp()
{
    TableManagers *t = tables();
    if (!t || !std::any_cast<VeskFormCall>(&payload()))
        return false;
    m_mode = request();
    // A document with a bank date opens for viewing whatever was requested. That includes Insert,
    // so a caller who passes a copy as a new document must clear D_BANK first.
    if (m_row.rec.D_BANK != 0 && m_mode != Request::View) {
        if (m_mode == Request::Delete)
            showMessage(u"Нельзя удалять документ с проводкой по банку !"_s);
        m_mode = Request::View;
    }
    // A delete builds no window: it is done here, and false is returned whether it succeeded or
    // not.
    if (m_mode == Request::Delete) {
        deleteDocument(*t, m_row);
        return false;
    }
    if (m_mode != Request::Insert && m_mode != Request::Change && m_mode != Request::View)
        return false;

    // Edits go into m_doc. m_row keeps the document as loaded, which save() needs to see whether
    // the recipient has changed.
    m_doc = m_row.rec;
    if (m_mode == Request::Insert) {
        if (m_copy)
            VeskPriming::primeCopy(m_doc, setUpBuffer(), GetWorkDate());
        else
            VeskPriming::primeNew(m_doc, setUpBuffer(), GetWorkDate());
        resourcesAs<CoreWindowResources>()->reloadSetUp();
    }
    // The purpose block as it came in; current() passes it to join() together with the edited
    // parts.
    m_storedBlock = m_row.rec.REMARK_1;

    // build() comes first, because show() and applyViewMode() fetch the widgets by name and use
    // them unchecked.
    build();
    show(m_doc);
    applyViewMode();
    if (m_mode == Request::View)
        setCaption(u"Просмотр платежки"_s);
    else if (m_mode == Request::Insert)
        setCaption(u"Добавить платежку ?"_s);
    else
        setCaption(u"Изменить платежку ?"_s);
    // A copy, a caller's preset or the default firm may name a blacklisted
    // recipient: refused as a pick is.
    if (m_mode == Request::Insert)
        refuseBlacklisted();
    // Read through the widgets, as confirmClose() does later, so that mere reformatting does not
    // look like an edit. It follows the blacklist check, so a recipient cleared there does not
    // count as one either. If some field cannot be read, m_doc serves instead.
    m_opened = current(false).value_or(m_doc);
    return true;
}

// The name is both the object name and the key in m_lines that the rest of the form uses. A
// maxLength of 0 keeps Qt's own limit.
QLineEdit *Form_Vesk::addLine(const QString &name, int maxLength)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    m_lines.insert(name, e);
    return e;
}

QPushButton *Form_Vesk::addButton(const QString &name, const QString &text, const QString &tip)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setToolTip(tip);
    // In a Qt dialog an auto-default button takes over Enter when it gets the focus; switched off,
    // Enter stays with the default button.
    b->setAutoDefault(false);
    m_buttons.insert(name, b);
    return b;
}

void Form_Vesk::show(const Vesk &doc)
{
    m_checks.value(u"B1"_s)->setChecked(doc.B1 != 0);
    m_checks.value(u"B2"_s)->setChecked(doc.B2 != 0);
    m_checks.value(u"ERASE_3"_s)->setChecked(doc.ERASE_3 != 0);
    // A number of 0 is shown as an empty field, here and in the fields below, and readNumber()
    // turns the empty field back into 0.
    m_lines.value(u"NOMER"_s)->setText(doc.NOMER ? QString::number(doc.NOMER) : QString());
    m_lines.value(u"DATEX"_s)->setText(dateText(doc.DATEX));
    m_lines.value(u"SR1"_s)->setText(dateText(doc.SR1));
    m_lines.value(u"KE"_s)->setText(doc.KE ? QString::number(doc.KE) : QString());
    // Padded to two digits: 1 is shown as "01" and is read back as 1.
    m_lines.value(u"STATUS"_s)->setText(doc.STATUS ? QString::number(doc.STATUS).rightJustified(2, u'0') : QString());
    m_lines.value(u"S1"_s)->setText(amountPicture().formatInt(doc.S1, 2).trimmed());
    m_lines.value(u"QU1"_s)->setText(doc.QU1 ? QString::number(doc.QU1) : QString());
    m_lines.value(u"ERASE_2"_s)->setText(FieldText::clip(doc.ERASE_2));
    m_lines.value(u"COLOR"_s)->setText(doc.COLOR ? QString::number(doc.COLOR) : QString());
    m_lines.value(u"POTREB"_s)->setText(doc.POTREB ? QString::number(doc.POTREB) : QString());
    m_lines.value(u"PAY"_s)->setText(doc.PAY ? QString::number(doc.PAY) : QString());
    m_note->setPlainText(FieldText::clip(doc.DOC_REM));

    // REMARK_1 holds the purpose text and the codes P104 to P110 in one field. It is split here
    // for editing and joined again in current().
    const PurposeBlock block = PurposeBlock::split(doc.REMARK_1);
    m_purpose->setPlainText(PurposeText::toEditor(FieldText::clip(block.REMARK)));
    m_lines.value(u"P104"_s)->setText(FieldText::clip(block.P104));
    m_lines.value(u"P105"_s)->setText(FieldText::clip(block.P105));
    m_lines.value(u"P106"_s)->setText(FieldText::clip(block.P106));
    m_lines.value(u"P107"_s)->setText(FieldText::clip(block.P107));
    m_lines.value(u"P108"_s)->setText(FieldText::clip(block.P108));
    m_lines.value(u"P109"_s)->setText(FieldText::clip(block.P109));
    m_lines.value(u"P110"_s)->setText(FieldText::clip(block.P110));

    auto select = [](QComboBox *box, int number) {
        // A number that the list lacks gets an item of its own: 7 would appear as "7". Otherwise
        // the box would stay on some other item, and saving would silently write that item's
        // number into the document.
        int i = box->findData(number);
        if (i < 0) {
            box->addItem(QString::number(number), number);
            i = box->count() - 1;
        }
        box->setCurrentIndex(i);
    };
    select(m_project, doc.VID);
    select(m_kind, doc.CHEM_VID);

    m_statement->setText(doc.D_BANK > 0
                             ? u"Выписка от "_s + Picture::parse(u"d06.b").formatDate(doc.D_BANK).trimmed() + u" г."_s
                             : u"Нет выписки из банка"_s);
    // showParties() reads m_doc and not the document passed in; setUp() passes m_doc itself, so
    // the two agree. The calls after it read the widgets just filled and have to come last.
    showParties();
    applyKindVisibility();
    applyPrintIcons();
    paintMarker();
}

void Form_Vesk::showParties()
{
    TableManagers *t = tables();
    // Emptied before the lookups, so that a number that finds nothing cannot leave the details of
    // the former party on the form. showCard() relies on this when it tests NOMER for 0.
    m_recipient = Clients{};
    m_payer = Clients{};
    VeskFormCheck::lookUp(*t, m_doc.POTREB, &m_recipient);
    VeskFormCheck::lookUp(*t, m_doc.PAY, &m_payer);
    auto set = [this](const QString &name, const QString &text) {
        if (QLabel *l = m_partyLabels.value(name))
            l->setText(FieldText::clip(text));
    };
    auto labelled = [](const QString &label, const QString &value) {
        // An empty value drops its caption too, so no lone "ИНН" remains on the form.
        return value.isEmpty() ? QString() : label + value;
    };
    // The same lines for both parties, under the prefix of each.
    auto showParty = [&](const QString &prefix, const Clients &c) {
        set(prefix + u"_PAY_1"_s, c.PAY_1);
        set(prefix + u"_INN"_s, labelled(u"ИНН "_s, c.INN));
        set(prefix + u"_KPP"_s, labelled(u"КПП "_s, c.KPP));
        set(prefix + u"_BANK1"_s, c.BANK1);
        set(prefix + u"_BIK1"_s, labelled(u"БИК "_s, c.BIK1));
        set(prefix + u"_BIK2"_s, c.BIK2);
        set(prefix + u"_COUNT1"_s, labelled(u"р/с "_s, c.COUNT1));
        set(prefix + u"_COUNT2"_s, labelled(u"к/с "_s, c.COUNT2));
    };
    showParty(u"CLI"_s, m_recipient);
    showParty(u"CL2"_s, m_payer);
    set(u"CL2_ADRESS"_s, m_payer.ADRESS);
}

qint64 Form_Vesk::typedAmount() const
{
    // An unreadable amount counts as 0. That is enough to start the calculator; current() reports
    // such an amount instead.
    return amountPicture().deformatInt(m_lines.value(u"S1"_s)->text().trimmed(), 2).value_or(0);
}

DayNumber Form_Vesk::typedDate() const
{
    return datePicture().deformatDate(m_lines.value(u"DATEX"_s)->text().trimmed()).value_or(0);
}

void Form_Vesk::applyKindVisibility()
{
    // Hiding the box does not change its selection: current() still reads the number from it.
    m_kind->setVisible(!m_checks.value(u"ERASE_3"_s)->isChecked());
}

void Form_Vesk::applyPrintIcons()
{
    for (const QString &name : {u"B1"_s, u"B2"_s}) {
        QCheckBox *b = m_checks.value(name);
        b->setIcon(ProgramIcon::named(b->isChecked() ? u"~exclude.ico"_s : u"~print32.ico"_s));
    }
}

void Form_Vesk::paintMarker()
{
    // Text that is no number gives 0, and a marker outside 0 to 35 is painted as 0. Typing 40 thus
    // shows the colours of 0, and current() refuses the 40 on saving.
    const int marker = m_lines.value(u"COLOR"_s)->text().trimmed().toInt();
    SetMarkerColors(m_markerBox, marker >= 0 && marker <= 35 ? marker : 0);
}

void Form_Vesk::applyViewMode()
{
    Launcher &launcher = Launcher::instance();
    const bool view = isViewOnly();
    m_purposeCommands->setViewOnly(view);
    // The tape calculator is not in the program: the big one serves the
    // amount whichever the setting variant names.
    m_buttons.value(u"BCALC1"_s)->setEnabled(!view && launcher.isRegistered(u"RunCalculator"_s));
    m_buttons.value(u"BCALENDAR1"_s)->setEnabled(!view && launcher.isRegistered(u"SelectDate"_s));
    m_buttons.value(u"BCALENDAR2"_s)->setEnabled(!view && launcher.isRegistered(u"SelectDate"_s));
    m_buttons.value(u"BCOLOR"_s)->setEnabled(!view && launcher.isRegistered(u"AskColor"_s));
    // The lookup buttons stay usable in view mode, where they open the party's card instead of the
    // list, so the procedure that must be registered depends on the mode.
    m_buttons.value(u"CALLLOOKUP"_s)->setEnabled(launcher.isRegistered(view ? u"Form_Client"_s : u"Browse_Client"_s));
    m_buttons.value(u"CALLLOOKUP:3"_s)->setEnabled(launcher.isRegistered(view ? u"Form_Client"_s : u"Browse_Client"_s));
    if (!view)
        return;
    m_buttons.value(u"OK"_s)->hide();
    // A hidden button must not remain the default; the close button takes that role below.
    m_buttons.value(u"OK"_s)->setDefault(false);
    m_buttons.value(u"WIRING"_s)->hide();
    QPushButton *close = m_buttons.value(u"CANCEL"_s);
    close->setText(u"Закрыть"_s);
    close->setToolTip(QString());
    close->setDefault(true);
    close->setFocus();
    // Read-only and not disabled, so the text can still be selected and copied.
    for (QLineEdit *e : std::as_const(m_lines))
        e->setReadOnly(true);
    m_purpose->setReadOnly(true);
    m_note->setReadOnly(true);
    for (QCheckBox *c : std::as_const(m_checks))
        c->setEnabled(false);
    m_project->setEnabled(false);
    m_kind->setEnabled(false);
    m_buttons.value(u"BUTTON7"_s)->setEnabled(false);
    m_buttons.value(u"CALLLOOKUP"_s)->setToolTip(u"Просмотр карточки контрагента"_s);
    m_buttons.value(u"CALLLOOKUP:3"_s)->setToolTip(u"Просмотр карточки предприятия"_s);
    m_dateDrag->setEnabled(false);
}

// With tell set, for saving, the first bad field is reported and focused and the document is
// validated as a whole. Without it the fields are read quietly, for the snapshot and the
// comparison on closing. In both modes a field that cannot be read gives no document.
std::optional<Vesk> Form_Vesk::current(bool tell)
{
    // Starting from m_doc carries over the fields that have no widget.
    Vesk d = m_doc;
    auto fail = [&](const QString &field, const QString &text) -> std::optional<Vesk> {
        if (tell) {
            showMessage(text);
            focusField(field);
        }
        return std::nullopt;
    };
    // A whole number from 0 to `max` (an empty field is 0) into `out`,
    // whose type holds every such number.
    auto number = [&](const QString &field, qint64 max, auto &out) {
        const auto n = readNumber(m_lines.value(field));
        // The range is tested before the cast, so nothing is cut off: 255 copies fit, 256 are
        // refused and do not become 0.
        if (!n || *n < 0 || *n > max)
            return false;
        out = static_cast<std::remove_reference_t<decltype(out)>>(*n);
        return true;
    };
    if (!number(u"NOMER"_s, 999999999, d.NOMER))
        return fail(u"NOMER"_s, u"Номер документа указан неверно !"_s);
    if (!number(u"KE"_s, 255, d.KE))
        return fail(u"KE"_s, u"Число копий указано неверно !"_s);
    if (!number(u"STATUS"_s, 99, d.STATUS))
        return fail(u"STATUS"_s, u"Статус указан неверно !"_s);
    if (!number(u"QU1"_s, 99, d.QU1))
        return fail(u"QU1"_s, u"Очередность указана неверно !"_s);
    if (!number(u"COLOR"_s, 35, d.COLOR))
        return fail(u"COLOR"_s, u"Маркер - число от 0 до 35 !"_s);
    if (!number(u"POTREB"_s, 2147483647, d.POTREB))
        return fail(u"POTREB"_s, u"Номер контрагента указан неверно !"_s);
    if (!number(u"PAY"_s, 2147483647, d.PAY))
        return fail(u"PAY"_s, u"Номер предприятия указан неверно !"_s);

    const QString dateTyped = m_lines.value(u"DATEX"_s)->text().trimmed();
    const auto date = datePicture().deformatDate(dateTyped);
    // The extra test refuses an empty date when saving; a quiet read leaves the empty text to the
    // picture.
    if (!date || (dateTyped.isEmpty() && tell))
        return fail(u"DATEX"_s, u"Дата документа указана неверно !"_s);
    d.DATEX = *date;
    const auto term = datePicture().deformatDate(m_lines.value(u"SR1"_s)->text().trimmed());
    if (!term)
        return fail(u"SR1"_s, u"Срок платежа указан неверно !"_s);
    d.SR1 = *term;
    const auto amount = amountPicture().deformatInt(m_lines.value(u"S1"_s)->text().trimmed(), 2);
    if (!amount)
        return fail(u"S1"_s, u"Сумма документа указана неверно !"_s);
    d.S1 = *amount;

    d.B1 = m_checks.value(u"B1"_s)->isChecked() ? 1 : 0;
    d.B2 = m_checks.value(u"B2"_s)->isChecked() ? 1 : 0;
    d.ERASE_3 = m_checks.value(u"ERASE_3"_s)->isChecked() ? 1 : 0;
    d.ERASE_2 = m_lines.value(u"ERASE_2"_s)->text();
    d.DOC_REM = m_note->toPlainText();
    // The number is the item's data and not its position. A box without a current item gives 0.
    d.VID = quint16(m_project->currentData().toInt());
    d.CHEM_VID = quint16(m_kind->currentData().toInt());

    PurposeBlock block;
    block.REMARK = PurposeText::fromEditor(m_purpose->toPlainText());
    block.P104 = m_lines.value(u"P104"_s)->text();
    block.P105 = m_lines.value(u"P105"_s)->text();
    block.P106 = m_lines.value(u"P106"_s)->text();
    block.P107 = m_lines.value(u"P107"_s)->text();
    block.P108 = m_lines.value(u"P108"_s)->text();
    block.P109 = m_lines.value(u"P109"_s)->text();
    block.P110 = m_lines.value(u"P110"_s)->text();
    if (tell) {
        // Runs after the fields are read because it judges the document together with its purpose
        // block, and it names the field to focus.
        if (const auto problem = VeskFormCheck::validate(d, block))
            return fail(problem->field, problem->message);
    }
    // Derived from the date at each read, so YEAR cannot drift from DATEX.
    d.YEAR = VeskDocuments::yearOf(d.DATEX);
    d.REMARK_1 = block.join(m_storedBlock);
    return d;
}

void Form_Vesk::focusField(const QString &field)
{
    // The two multi-line editors are not in m_lines and are matched by name. An unknown name finds
    // no widget, and nothing happens.
    QWidget *w = field == u"REMARK" ? static_cast<QWidget *>(m_purpose)
                 : field == u"DOC_REM" ? static_cast<QWidget *>(m_note)
                                       : static_cast<QWidget *>(m_lines.value(field));
    if (!w)
        return;
    // The page is switched first, since a widget on a hidden page cannot take the keyboard at
    // once. The fields on page 1 are listed by name, so a field moved between pages must be
    // changed here too.
    m_tabs->setCurrentIndex(field == u"PAY" || field == u"DOC_REM" || field == u"COLOR" ? 1 : 0);
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
}

bool Form_Vesk::refuseBlacklisted()
{
    // Judges the number in m_doc and not the one in the field, so callers must have stored it
    // there first. Returns true when the recipient was refused and removed.
    if (VeskFormCheck::lookUp(*tables(), m_doc.POTREB) != VeskFormCheck::Party::Blacklisted)
        return false;
    showMessage(QString::fromUtf16(VeskFormCheck::BlacklistText));
    // Both places are cleared: current() takes the number from the field, showParties() takes it
    // from m_doc.
    m_doc.POTREB = 0;
    m_lines.value(u"POTREB"_s)->clear();
    showParties();
    return true;
}

bool Form_Vesk::save()
{
    if (isViewOnly()) {
        finish(Response::Cancelled);
        return false;
    }
    // A picker of the purpose or the budget code still open answers into
    // this form: the save waits for it.
    if (m_purposeCommands && m_purposeCommands->isPicking())
        return false;
    const std::optional<Vesk> d = current(true);
    if (!d)
        return false;
    // From here on m_doc holds what was typed, even if a check below stops the save.
    m_doc = *d;
    // The recipient is checked when it is new to this document.
    if (m_doc.POTREB != 0 && (m_mode == Request::Insert || m_doc.POTREB != m_row.rec.POTREB)) {
        // A recipient that was already in the stored document is not looked up, so such a document
        // can still be changed after its recipient was blacklisted or removed.
        switch (VeskFormCheck::lookUp(*tables(), m_doc.POTREB)) {
        case VeskFormCheck::Party::Missing:
            showMessage(VeskFormCheck::missingText(m_doc.POTREB));
            focusField(u"POTREB"_s);
            return false;
        case VeskFormCheck::Party::Blacklisted:
            refuseBlacklisted();
            focusField(u"POTREB"_s);
            return false;
        default:
            break;
        }
    }
    // When storing fails the form stays open with the typed values, and the user can try again.
    auto saved = VeskDocuments::save(*tables(), m_row, m_doc);
    if (!saved) {
        ErrorManager::instance().throwError(saved.error());
        return false;
    }
    m_row = saved.value();
    finish(Response::Completed, VeskFormAnswer{saved.value(), m_wire});
    return true;
}

// Saves as OK does, with a flag in the answer. The form does not wire the document itself, it only
// passes the request on.
void Form_Vesk::wire()
{
    if (isViewOnly())
        return;
    // The request stays set when the save is refused: a later OK wires.
    m_wire = true;
    save();
}

void Form_Vesk::cancel()
{
    if (!isViewOnly() && !confirmClose())
        return;
    finish(Response::Cancelled);
}

bool Form_Vesk::confirmClose()
{
    if (isViewOnly())
        return true;
    const std::optional<Vesk> now = current(false);
    // A field that cannot be read gives no document and counts as a change, so the user is asked
    // before the typed text is lost.
    if (now && *now == m_opened)
        return true;
    return ErrorManager::instance().throwMessage(10) == MessageAnswer::Yes;
}

void Form_Vesk::partyNumberTyped(bool payer)
{
    if (isViewOnly())
        return;
    QLineEdit *field = m_lines.value(payer ? u"PAY"_s : u"POTREB"_s);
    const auto n = readNumber(field);
    // The limit is the largest qint32: 2147483648 is refused here, before the casts below could
    // turn it into another number.
    if (!n || *n > 2147483647) {
        showMessage(payer ? u"Номер предприятия указан неверно !"_s : u"Номер контрагента указан неверно !"_s);
        focusField(payer ? u"PAY"_s : u"POTREB"_s);
        return;
    }
    // An unchanged number is left alone, so that leaving the field again does not repeat the
    // lookup and its messages.
    if (payer && qint32(*n) != m_doc.PAY)
        acceptPayer(qint32(*n));
    else if (!payer && qint32(*n) != m_doc.POTREB)
        acceptRecipient(qint32(*n));
}

void Form_Vesk::acceptRecipient(qint32 number)
{
    // Stored before showParties() runs, because that method looks up the number in m_doc.
    m_doc.POTREB = number;
    m_lines.value(u"POTREB"_s)->setText(number ? QString::number(number) : QString());
    showParties();
    if (VeskFormCheck::lookUp(*tables(), number) == VeskFormCheck::Party::Missing) {
        showMessage(VeskFormCheck::missingText(number));
        // An unknown number opens the list at once. Its answer comes back into this method, so the
        // exchange goes on until a known number is chosen or the list is cancelled.
        if (Launcher::instance().isRegistered(u"Browse_Client"_s))
            pickRecipient();
        else
            focusField(u"POTREB"_s);
        return;
    }
    refuseBlacklisted();
}

void Form_Vesk::acceptPayer(qint32 number)
{
    // Follows the same steps as acceptRecipient(), but without the blacklist check, which concerns
    // recipients only.
    m_doc.PAY = number;
    m_lines.value(u"PAY"_s)->setText(number ? QString::number(number) : QString());
    showParties();
    if (VeskFormCheck::lookUp(*tables(), number) == VeskFormCheck::Party::Missing) {
        showMessage(VeskFormCheck::missingText(number));
        if (Launcher::instance().isRegistered(u"Browse_Client"_s))
            pickPayer();
        else
            focusField(u"PAY"_s);
    }
}

void Form_Vesk::pickRecipient()
{
    if (isViewOnly()) {
        showCard(m_doc.POTREB, false);
        return;
    }
    Clients preset;
    preset.NOMER = m_doc.POTREB;
    callProcedure(u"Browse_Client"_s, Request::Select, preset,
                  [this](const ProcedureResult &r) {
                      // A cancelled list, or an answer of an unexpected type, leaves the recipient
                      // as it was.
                      if (r.response == Response::Completed)
                          if (const auto c = pickedClient(r.value))
                              acceptRecipient(c->NOMER);
                      m_buttons.value(u"CALLLOOKUP"_s)->setFocus();
                  },
                  {u"2"_s});
}

void Form_Vesk::pickPayer()
{
    if (isViewOnly()) {
        showCard(m_doc.PAY, true);
        return;
    }
    Clients preset;
    preset.NOMER = m_doc.PAY;
    preset.HOME = 1;
    preset.PAY_1 = m_payer.PAY_1;
    callProcedure(u"Browse_Client"_s, Request::Select, preset,
                  [this](const ProcedureResult &r) {
                      if (r.response == Response::Completed)
                          if (const auto c = pickedClient(r.value))
                              acceptPayer(c->NOMER);
                      m_buttons.value(u"CALLLOOKUP:3"_s)->setFocus();
                  },
                  {u"1"_s});
}

void Form_Vesk::showCard(qint32 number, bool payer)
{
    if (number == 0)
        return;
    const Clients &c = payer ? m_payer : m_recipient;
    // NOMER is 0 when showParties() found no such party, so there is no card to show.
    if (c.NOMER == 0)
        return;
    TableRow<Clients> row;
    // The card takes a TableRow, while the form keeps just the plain Clients record, so the row is
    // fetched again by its number.
    Clients probe;
    probe.NOMER = number;
    if (auto t = tables()->table<Clients>()) {
        auto found = t.value()->fetch(Clients::BY_NUMBER, probe);
        if (!found)
            return;
        row = found.value();
    }
    callProcedure(u"Form_Client"_s, Request::View, row, [](const ProcedureResult &) {});
}

void Form_Vesk::setDefaultFirm()
{
    if (isViewOnly())
        return;
    if (!askYesNo(u"Установить предприятие по умолчанию из настройки программы ?"_s))
        return;
    // Goes through acceptPayer(), so a number from the settings is looked up and reported like a
    // typed one. The stored document changes on saving.
    acceptPayer(setUpBuffer().PAY_OUT_DEFAULT);
}

void Form_Vesk::pickDate(const QString &field)
{
    QLineEdit *e = m_lines.value(field);
    const DayNumber day = datePicture().deformatDate(e->text().trimmed()).value_or(0);
    // The day travels as qint32 both ways. any_cast needs that exact type, and an answer of
    // another type leaves the field unchanged.
    callProcedure(u"SelectDate"_s, Request::None, qint32(day), [this, e](const ProcedureResult &r) {
        if (r.response == Response::Completed) {
            if (const auto *d = std::any_cast<qint32>(&r.value))
                e->setText(dateText(*d));
        }
        e->setFocus();
        e->selectAll();
    });
}

void Form_Vesk::pickMarker()
{
    const int marker = m_lines.value(u"COLOR"_s)->text().trimmed().toInt();
    callProcedure(u"AskColor"_s, Request::None, marker, [this](const ProcedureResult &r) {
        // Marker 0 is written as an empty field, in line with show().
        if (r.response == Response::Completed)
            if (const int *m = std::any_cast<int>(&r.value))
                m_lines.value(u"COLOR"_s)->setText(*m ? QString::number(*m) : QString());
        paintMarker();
    });
}

void Form_Vesk::dropDateOnTerm()
{
    if (isViewOnly())
        return;
    // The date is read from the field and not from the dragged data, which merely marks the drag
    // as one of this kind. An unreadable or empty date changes nothing.
    const auto date = datePicture().deformatDate(m_lines.value(u"DATEX"_s)->text().trimmed());
    if (!date || *date == 0)
        return;
    QLineEdit *term = m_lines.value(u"SR1"_s);
    // Adds the setting to the day number: with a setting of 5, a document of the 10th gets the
    // term of the 15th.
    term->setText(dateText(*date + setUpBuffer().INCRIMENT_DATE));
    term->setFocus();
    term->selectAll();
}

void Form_Vesk::dropDateOnPurpose()
{
    if (isViewOnly())
        return;
    const auto date = datePicture().deformatDate(m_lines.value(u"DATEX"_s)->text().trimmed());
    if (!date || *date == 0)
        return;
    // Trailing blanks go first, so exactly one space separates the text from the date. The cut to
    // width follows below, so the added date counts towards the width.
    const QString text = FieldText::clip(PurposeText::fromEditor(m_purpose->toPlainText())) + u" "_s
        + Picture::parse(u"d06.b").formatDate(*date).trimmed() + u" г."_s;
    m_purpose->setPlainText(PurposeText::toEditor(PurposeText::cutToWidth(text)));
    // setPlainText() puts the cursor at the start; moved to the end, typing goes on after the
    // date.
    m_purpose->moveCursor(QTextCursor::End);
    m_purpose->setFocus();
}

void Form_Vesk::calculateAmount()
{
    if (isViewOnly())
        return;
    QLineEdit *amount = m_lines.value(u"S1"_s);
    // The calculator the setting variant chooses, started from the amount.
    const QStringList params{Money::toText(typedAmount())};
    callProcedure(u"RunCalculator"_s, Request::None, {}, [this, amount](const ProcedureResult &r) {
        if (r.response == Response::Completed) {
            const auto *value = std::any_cast<double>(&r.value);
            // The calculator answers in roubles as a double: 10.5 becomes 1050 kopecks. A result
            // that cannot be converted or does not fit is reported, and the old amount stays.
            const std::optional<qint64> kopecks = value ? Money::fromDouble(*value, 2) : std::nullopt;
            if (kopecks && Money::fits(*kopecks))
                amount->setText(amountPicture().formatInt(*kopecks, 2).trimmed());
            else
                showMessage(u"Сумма документа указана неверно !"_s);
        }
        amount->setFocus();
        amount->selectAll();
    }, params);
}

bool Form_Vesk::eventFilter(QObject *watched, QEvent *event)
{
    // The drag starts on the press itself. exec() returns once the drag has ended, and the press
    // is consumed so that the widget does not handle it as well.
    if (watched == m_dateDrag && event->type() == QEvent::MouseButtonPress && !isViewOnly()) {
        auto *drag = new QDrag(m_dateDrag);
        auto *mime = new QMimeData;
        mime->setData(DateMime, m_lines.value(u"DATEX"_s)->text().toUtf8());
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
        return true;
    }
    const bool termTarget = watched == m_lines.value(u"SR1"_s);
    // Drops on a QPlainTextEdit arrive at its viewport, so both objects are matched. The null test
    // covers events that come before the editor exists.
    const bool purposeTarget = watched == m_purpose || (m_purpose && watched == m_purpose->viewport());
    if (termTarget || purposeTarget) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // In Qt the enter and move events derive from QDropEvent, so one cast serves both.
            // Data of another kind falls through to the base class.
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasFormat(DateMime) && !isViewOnly()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasFormat(DateMime)) {
                e->acceptProposedAction();
                if (termTarget)
                    dropDateOnTerm();
                else
                    dropDateOnPurpose();
                return true;
            }
        }
    }
    // Enter in the purpose or in the note saves the document (Ctrl+Enter breaks the line).
    if ((watched == m_purpose || watched == m_note) && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier
            && !isViewOnly()) {
            auto *edit = static_cast<QPlainTextEdit *>(watched);
            const QString trimmed = edit->toPlainText().trimmed();
            // Rewritten only when trimming changes something, because setPlainText() resets the
            // cursor and the undo history. It has to happen before save(), which reads the editor.
            if (trimmed != edit->toPlainText())
                edit->setPlainText(trimmed);
            save();
            // Consumed even if the save was refused, otherwise the key would also break the line.
            return true;
        }
    }
    return WindowProcedure::eventFilter(watched, event);
}
