#pragma once

#include <QList>
#include <QString>

class QLineEdit;
class QMdiSubWindow;
class QWidget;

// Every value of a window shown whole, at every program scale: one place
// that knows how wide a widget's text is and gives windows that much room.
//
// A label or check box needs its text, a button its text and icon, a tab bar
// all its tabs, an entry of a fixed capacity (a picture set with
// setEntryPicture, or a short maximum length: INN, KPP, BIK, accounts) its
// capacity of widest digits or its picture's widest text, a window its
// contents and its caption. Widths are measured with each widget's own
// font (QFontMetrics::horizontalAdvance), so they follow the scale.
namespace ContentFit {

// The least width at which the widget shows its text whole; 0 when it has no
// text of a width of its own (a wrapping label, a free-text entry).
int neededWidth(const QWidget *widget);
// The least width of a window (or its sub-window) that shows its caption.
int captionWidth(const QWidget *window);

// The entry shows values of this display picture ("@d6.", "@n-17.2").
void setEntryPicture(QWidget *entry, const QString &picture);

// Gives the window's entries the width of their capacity, shows all tabs of
// its tab bars, and keeps the window (its sub-window inside the frame) at
// least as large as its contents and its caption, also when its contents
// grow later (fields shown by a check).
void fit(QWidget *window);
// Grows the window to what its contents need now.
void growToContents(QWidget *window);
// Widens the frame round a sub-window that needs more room than the frame's
// client area has (large fonts on a small frame), as far as the screen
// allows, rather than leaving it half hidden behind scroll bars.
void growFrameFor(QMdiSubWindow *sub);

// The visible widgets of the window narrower than their text.
struct Cut
{
    QString widget;   // class, object name and text
    int width = 0;
    int needed = 0;
};
QList<Cut> cutWidgets(const QWidget *window);

} // namespace ContentFit
