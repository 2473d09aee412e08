/*
 * Switches a window between its own place and an almost full-size one, following the checked state
 * of the toggle button. The own place is kept in the caller's state on enlarging and put back by a
 * later call with the button unchecked.
 */
#include "togglelistsize.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QRect clientArea(const QWidget *window)
{
    // A subwindow's position counts from the viewport of its MDI area, hence the origin (0, 0);
    // other windows use screen coordinates.
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(window); sub && sub->mdiArea())
        return QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    if (QScreen *s = window->screen())
        return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

} // namespace

void ToggleListSize(ToggleListState &state, const std::function<void()> &relayout)
{
    QWidget *w = state.window;
    if (!w)
        return;
    const bool on = state.toggle && state.toggle->isChecked();
    if (on) {
        state.place = QRect(w->pos(), w->size());
        const QRect client = clientArea(w);
        // A client area of 1024 by 768 gives 996 by 712, placed at (14, 28). The lower bound of 1
        // keeps a tiny area from giving a negative size.
        const QSize size(std::max(1, client.width() - 28), std::max(1, client.height() - 56));
        // Centred in the client area (the place of (8, 14) moved to the centre).
        const QPoint pos(client.left() + (client.width() - size.width()) / 2,
                         client.top() + (client.height() - size.height()) / 2);
        w->resize(size);
        w->move(pos);
        if (state.toggle)
            state.toggle->setIcon(QIcon::fromTheme(u"view-restore"_s, QIcon(u":/icons/fix.svg"_s)));
    } else if (state.saved) {
        w->resize(state.place.size());
        w->move(state.place.topLeft());
        if (state.toggle)
            state.toggle->setIcon(QIcon::fromTheme(u"view-fullscreen"_s, QIcon(u":/icons/restore.svg"_s)));
    } else if (state.toggle) {
        state.toggle->setIcon(QIcon::fromTheme(u"view-fullscreen"_s, QIcon(u":/icons/restore.svg"_s)));
    }
    if (relayout)
        relayout();
    // Set last, so a first call with the button unchecked sets the icon but does not move the
    // window.
    state.saved = true;
}

QPushButton *makeListSizeToggle(QWidget *parent)
{
    auto *b = new QPushButton(ProgramIcon::named(u"Restore.ico"_s), QString(), parent);
    b->setObjectName(u"LOC:BVISION"_s);
    b->setToolTip(u"Режим отображения окна"_s);
    b->setCheckable(true);
    // A click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
