/*
 * Mirrors the windows of an MDI area as tabs, with m_windows holding the window behind each tab at
 * the same index. Events and activations only request a sync(), which runs once from the event
 * loop and rebuilds texts, selection and colours; clicks go the other way and activate the window.
 */
#include "frametabbar.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// The area must not be null here, though it may be destroyed before the bar, hence the later
// checks of m_area.
FrameTabBar::FrameTabBar(QMdiArea *area, QWidget *parent) : QTabBar(parent), m_area(area)
{
    setObjectName(u"TaskBar"_s);
    setExpanding(false);
    setDocumentMode(true);
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(true);
    setFocusPolicy(Qt::NoFocus);
    connect(area, &QMdiArea::subWindowActivated, this, &FrameTabBar::scheduleSync);
    area->installEventFilter(this);
    // This signal comes only from the mouse, so the setCurrentIndex() in sync() activates nothing.
    // It also fires for the tab already current, which lets a click restore an iconised window.
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        QMdiSubWindow *sub = subWindowAt(index);
        if (!sub || !m_area)
            return;
        if (sub->isMinimized())
            sub->showNormal();
        m_area->setActiveSubWindow(sub);
    });
}

QMdiSubWindow *FrameTabBar::subWindowAt(int index) const
{
    return index >= 0 && index < m_windows.size() ? m_windows.at(index).data() : nullptr;
}

void FrameTabBar::scheduleSync()
{
    if (m_syncPending)
        return;
    m_syncPending = true;
    // Waiting for the event loop lets a closing or opening window finish first, and folds a burst
    // of events into one pass.
    QTimer::singleShot(0, this, [this] {
        m_syncPending = false;
        sync();
    });
}

bool FrameTabBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::WindowTitleChange:
    case QEvent::Close:
    case QEvent::Show:
    case QEvent::Hide:
        scheduleSync();
        break;
    default:
        break;
    }
    return QTabBar::eventFilter(watched, event);
}

void FrameTabBar::sync()
{
    if (!m_area || m_syncing)
        return;
    m_syncing = true;
    QList<QPointer<QMdiSubWindow>> now;
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
        // A minimised window keeps its tab; one hidden otherwise loses it, but keeps any earlier
        // filter, so showing it again schedules a pass.
        if (sub->isHidden() && !sub->isMinimized())
            continue;
        now.append(sub);
        sub->removeEventFilter(this);
        sub->installEventFilter(this);
    }
    // Tabs are reused by position: when B of A, B, C closes, the last tab goes and the second is
    // retitled C.
    while (count() > now.size())
        removeTab(count() - 1);
    for (int i = 0; i < now.size(); ++i) {
        QMdiSubWindow *sub = now.at(i);
        const QString title = sub->windowTitle();
        if (i >= count())
            addTab(sub->windowIcon(), title);
        else if (tabText(i) != title)
            setTabText(i, title);
        setTabToolTip(i, title);
    }
    m_windows = now;
    const int active = m_windows.indexOf(m_area->activeSubWindow());
    if (active >= 0 && active != currentIndex())
        setCurrentIndex(active);
    applyColours();
    m_syncing = false;
}

void FrameTabBar::setTabStyle(int style)
{
    // An unknown value such as 7 falls back to Colour.
    m_style = style >= Colour && style <= Boxed ? style : Colour;
    switch (m_style) {
    case BlackWhite:
        setStyleSheet(u"QTabBar::tab { color: black; background: white; border: 1px solid black; padding: 2px 8px; }"
                      u" QTabBar::tab:selected { color: white; background: black; }"_s);
        break;
    case Square:
        setStyleSheet(u"QTabBar::tab { border: 1px solid palette(mid); border-radius: 0px; padding: 2px 8px; }"
                      u" QTabBar::tab:selected { background: palette(base); }"_s);
        break;
    case Boxed:
        setStyleSheet(u"QTabBar::tab { border: 2px solid palette(dark); margin: 2px; padding: 2px 8px; }"
                      u" QTabBar::tab:selected { border-color: palette(highlight); }"_s);
        break;
    default:
        setStyleSheet(QString());
        break;
    }
    applyColours();
}

void FrameTabBar::applyColours()
{
    // The colour style tells the windows apart by the colour of their captions.
    static const QList<QColor> colours{QColor(0x1f, 0x4e, 0x9c), QColor(0x2e, 0x7d, 0x32), QColor(0xb2, 0x3a, 0x00),
                                       QColor(0x6a, 0x1b, 0x9a), QColor(0x00, 0x69, 0x7c), QColor(0x9e, 0x1b, 0x32)};
    // Colours follow position and repeat after six, so the seventh tab matches the first. An
    // invalid QColor restores the default text colour.
    for (int i = 0; i < count(); ++i)
        setTabTextColor(i, m_style == Colour ? colours.at(i % colours.size()) : QColor());
}
