#pragma once

#include <QList>
#include <QPointer>
#include <QTabBar>

class QMdiArea;
class QMdiSubWindow;

// The tab bar of open windows: one tab per window inside the frame, in the
// order they opened, the active one current; a click brings its window
// forward (restored when iconised). Windows keep floating inside the frame:
// the bar sits beside the MDI area rather than switching it to tabbed view.
class FrameTabBar final : public QTabBar
{
    Q_OBJECT

public:
    // Tab styles as the frame stores them.
    enum Style { Colour = 0, BlackWhite = 1, Default = 2, Square = 3, Boxed = 4 };

    explicit FrameTabBar(QMdiArea *area, QWidget *parent = nullptr);

    void setTabStyle(int style);
    int tabStyle() const { return m_style; }

    QMdiSubWindow *subWindowAt(int index) const;
    // Rebuilds the tabs from the area's windows now (it also runs by itself
    // whenever windows open, close, change caption or become active).
    void sync();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleSync();
    void applyColours();

    QPointer<QMdiArea> m_area;
    QList<QPointer<QMdiSubWindow>> m_windows;
    int m_style = Colour;
    bool m_syncPending = false;
    bool m_syncing = false;
};
