/*
 * Lays one line editor per column over the viewport of a list's table and turns key presses in
 * them into focus moves or signals. The constructor builds the editors hidden, start() fills,
 * places and shows them, and stop() hides them again. Tab is settled inside the shared event
 * filter, while storing is just requested by signal and leaves the editors open, so values() can
 * still be read. Editors and columns share one index, which place() and missingRequired() rely on.
 */
#include "payments/ui/inplacerowedit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include "core/ui/cp1251inputguard.h"
#include "platform/fieldtext.h"
#include "platform/markercolor.h"
#include "platform/ui/listview.h"

using namespace Qt::Literals::StringLiterals;

InPlaceRowEdit::InPlaceRowEdit(ListView *list, QList<Column> columns, QObject *parent)
    : QObject(parent), m_list(list), m_columns(std::move(columns))
{
    for (const Column &c : std::as_const(m_columns)) {
        // The viewport as parent owns the editor and gives it the same coordinates that
        // visualRect() and columnViewportPosition() use in place().
        auto *e = new QLineEdit(list->table()->viewport());
        e->setObjectName(c.name);
        if (c.maxLength > 0)
            e->setMaxLength(c.maxLength);
        // Zero is black and therefore a real colour; a negative value keeps the normal background.
        if (c.background >= 0)
            e->setStyleSheet(u"QLineEdit { background: %1; }"_s.arg(Markers::toQColor(c.background).name()));
        e->hide();
        e->installEventFilter(this);
        Cp1251InputGuard::attach(e);
        m_editors.push_back(e);
    }
}

InPlaceRowEdit::~InPlaceRowEdit() = default;

void InPlaceRowEdit::start(const QStringList &values, bool newRow, int focus)
{
    m_editing = true;
    m_newRow = newRow;
    for (int i = 0; i < m_editors.size(); ++i) {
        // value(i) yields an empty string past the end, so a short list clears the remaining
        // editors instead of leaving text from the previous edit.
        m_editors[i]->setText(values.value(i));
        m_editors[i]->setFont(m_list->table()->font());
    }
    // Must follow the setting of m_newRow, which place() reads to choose the row.
    place();
    for (QLineEdit *e : std::as_const(m_editors)) {
        e->show();
        e->raise();
    }
    // An index out of range goes to the nearest editor: with three editors, 7 becomes 2 and -1
    // becomes 0.
    QLineEdit *first = m_editors.value(qBound(0, focus, int(m_editors.size()) - 1));
    if (first) {
        first->setFocus();
        first->selectAll();
    }
}

void InPlaceRowEdit::stop()
{
    // The texts and m_newRow stay as they are, so values() and isNewRow() still answer for the
    // edit just ended.
    m_editing = false;
    for (QLineEdit *e : std::as_const(m_editors))
        e->hide();
}

QStringList InPlaceRowEdit::values() const
{
    QStringList out;
    for (QLineEdit *e : m_editors)
        out.push_back(FieldText::clip(e->text()));
    return out;
}

// Zero also stands for no focus in any editor.
int InPlaceRowEdit::focusedColumn() const
{
    for (int i = 0; i < m_editors.size(); ++i)
        if (m_editors[i]->hasFocus())
            return i;
    return 0;
}

int InPlaceRowEdit::missingRequired() const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].required && FieldText::clip(m_editors[i]->text()).trimmed().isEmpty())
            return i;
    return -1;
}

// With the current row at y 40 and 20 high, an existing row is edited at 40 and a new one at 60.
// Without a current row the editors stand at the top.
void InPlaceRowEdit::place()
{
    QTableView *view = m_list->table();
    const int row = m_list->currentRow();
    const int height = view->verticalHeader()->defaultSectionSize();
    int top = 0;
    if (row >= 0) {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        top = r.isValid() ? r.top() : 0;
        // A new row's fields stand just below the current row.
        if (m_newRow)
            top += r.isValid() ? r.height() : height;
    }
    const ListFormat &format = m_list->format();
    for (int i = 0; i < m_columns.size(); ++i) {
        const int column = format.columnOfField(m_columns[i].field);
        QRect cell;
        // A field whose column is absent or hidden still gets an editor, stretched over the
        // viewport's width.
        if (column >= 0 && !view->isColumnHidden(column))
            cell = QRect(view->columnViewportPosition(column), top, view->columnWidth(column), height);
        else
            cell = QRect(0, top, view->viewport()->width(), height);
        // Four pixels are added at the bottom, so a 20 pixel row gets a 24 pixel editor that
        // reaches into the next row.
        m_editors[i]->setGeometry(cell.adjusted(0, 0, 0, 4));
    }
}

bool InPlaceRowEdit::eventFilter(QObject *watched, QEvent *event)
{
    const int index = m_editors.indexOf(qobject_cast<QLineEdit *>(watched));
    if (index < 0 || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keys of the numeric pad carry KeypadModifier; without the mask its Enter would not count as
    // a plain key.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool ours = mods == Qt::NoModifier || (mods == Qt::ShiftModifier && key->key() == Qt::Key_Backtab);
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    if (!ours)
        return QObject::eventFilter(watched, event);
    // Accepting the override makes Qt send the same key again as a KeyPress, and the action below
    // happens on that second event.
    if (event->type() == QEvent::ShortcutOverride) {
        // The window's own keys (Esc closes it, Insert and Delete edit rows)
        // stay with the editor while it is open.
        event->accept();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Escape:
        // Stopping first means that isEditing() is already false for the slots of cancelled().
        stop();
        Q_EMIT cancelled();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT storeRequested(0);
        return true;
    case Qt::Key_Up:
        Q_EMIT storeRequested(-1);
        return true;
    case Qt::Key_Down:
        Q_EMIT storeRequested(1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const int n = int(m_editors.size());
        // Adding n - 1 steps back without a negative remainder: of three editors, Shift+Tab on 0
        // gives (0 + 2) % 3 = 2, and Tab on 2 gives 0.
        const int next = (index + (key->key() == Qt::Key_Tab ? 1 : n - 1)) % n;
        m_editors[next]->setFocus(Qt::TabFocusReason);
        m_editors[next]->selectAll();
        return true;
    }
    default:
        // Insert and Delete do their editing work in the field.
        return QObject::eventFilter(watched, event);
    }
}
