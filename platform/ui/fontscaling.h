#pragma once

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Window font scaling. Windows are designed at the base scale 11 (100 %);
// the user picks one program-wide scale F from 8 to 16 in the frame's menu.
// The program font follows F (so widgets that keep the default font grow by
// themselves); AnyFontClass brings what a window fixed in pixels at design
// time along: the window's size, fixed control sizes, explicitly set fonts
// and the column widths and row heights of lists. Menus, toolbars and the
// pop-ups of drop lists are left alone.
class AnyFontClass final
{
public:
    static constexpr int BaseScale = 11;
    static constexpr int MinScale = 8;
    static constexpr int MaxScale = 16;

    // The program-wide scale; a value outside 8..16 counts as 11.
    static int programScale();
    static void setProgramScale(int scale);
    static int validScale(int scale);

    // The program font as it was before any scaling (taken the first time it
    // is needed), and that font at a scale.
    static QFont baseFont();
    static QFont scaledFont(int scale);
    // Makes the program font the one of `scale`; nothing happens when it
    // already is and `force` is off.
    static void setAppFont(int scale, bool force);

    AnyFontClass() = default;

    void enable() { m_disabled = false; }
    void disable() { m_disabled = true; }
    bool isInited() const { return m_inited; }
    // A window that restores no saved place is re-centred round its old centre.
    void setNoWindowSave(bool on) { m_noWindowSave = on; }

    // Scales an open window from the base scale to `scale`; its new size
    // stays within `maxSize` when that is valid (the frame's client area for
    // a window inside the frame, else the screen).
    void init(QWidget *window, int scale, QSize maxSize = {});
    // Undoes the size change of init (the window is then at its design size).
    void reset();

    double ratio() const { return m_ratio; }

private:
    struct Control {
        QPointer<QWidget> widget;
        QFont font;
        bool ownFont = false;
        QSize minimum;
        QSize maximum;
    };

    void scaleControl(Control &control) const;

    QPointer<QWidget> m_window;
    QList<Control> m_controls;
    QSize m_designSize;
    double m_ratio = 1.0;
    bool m_disabled = false;
    bool m_inited = false;
    bool m_noWindowSave = false;
};
