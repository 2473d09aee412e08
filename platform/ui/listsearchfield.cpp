/*
 * Turns typed text into a search mask and announces the mask when it changes. Enter, loss of focus
 * and clearing all end in setMask(), which stores the mask, refreshes the clear button and
 * background, and emits the signal last.
 */
#include "platform/ui/listsearchfield.h"

#include <QAction>
#include <QShortcut>

#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

ListSearchField::ListSearchField(QWidget *parent, QWidget *window) : QLineEdit(parent)
{
    setMaxLength(MaxLength);
    setPlaceholderText(u"ПОИСК"_s);
    setToolTip(u"Поиск строки по маске с * / ? [CTRL + F]"_s);
    m_clear = addAction(QIcon::fromTheme(u"edit-clear"_s), QLineEdit::TrailingPosition);
    m_clear->setToolTip(u"Очистить поле поиска [CTRL + E]"_s);
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, &ListSearchField::clearSearch);
    connect(this, &QLineEdit::returnPressed, this, &ListSearchField::accept);

    // Without a window the shortcuts go to the parent; with neither there are none.
    QWidget *host = window ? window : parent;
    if (host) {
        auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), host);
        // Limits the keys to the host and its children, so fields under different hosts do not
        // compete for them.
        find->setContext(Qt::WidgetWithChildrenShortcut);
        connect(find, &QShortcut::activated, this, [this] {
            setFocus(Qt::ShortcutFocusReason);
            selectAll();
        });
        auto *clear = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), host);
        clear->setContext(Qt::WidgetWithChildrenShortcut);
        connect(clear, &QShortcut::activated, this, &ListSearchField::clearSearch);
    }
    updateLook();
}

void ListSearchField::accept()
{
    const QString typed = text();
    // The placeholder's word typed as text counts as an empty search.
    if (typed == u"ПОИСК")
        setMask({});
    else
        setMask(FieldText::searchMask(typed));
}

void ListSearchField::clearSearch()
{
    clear();
    setMask({});
}

void ListSearchField::setMask(const QString &mask)
{
    // Enter followed by leaving the field gives the same mask twice, and listeners hear of it
    // once. The look is refreshed both times, since the focus may have changed.
    const bool changed = mask != m_mask;
    m_mask = mask;
    updateLook();
    if (changed)
        Q_EMIT maskChanged(m_mask);
}

void ListSearchField::updateLook()
{
    m_clear->setVisible(!m_mask.isEmpty());
    QPalette pal = palette();
    // The focus colour goes before the colour of a set mask. With neither, a default palette takes
    // the field back to its inherited colours.
    if (hasFocus())
        pal.setColor(QPalette::Base, QColor(0xE0, 0xFF, 0xE0));
    else if (!m_mask.isEmpty())
        pal.setColor(QPalette::Base, QColor(0xEE, 0xFF, 0xEE));
    else
        pal = QPalette();
    setPalette(pal);
}

void ListSearchField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    updateLook();
}

void ListSearchField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the field takes what it holds; an emptied field drops the search.
    accept();
}
