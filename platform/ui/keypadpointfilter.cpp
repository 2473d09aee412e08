/*
 * Replaces a keypad comma, or a keypad point with other text, by an event that types a full stop.
 * Press and release are both replaced, so the editor gets a matching pair.
 */
#include "platform/ui/keypadpointfilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

KeypadPointFilter::KeypadPointFilter(QObject *parent) : QObject(parent)
{
}

KeypadPointFilter *KeypadPointFilter::install(QWidget *editor)
{
    if (!editor)
        return nullptr;
    // The filter is a direct child of its editor, so looking there finds an earlier one; a second
    // filter would be one more pass over the same keys.
    if (auto *existing = editor->findChild<KeypadPointFilter *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *filter = new KeypadPointFilter(editor);
    editor->installEventFilter(filter);
    return filter;
}

bool KeypadPointFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!(key->modifiers() & Qt::KeypadModifier))
        return QObject::eventFilter(watched, event);
    const bool decimalKey = key->key() == Qt::Key_Comma || key->key() == Qt::Key_Period;
    if (!decimalKey || key->text() == u"."_s)
        return QObject::eventFilter(watched, event);
    // The same key again, typing a full stop; the replacement passes here
    // unchanged because its text already is ".".
    QKeyEvent point(key->type(), Qt::Key_Period, key->modifiers(), key->nativeScanCode(),
                    key->nativeVirtualKey(), key->nativeModifiers(), u"."_s, key->isAutoRepeat(),
                    ushort(key->count()));
    // sendEvent() delivers before it returns, so the event may live on the stack. Returning true
    // then drops the original key, which would otherwise type its own character too.
    QCoreApplication::sendEvent(watched, &point);
    return true;
}
