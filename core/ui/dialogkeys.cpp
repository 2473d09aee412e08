/*
 * Maps Esc and both Enter keys of a dialog to its callbacks or to a click on the focused button.
 */
#include "core/ui/dialogkeys.h"

#include <QKeyEvent>
#include <QPushButton>

bool DialogKeys::handle(QWidget *dialog, QKeyEvent *event, const std::function<void()> &cancel,
                        const std::function<void()> &accept)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *b = qobject_cast<QPushButton *>(dialog->focusWidget()))
            b->click();
        else
            accept();
        return true;
    }
    // The caller still has to pass other keys on.
    return false;
}
