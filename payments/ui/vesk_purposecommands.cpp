/*
 * Carries out the purpose and budget-field commands on controls that belong to the form. The
 * purpose commands read the editor text in its stored form, change it and hand it to setPurpose,
 * whose textChanged signal then runs the length cut and the counter. Pickers open through
 * callProcedure and answer later in a callback; m_picking is true between the two, so neither a
 * second picker nor the leaving check of field 104 can start meanwhile. A null control switches
 * off the commands that need it.
 */
#include "payments/ui/vesk_purposecommands.h"

#include <QAbstractButton>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "core/codkbk.h"
#include "core/corewindowresources.h"
#include "core/remark.h"
#include "core/setup.h"
#include "payments/purposetext.h"
#include "payments/ui/askpns.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/messagebox.h"
#include "platform/money.h"
#include "platform/picture.h"
#include "platform/ui/programicon.h"
#include "platform/ui/windowprocedure.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The plus of the main keyboard carries no KeypadModifier and stays an ordinary character.
bool isKeypadPlus(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier);
}

// The reason matters: eventFilter does not count a focus change with OtherFocusReason as leaving
// field 104, so a command that moves the focus away from there does not start acceptKbk.
void showField(QWidget *field)
{
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace

// The form is the QObject parent and deletes this object. The controls are kept as plain pointers,
// so they must stay alive as long as a command or an event can reach them.
VeskPurposeCommands::VeskPurposeCommands(WindowProcedure *form, const Controls &controls, Document document)
    : QObject(form), m_form(form), m_c(controls), m_doc(std::move(document))
{
    // The default runner blocks in exec until the pop-up closes, which pickFromMenu relies on: it
    // needs the choice as a return value.
    m_menuRunner = [](QMenu &menu) { return menu.exec(QCursor::pos()); };
    for (QLineEdit *field : {m_c.p104, m_c.p107})
        if (field)
            field->installEventFilter(this);
    // Only a blank field is filled from the settings; a rate the form has already put there is
    // kept.
    if (m_c.nds && m_c.nds->text().trimmed().isEmpty())
        m_c.nds->setText(ndsText(setUp().NDS));
    if (m_c.purpose) {
        connect(m_c.purpose, &QPlainTextEdit::textChanged, this, &VeskPurposeCommands::purposeChanged);
        // Text that was in the editor before the connection raised no signal here, so the cut and
        // the counter are run once by hand.
        purposeChanged();
    }
    connectButtons();
}

VeskPurposeCommands::~VeskPurposeCommands() = default;

void VeskPurposeCommands::connectButtons()
{
    const std::pair<QAbstractButton *, void (VeskPurposeCommands::*)()> buttons[] = {
        {m_c.callRemark, &VeskPurposeCommands::insertTemplate}, {m_c.clearRemark, &VeskPurposeCommands::clearPurpose},
        {m_c.plusNds, &VeskPurposeCommands::addVatLine},        {m_c.callLookup, &VeskPurposeCommands::lookUpKbk},
        {m_c.b106, &VeskPurposeCommands::pickBasis},            {m_c.bnk, &VeskPurposeCommands::askTaxPeriod},
        {m_c.b110, &VeskPurposeCommands::pickType},
    };
    for (const auto &[button, command] : buttons) {
        if (!button)
            continue;
        // A button press must not pass through field 104's leaving rule.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QAbstractButton::clicked, this, command);
    }
}

void VeskPurposeCommands::setViewOnly(bool viewOnly)
{
    // The flag stops commands started by a key or a direct call; the disabled buttons below stop
    // only clicks.
    m_viewOnly = viewOnly;
    for (QAbstractButton *b : {m_c.callRemark, m_c.clearRemark, m_c.plusNds, m_c.callLookup, m_c.b106, m_c.bnk, m_c.b110})
        if (b)
            b->setEnabled(!viewOnly);
}

QString VeskPurposeCommands::ndsText(double rate)
{
    static const Picture picture = Picture::parse(u"n_8.2~ %~");
    return picture.formatReal(rate).trimmed();
}

// The percent sign is removed first, then the blanks: "20.00 %" becomes "20.00" and returns 20.0.
// A blank field gives 0, and so does text that Money cannot read.
double VeskPurposeCommands::ndsRate(const QString &text)
{
    QString t = text;
    t.remove(u'%');
    const std::optional<qint64> v = Money::fromText(t.trimmed().isEmpty() ? u"0"_s : t.trimmed(), 2);
    return v ? Money::toDouble(*v, 2) : 0.0;
}

// Tries the document's own callback, then the form's resources, then a cleared record. A reference
// is returned, so the last one is static, and whatever the callback refers to must stay valid
// after it returns.
const SetUp &VeskPurposeCommands::setUp() const
{
    if (m_doc.setUp)
        return m_doc.setUp();
    if (m_form)
        if (auto *res = m_form->resourcesAs<CoreWindowResources>())
            return res->setUp();
    static const SetUp cleared;
    return cleared;
}

// Null when the form is gone or has no CoreWindowResources; the callers turn that into a failed
// Result.
TableManagers *VeskPurposeCommands::tables() const
{
    if (!m_form)
        return nullptr;
    auto *res = m_form->resourcesAs<CoreWindowResources>();
    return res ? &res->tables() : nullptr;
}

QString VeskPurposeCommands::storedPurpose() const
{
    return m_c.purpose ? PurposeText::fromEditor(m_c.purpose->toPlainText()) : QString();
}

void VeskPurposeCommands::setPurpose(const QString &stored)
{
    if (!m_c.purpose)
        return;
    // This raises textChanged, so purposeChanged has cut an overlong text and renewed the counter
    // before the cursor is moved to the end.
    m_c.purpose->setPlainText(PurposeText::toEditor(stored));
    m_c.purpose->moveCursor(QTextCursor::End);
    showField(m_c.purpose);
}

void VeskPurposeCommands::purposeChanged()
{
    if (!m_c.purpose)
        return;
    // Typed or pasted past the stored 800 characters: cut at once.
    const QString shown = m_c.purpose->toPlainText();
    const QString fitted = PurposeText::fitEditor(shown);
    if (fitted != shown) {
        // With signals on, setPlainText would enter this method again from within; the counter is
        // renewed once by the call at the end instead.
        const QSignalBlocker block(m_c.purpose);
        m_c.purpose->setPlainText(fitted);
        m_c.purpose->moveCursor(QTextCursor::End);
    }
    updateLength();
}

void VeskPurposeCommands::updateLength()
{
    if (!m_c.length || !m_c.purpose)
        return;
    // Counts the stored form: "AB", a line break and "CD" give 6, four letters and two for CR LF.
    // An empty purpose shows a blank label, not 0.
    const qsizetype n = PurposeText::storedLength(m_c.purpose->toPlainText());
    m_c.length->setText(n == 0 ? QString() : QString::number(n));
}

// --- purpose ------------------------------------------------------------------

void VeskPurposeCommands::insertTemplate()
{
    if (m_viewOnly || m_picking || !m_form || !m_c.purpose)
        return;
    const qint64 amount = m_doc.amount ? m_doc.amount() : 0;
    m_picking = true;
    // The answer may arrive after this object has been deleted; the guarded pointer then turns the
    // callback into a no-op.
    QPointer<VeskPurposeCommands> self(this);
    WindowProcedure *list = m_form->callProcedure(u"Browse_Remark"_s, Request::Select, amount, [self](const ProcedureResult &r) {
        if (!self)
            return;
        self->m_picking = false;
        // The pointer form of any_cast gives null for a value of another type instead of throwing,
        // so an unexpected answer is handled like a cancelled list.
        const auto *picked = std::any_cast<TableRow<Remark>>(&r.value);
        if (r.response != Response::Completed || !picked) {
            showField(self->m_c.purpose);
            return;
        }
        // The template as it is stored now, by its number.
        TableManagers *t = self->tables();
        // Missing table managers become a failed Result, so the one test below covers both cases.
        auto table = t ? t->table<Remark>() : Result<Table<Remark> *>(Error(0, 0));
        if (!table)
            return;
        Remark probe;
        probe.NUMBER = picked->rec.NUMBER;
        auto tpl = table.value()->fetch(Remark::BY_NUMBER, probe);
        if (!tpl)
            return;
        // Read anew rather than captured, because the document's sum may have changed since the
        // list was opened.
        const qint64 sum = self->m_doc.amount ? self->m_doc.amount() : 0;
        self->setPurpose(PurposeText::applyTemplate(self->storedPurpose(), tpl->rec, sum,
                                                    PurposeText::taxesOf(self->setUp())));
    });
    // The list did not open (not registered, or refused).
    if (!list)
        m_picking = false;
}

void VeskPurposeCommands::clearPurpose()
{
    if (m_viewOnly || !m_c.purpose)
        return;
    if (askYesNo(u"Удалить назначение платежа ?"_s))
        setPurpose(QString());
    showField(m_c.purpose);
}

void VeskPurposeCommands::addVatLine()
{
    if (m_viewOnly || !m_c.purpose)
        return;
    const qint64 amount = m_doc.amount ? m_doc.amount() : 0;
    // The settings' rate counts only when the form has no rate field. A field left blank gives 0,
    // not the settings' rate.
    const double rate = m_c.nds ? ndsRate(m_c.nds->text()) : setUp().NDS;
    const std::optional<QString> line = PurposeText::vatLine(amount, rate, setUp().FORMATS);
    if (!line) {
        showMessage(u"Для расчета НДС необходимо указать сумму документа !"_s);
        showField(m_c.purpose);
        return;
    }
    if (askYesNo(u"Добавить в назначение платежа строку:|"_s + FieldText::clip(*line)))
        setPurpose(PurposeText::append(storedPurpose(), *line));
    showField(m_c.purpose);
}

// --- budget code --------------------------------------------------------------

void VeskPurposeCommands::lookUpKbk()
{
    if (m_viewOnly || m_picking || !m_c.p104)
        return;
    showField(m_c.p104);
    pickKbk(FieldText::clip(m_c.p104->text()));
}

// False means that the list was requested, not that a choice was made: pickKbk returns before the
// answer, which its callback writes into the field. During a pick and in view mode any code
// passes, so leaving the field cannot open a second list.
bool VeskPurposeCommands::acceptKbk()
{
    if (m_viewOnly || m_picking || !m_c.p104)
        return true;
    const QString code = FieldText::clip(m_c.p104->text());
    // A blank that the user made by deleting a code is not let through here: it is looked up like
    // any other code and opens the list when not found.
    if (code.trimmed().isEmpty() && !m_c.p104->isModified())
        return true;
    TableManagers *t = tables();
    auto table = t ? t->table<CodKBK>() : Result<Table<CodKBK> *>(Error(0, 0));
    // A table that cannot be opened ends like an unknown code, with the list.
    if (table) {
        CodKBK probe;
        probe.NUMBER = code;
        if (table.value()->fetch(CodKBK::BYNUMBER, probe))
            return true;
    }
    // Not in the directory: the list to pick from. Cancelled, the typed code
    // stays and the focus comes back to it.
    pickKbk(code);
    return false;
}

void VeskPurposeCommands::pickKbk(const QString &code)
{
    if (!m_form)
        return;
    CodKBK typed;
    typed.NUMBER = code;
    // Set before the call, because the opening list can take the focus out of field 104 and
    // acceptKbk must then already see a pick under way.
    m_picking = true;
    QPointer<VeskPurposeCommands> self(this);
    WindowProcedure *list = m_form->callProcedure(u"Browse_KBK"_s, Request::Select, typed, [self](const ProcedureResult &r) {
        if (!self)
            return;
        self->m_picking = false;
        if (!self->m_c.p104)
            return;
        if (r.response == Response::Completed)
            if (const auto *picked = std::any_cast<TableRow<CodKBK>>(&r.value)) {
                self->m_c.p104->setText(FieldText::clip(picked->rec.NUMBER));
                // acceptKbk reads this flag to tell a blank left by the user from an untouched
                // one; a picked code counts as untouched.
                self->m_c.p104->setModified(false);
            }
        showField(self->m_c.p104);
    });
    // When no window opened, the flag must not stay set, or later picks and the leaving check
    // would be passed over.
    if (!list)
        m_picking = false;
}

// --- pop-ups and the tax period -------------------------------------------------

void VeskPurposeCommands::pickFromMenu(QLineEdit *field, bool basis)
{
    if (m_viewOnly || !field)
        return;
    const QList<PurposeText::Choice> &choices = basis ? PurposeText::basisChoices() : PurposeText::typeChoices();
    QMenu menu(m_form);
    for (int i = 0; i < choices.size(); ++i) {
        const PurposeText::Choice &c = choices.at(i);
        if (c.separatorBefore)
            menu.addSeparator();
        QAction *a = menu.addAction(ProgramIcon::named(i + 1 == choices.size() ? u"~cut.ico"_s : u"~select.ico"_s),
                                    c.caption);
        // The caption is only for reading; this value is what goes into the field.
        a->setData(c.value);
    }
    // The actions belong to the local menu, so the choice has to be used before this method
    // returns. The membership test below drops an action that a replaced runner might bring from
    // elsewhere.
    QAction *chosen = m_menuRunner ? m_menuRunner(menu) : nullptr;
    // Closed without a choice: nothing changes.
    if (chosen && menu.actions().contains(chosen)) {
        field->setText(chosen->data().toString());
        // setText clears the modified flag, so it is set again to make the choice count as an
        // edit.
        field->setModified(true);
    }
    showField(field);
}

void VeskPurposeCommands::pickBasis()
{
    pickFromMenu(m_c.p106, true);
}

void VeskPurposeCommands::pickType()
{
    pickFromMenu(m_c.p110, false);
}

void VeskPurposeCommands::askTaxPeriod()
{
    if (m_viewOnly || m_picking || !m_form || !m_c.p107)
        return;
    AskPNS::Input input;
    input.date = m_doc.date ? m_doc.date() : 0;
    input.indicator = m_c.p107->text();
    m_picking = true;
    QPointer<VeskPurposeCommands> self(this);
    WindowProcedure *dialog = m_form->callProcedure(u"AskPNS"_s, Request::None, input, [self](const ProcedureResult &r) {
        if (!self)
            return;
        self->m_picking = false;
        if (!self->m_c.p107)
            return;
        if (r.response == Response::Completed)
            if (const auto *indicator = std::any_cast<QString>(&r.value)) {
                self->m_c.p107->setText(FieldText::cut(*indicator, 20));
                self->m_c.p107->setModified(true);
            }
        showField(self->m_c.p107);
    });
    if (!dialog)
        m_picking = false;
}

bool VeskPurposeCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_c.p104 && watched != m_c.p107)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isKeypadPlus(key)) {
            // The "+" opens the pick and is never typed into the field.
            if (event->type() == QEvent::ShortcutOverride) {
                // Qt sends ShortcutOverride ahead of KeyPress for the same stroke. Accepting it
                // keeps a shortcut from taking the plus; the KeyPress that follows opens the pick,
                // so doing it here as well would start it twice.
                event->accept();
                return true;
            }
            if (watched == m_c.p104)
                lookUpKbk();
            else
                askTaxPeriod();
            return true;
        }
        // Enter checks the code but is not swallowed: the result is ignored and the key still goes
        // on to the field.
        if (event->type() == QEvent::KeyPress && watched == m_c.p104
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            acceptKbk();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut && watched == m_c.p104) {
        // Tab and mouse click are leavings of the field. OtherFocusReason is excluded below
        // because showField uses it for the moves the commands make themselves.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window coming forward (the picker itself) or a pop-up is no
        // leaving of the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::OtherFocusReason)
            acceptKbk();
    }
    return QObject::eventFilter(watched, event);
}
