/*
 * Edits one project record in a small card and hands the stored row back to the caller. setUp()
 * prepares m_row and fills the fields from it, then keeps a snapshot in m_shown. current() goes
 * the other way, laying the field contents over a copy of m_row.rec. save() checks the dates,
 * stores what current() returns and finishes the window, while confirmClose() compares current()
 * with the snapshot. Both directions share the date helpers, in which day 0 stands for no date.
 */
#include "counterparties/ui/form_project.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/ui/cp1251inputguard.h"
#include "core/ui/recordform.h"
#include "core/ui/windowtables.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/picture.h"
#include "platform/ui/launcher.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Parsed once on first use and shared, so showing and reading a date follow the same picture.
const Picture &datePicture()
{
    static const Picture p = Picture::parse(u"@d06.b");
    return p;
}

} // namespace

Form_Project::Form_Project(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setKeepsPlace(true);
    setHelpTopic(u"FormVD.htm"_s);
    if (const auto *row = std::any_cast<TableRow<Vid>>(&payload()))
        m_row = *row;
}

Form_Project::~Form_Project() = default;

TableManagers *Form_Project::tables()
{
    return WindowTables::of(*this);
}

QString Form_Project::dateText(quint32 day)
{
    return day == 0 ? QString() : datePicture().formatInt(qint64(day), 0).trimmed();
}

// Three outcomes must be kept apart: blank text is a valid 0, a date gives its day number, and
// unreadable text gives nullopt. Negative days are rejected before the cast, since -1 would become
// 4294967295 as a quint32.
std::optional<quint32> Form_Project::parseDate(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0u;
    const std::optional<DayNumber> d = datePicture().deformatDate(text.trimmed());
    if (!d || *d < 0)
        return std::nullopt;
    return quint32(*d);
}

bool Form_Project::deleteProject(TableManagers &tables, const TableRow<Vid> &row)
{
    return RecordForm::deleteRecord(tables, row);
}

bool Form_Project::setUp()
{
    TableManagers *t = tables();
    if (!t || !RecordForm::opensCard(*t, request(), m_row))
        return false;
    m_inserting = request() == Request::Insert;
    if (m_inserting) {
        // An insert may arrive with a prefilled record, so its row id and NUMBER are cleared,
        // while a start date that the caller supplied is kept.
        m_row.rowId = 0;
        m_row.rec.NUMBER = 0;
        if (m_row.rec.DATE_S == 0)
            m_row.rec.DATE_S = quint32(std::max<DayNumber>(0, GetWorkDate()));
    }

    auto *outer = new QVBoxLayout(this);
    auto *sheet = new QTabWidget(this);
    auto *page = new QWidget(sheet);
    sheet->addTab(page, u"Проект"_s);
    outer->addWidget(sheet, 1);
    auto *grid = new QGridLayout(page);
    m_name = new QLineEdit(FieldText::clip(m_row.rec.NAME), page);
    m_name->setObjectName(u"VID:NAME"_s);
    m_name->setMaxLength(80);
    Cp1251InputGuard::attach(m_name);
    m_start = new QLineEdit(dateText(m_row.rec.DATE_S), page);
    m_start->setObjectName(u"VID:DATE_S"_s);
    m_start->setToolTip(u"Дата начала работ по проекту"_s);
    m_end = new QLineEdit(dateText(m_row.rec.DATE_E), page);
    m_end->setObjectName(u"VID:DATE_E"_s);
    m_end->setToolTip(u"Дата завершения работ по проекту"_s);
    m_remark = new QPlainTextEdit(m_row.rec.REMARK, page);
    m_remark->setObjectName(u"VID:REMARK"_s);
    m_remark->setToolTip(u"Примечание к проекту"_s);
    m_remark->setTabChangesFocus(true);
    Cp1251InputGuard::attach(m_remark);
    // eventFilter() sees keys only from these three fields; a field left out here loses its
    // special key handling.
    for (QWidget *w : {static_cast<QWidget *>(m_start), static_cast<QWidget *>(m_end), static_cast<QWidget *>(m_remark)})
        w->installEventFilter(this);

    auto calendar = [&](const QString &id, QLineEdit *field) {
        auto *b = new QPushButton(ProgramIcon::named(u"calendar.ico"_s), QString(), page);
        b->setObjectName(id);
        b->setToolTip(u"Календарь"_s);
        b->setEnabled(Launcher::instance().isRegistered(u"SelectDate"_s));
        // The field pointer is captured by value because the click comes long after setUp() and
        // its locals are gone.
        connect(b, &QPushButton::clicked, this, [this, field] { pickDate(field); });
        m_buttons.insert(id, b);
        return b;
    };
    grid->addWidget(new QLabel(u"Наименование"_s, page), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 5);
    grid->addWidget(new QLabel(u"Открыт"_s, page), 1, 0);
    grid->addWidget(m_start, 1, 1);
    grid->addWidget(calendar(u"BCALEND1"_s, m_start), 1, 2);
    grid->addWidget(new QLabel(u"Закрыт"_s, page), 1, 3);
    grid->addWidget(m_end, 1, 4);
    grid->addWidget(calendar(u"BCALEND2"_s, m_end), 1, 5);
    grid->addWidget(new QLabel(u"Примечание"_s, page), 2, 0, Qt::AlignTop);
    grid->addWidget(m_remark, 2, 1, 1, 5);

    auto *buttons = new QHBoxLayout;
    const RecordForm::Buttons okCancel = RecordForm::makeOkCancel(this, m_buttons);
    QPushButton *ok = okCancel.ok;
    QPushButton *cancel = okCancel.cancel;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &Form_Project::save);
    // The question is asked here before finish(); answering no leaves the card open with its
    // contents.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (confirmClose())
            finish(Response::Cancelled);
    });

    if (isViewOnly()) {
        RecordForm::showViewOnly(okCancel);
        for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_start),
                           static_cast<QWidget *>(m_end), static_cast<QWidget *>(m_remark)})
            w->setEnabled(false);
        button(u"BCALEND1"_s)->hide();
        button(u"BCALEND2"_s)->hide();
        setCaption(u"Просмотр проекта"_s);
        cancel->setFocus();
    } else {
        setCaption(m_inserting ? u"Добавить новый проект ?"_s : u"Изменить проект ?"_s);
        m_name->setFocus();
    }
    // The snapshot is read back from the filled fields, not taken from m_row, so a change made
    // merely by loading text into a widget doesn't count as an edit. It has to come after all
    // fields are filled.
    m_shown = current();
    resize(520, 300);
    return true;
}

// A date that can't be parsed falls back to the value in m_row, so this never reports bad input;
// save() has to check the dates itself first.
Vid Form_Project::current() const
{
    Vid v = m_row.rec;
    v.NAME = m_name->text();
    v.DATE_S = parseDate(m_start->text()).value_or(v.DATE_S);
    v.DATE_E = parseDate(m_end->text()).value_or(v.DATE_E);
    v.REMARK = m_remark->toPlainText();
    return v;
}

void Form_Project::save()
{
    if (isViewOnly())
        return;
    TableManagers *t = tables();
    if (!t)
        return;
    // Must run before current(), which would quietly put the old date in place of a mistyped one.
    // A blank date passes, because parseDate() returns an optional holding 0.
    for (QLineEdit *field : {m_start, m_end})
        if (!parseDate(field->text())) {
            showMessage(u"Неверная дата: "_s + field->text().trimmed() + u"|Введите дату в виде дд.мм.гггг."_s);
            field->setFocus();
            return;
        }
    Vid rec = current();
    auto table = t->table<Vid>();
    if (!table) {
        ErrorManager::instance().throwError(table.error());
        return;
    }
    if (m_inserting)
        rec.NUMBER = 0;
    // A null original row marks an insert, otherwise m_row identifies the record being changed.
    // The window finishes only when a stored row comes back; if not, it stays open with the typed
    // text.
    if (const auto saved = RecordForm::storeAndReadBack(*table.value(), m_inserting ? nullptr : &m_row, rec))
        finish(Response::Completed, *saved);
}

bool Form_Project::confirmClose()
{
    // The order matters: in view mode the test stops at the first operand and no question is
    // asked.
    return isViewOnly() || RecordForm::confirmDiscard(current() != m_shown);
}

void Form_Project::pickDate(QLineEdit *field)
{
    // Blank or unreadable text passes day 0 to the calendar.
    const DayNumber day = DayNumber(parseDate(field->text()).value_or(0));
    callProcedure(u"SelectDate"_s, Request::None, day, [field](const ProcedureResult &r) {
        if (r.response != Response::Completed)
            return;
        if (const auto *d = std::any_cast<DayNumber>(&r.value)) {
            // A day of 0 or less clears the field, since it is clamped to 0 and dateText(0) is
            // empty. A cancelled call returns earlier and leaves the text alone.
            field->setText(dateText(quint32(std::max<DayNumber>(0, *d))));
            field->setFocus();
        }
    });
}

// Returning true swallows the key, so the widget doesn't also type its own comma or line break.
// Keys not handled here go on to the base class.
bool Form_Project::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's decimal key gives "," in the Russian layout: dates
        // take the dot.
        if ((watched == m_start || watched == m_end) && (key->modifiers() & Qt::KeypadModifier)
            && (key->key() == Qt::Key_Comma || key->key() == Qt::Key_Period || key->key() == Qt::Key_Delete)
            && (key->key() != Qt::Key_Delete || key->text() == u"."_s || key->text() == u","_s)) {
            static_cast<QLineEdit *>(watched)->insert(u"."_s);
            return true;
        }
        // Plain Enter in the remark saves the card. The keypad flag is masked out so that both
        // Enter keys work, while Enter with Shift, Ctrl or Alt isn't caught and goes on to the
        // editor.
        if (watched == m_remark && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            save();
            return true;
        }
    }
    return WindowProcedure::eventFilter(watched, event);
}
