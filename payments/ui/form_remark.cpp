/*
 * Shows one purpose template for adding, changing or viewing and writes it back to its table.
 * setUp() checks the request, fills the fields from m_row and last takes a snapshot in m_shown.
 * current() turns the fields back into a record; save() stores that record and finishes with what
 * was read back, while confirmClose() compares it with the snapshot to decide whether to ask. The
 * template text passes through PurposeText in both directions, so the stored and the shown form
 * may differ.
 */
#include "payments/ui/form_remark.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ui/cp1251inputguard.h"
#include "core/ui/recordform.h"
#include "core/ui/windowtables.h"
#include "payments/purposetext.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// These two are both the radio captions and the values stored in TYPE_INS. With a changed wording,
// records stored earlier would match neither button.
const QString kReplace = u"Заменить"_s;
const QString kAppend = u"Добавить"_s;

// Left-aligned, without trailing blanks, as the text is stored.
QString storedText(const QString &shown)
{
    // Converted first, then stripped at both ends: two blanks, "Tax" and a blank are stored as
    // "Tax".
    QString text = PurposeText::fromEditor(shown);
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return FieldText::clip(QStringView(text).mid(i));
}

} // namespace

Form_Remark::Form_Remark(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setKeepsPlace(true);
    setHighlightsFocus(true);
    setHelpTopic(u"FormRemark.htm"_s);
    // A payload of another type is ignored and leaves m_row empty.
    if (const auto *row = std::any_cast<TableRow<Remark>>(&payload()))
        m_row = *row;
}

Form_Remark::~Form_Remark() = default;

TableManagers *Form_Remark::tables()
{
    return WindowTables::of(*this);
}

Remark Form_Remark::primed(Remark rec)
{
    // The number of a copied template must not go into the new record. A copy with CALC 1 keeps
    // its TYPE_INS; one with CALC 0 and "Добавить" becomes CALC 1 and "Заменить".
    rec.NUMBER = 0;
    if (rec.CALC == 0) {
        rec.TYPE_INS = kReplace;
        rec.CALC = 1;
    }
    return rec;
}

bool Form_Remark::deleteRemark(TableManagers &tables, const TableRow<Remark> &row)
{
    return RecordForm::deleteRecord(tables, row);
}

bool Form_Remark::setUp()
{
    TableManagers *t = tables();
    // Returning false here stops the form before any widget is built.
    if (!t || !RecordForm::opensCard(*t, request(), m_row))
        return false;
    m_inserting = request() == Request::Insert;
    if (m_inserting) {
        // A copy may arrive with the row id of its source; 0 marks it as not stored yet.
        m_row.rowId = 0;
        m_row.rec = primed(m_row.rec);
    }

    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid, 1);

    m_name = new QLineEdit(FieldText::clip(m_row.rec.NAME), this);
    m_name->setObjectName(u"REM:NAME"_s);
    m_name->setMaxLength(40);
    m_name->setToolTip(u"Наименование шаблона назначения платежа"_s);
    Cp1251InputGuard::attach(m_name);
    grid->addWidget(new QLabel(u"Наименование"_s, this), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);

    auto *mode = new QGroupBox(u" Способ подстановки в назначение платежа "_s, this);
    mode->setObjectName(u"REM:TYPE_INS"_s);
    mode->setToolTip(u"Способ вставки"_s);
    auto *modeRow = new QHBoxLayout(mode);
    m_replace = new QRadioButton(kReplace, mode);
    m_replace->setObjectName(u"REM:TYPE_INS:1"_s);
    m_replace->setToolTip(u"При выборе шаблона - заменить назначение платежа в документе"_s);
    m_append = new QRadioButton(kAppend, mode);
    m_append->setObjectName(u"REM:TYPE_INS:2"_s);
    m_append->setToolTip(u"При выборе шаблона - дополнить назначение платежа в документе"_s);
    modeRow->addWidget(m_replace);
    modeRow->addWidget(m_append);
    modeRow->addStretch(1);
    const QString type = FieldText::clip(m_row.rec.TYPE_INS);
    // A stored value that equals neither caption leaves both buttons unchecked, and current() then
    // keeps that value.
    m_replace->setChecked(type == kReplace);
    m_append->setChecked(type == kAppend);
    grid->addWidget(mode, 1, 0, 1, 3);

    m_calc = new QCheckBox(u"Произвести расчет шаблонов"_s, this);
    m_calc->setObjectName(u"REM:CALC"_s);
    m_calc->setToolTip(u"Включите эту опцию, если при выборе шаблона назначения платежа требуется произвести "
                       u"расчет показателей"_s);
    m_calc->setChecked(m_row.rec.CALC != 0);
    grid->addWidget(m_calc, 2, 0, 1, 3);

    grid->addWidget(new QLabel(u"Шаблон назначения платежа"_s, this), 3, 0, 1, 3);
    m_text = new QPlainTextEdit(PurposeText::toEditor(FieldText::clip(m_row.rec.REMARK)), this);
    m_text->setObjectName(u"REM:REMARK"_s);
    m_text->setToolTip(u"Текст назначения платежа в свободной форме"_s);
    m_text->setTabChangesFocus(true);
    // Without this filter eventFilter() would not see Enter in the template text.
    m_text->installEventFilter(this);
    Cp1251InputGuard::attach(m_text);
    grid->addWidget(m_text, 4, 0, 1, 3);
    grid->setRowStretch(4, 1);

    auto *legend = new QGridLayout;
    legend->addWidget(new QLabel(u"В назначении платежа можно использовать шаблоны"_s, this), 0, 0, 1, 2);
    const QList<std::pair<QString, QString>> rows{{u"$Имя_налога_#_12345$"_s, u"- Наименование налога"_s},
                                                  {u"$Проц_#$"_s, u"- Процентная ставка налога"_s},
                                                  {u"$Сумма_#_12345$"_s, u"- Расчитанная сумма налога"_s}};
    // Row 0 holds the heading, the three placeholders take rows 1 to 3 and the closing hint row 4.
    int line = 1;
    for (const auto &[placeholder, meaning] : rows) {
        auto *p = new QLabel(placeholder, this);
        p->setTextInteractionFlags(Qt::TextSelectableByMouse);
        legend->addWidget(p, line, 0);
        legend->addWidget(new QLabel(meaning, this), line, 1);
        ++line;
    }
    legend->addWidget(new QLabel(u"где # номер налога от 1 до 3"_s, this), line, 0, 1, 2);
    outer->addLayout(legend);

    auto *buttons = new QHBoxLayout;
    const RecordForm::Buttons okCancel = RecordForm::makeOkCancel(this, m_buttons);
    QPushButton *ok = okCancel.ok;
    QPushButton *cancel = okCancel.cancel;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &Form_Remark::save);
    // With closeAllFlag() set the form closes without the question about unsaved changes.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (closeAllFlag() || confirmClose())
            finish(Response::Cancelled);
    });

    if (isViewOnly()) {
        RecordForm::showViewOnly(okCancel);
        ok->setDefault(false);
        for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(mode),
                           static_cast<QWidget *>(m_calc), static_cast<QWidget *>(m_text)})
            w->setEnabled(false);
        setCaption(u"Просмотр шаблона"_s);
        cancel->setFocus();
    } else {
        setCaption(m_inserting ? u"Добавить новый шаблон назначения ?"_s : u"Изменить шаблон назначения ?"_s);
        m_name->setFocus();
    }
    // Taken from the widgets and not from m_row, so that blanks clipped or text converted while
    // loading do not count as an edit. It must stay after the last change to the fields.
    m_shown = current();
    resize(560, 420);
    return true;
}

Remark Form_Remark::current() const
{
    // Starting from the loaded record carries over the fields that have no widget here, such as
    // NUMBER.
    Remark r = m_row.rec;
    r.NAME = m_name->text();
    if (m_replace->isChecked())
        r.TYPE_INS = kReplace;
    else if (m_append->isChecked())
        r.TYPE_INS = kAppend;
    r.CALC = m_calc->isChecked() ? 1 : 0;
    r.REMARK = storedText(m_text->toPlainText());
    return r;
}

void Form_Remark::save()
{
    // In view mode the OK path stores nothing and ends as a cancel.
    if (isViewOnly()) {
        finish(Response::Cancelled);
        return;
    }
    TableManagers *t = tables();
    if (!t)
        return;
    auto table = t->table<Remark>();
    if (!table) {
        ErrorManager::instance().throwError(table.error());
        return;
    }
    Remark rec = current();
    if (m_inserting)
        rec.NUMBER = 0;
    // A null row asks for an insert, otherwise m_row names the record to change. Without a result
    // the form stays open and keeps what was typed.
    if (const auto saved = RecordForm::storeAndReadBack(*table.value(), m_inserting ? nullptr : &m_row, rec))
        finish(Response::Completed, *saved);
}

bool Form_Remark::confirmClose()
{
    // The whole record is compared, so an edit that is undone by hand asks nothing.
    return isViewOnly() || RecordForm::confirmDiscard(current() != m_shown);
}

bool Form_Remark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Qt adds KeypadModifier to the Enter of the numeric keypad; masked out, that key acts
            // like the main Enter.
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if (mods == Qt::NoModifier) {
                // Enter ends the entry: the text is taken as stored and saved.
                save();
                return true;
            }
            // Other combinations, such as Alt+Enter, fall through to the base class.
            if (mods == Qt::ShiftModifier || mods == Qt::ControlModifier) {
                m_text->insertPlainText(u"\n"_s);
                return true;
            }
        }
    }
    return WindowProcedure::eventFilter(watched, event);
}
