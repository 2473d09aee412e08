/*
 * Keeps characters outside code page 1251 out of a text field. After a change the guard looks for
 * the first such character; if there is one, it writes the text back without any of them, restores
 * the cursor and then tells the user. The m_restoring flag covers the write-back, so the guard
 * doesn't react to its own change.
 */
#include "core/ui/cp1251inputguard.h"

#include <algorithm>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "platform/cp1251.h"
#include "platform/messagebox.h"

using namespace Qt::Literals::StringLiterals;

Cp1251InputGuard::Cp1251InputGuard(QObject *field) : QObject(field) {}

// The guard is a child of the field and is deleted with it, so the caller need not keep the
// pointer.
Cp1251InputGuard *Cp1251InputGuard::attach(QLineEdit *field)
{
    auto *guard = new Cp1251InputGuard(field);
    guard->m_line = field;
    connect(field, &QLineEdit::textEdited, guard, &Cp1251InputGuard::checkLine);
    return guard;
}

Cp1251InputGuard *Cp1251InputGuard::attach(QPlainTextEdit *field)
{
    auto *guard = new Cp1251InputGuard(field);
    guard->m_plain = field;
    connect(field, &QPlainTextEdit::textChanged, guard, &Cp1251InputGuard::checkPlain);
    return guard;
}

QString Cp1251InputGuard::refusalText(const QString &character)
{
    return u"Символ «"_s + character
        + u"» не может быть введен в это поле.|Поле принимает только символы кодировки CP1251: "
          u"русские и латинские буквы, цифры и знаки препинания."_s;
}

namespace {

// The text without the characters code page 1251 cannot hold, and how many
// of them stood before `cursor`.
QString withoutRefused(const QString &text, int cursor, int *cursorOut)
{
    QString out;
    int before = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is tested and dropped as one character, but counts as two positions.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        if (canHoldCp1251(ch))
            out += ch;
        else if (i < cursor)
            before += int(n);
        i += n;
    }
    *cursorOut = std::max(0, cursor - before);
    return out;
}

} // namespace

void Cp1251InputGuard::checkLine()
{
    if (!m_line || m_restoring)
        return;
    const QString text = m_line->text();
    const QString bad = Cp1251::firstNonCp1251(text);
    if (bad.isEmpty())
        return;
    m_restoring = true;
    int cursor = 0;
    m_line->setText(withoutRefused(text, m_line->cursorPosition(), &cursor));
    m_line->setCursorPosition(cursor);
    m_restoring = false;
    showMessage(refusalText(bad));
}

void Cp1251InputGuard::checkPlain()
{
    if (!m_plain || m_restoring)
        return;
    const QString text = m_plain->toPlainText();
    const QString bad = Cp1251::firstNonCp1251(text);
    if (bad.isEmpty())
        return;
    // Unlike textEdited, textChanged also fires for setPlainText(), so without the flag this slot
    // would be entered again.
    m_restoring = true;
    int cursor = 0;
    m_plain->setPlainText(withoutRefused(text, m_plain->textCursor().position(), &cursor));
    QTextCursor c = m_plain->textCursor();
    c.setPosition(std::min(cursor, int(m_plain->toPlainText().size())));
    m_plain->setTextCursor(c);
    m_restoring = false;
    showMessage(refusalText(bad));
}
