/*
 * Measures what widgets need to show their contents whole and enlarges them, their window and the
 * surrounding MDI frame to match. A call to fit applies the widths from neededWidth to the
 * children, then growToContents enlarges the window to its layout and caption, and growFrameFor
 * makes room in the frame. An event filter installed by fit repeats the second step when the
 * layout changes later. The same measurements let cutWidgets report what is still too narrow;
 * throughout, a needed width of 0 means that a widget makes no demand.
 */
#include "platform/ui/contentfit.h"

#include <algorithm>
#include <cmath>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include "platform/picture.h"
#include "platform/textsizing.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Entries of at most this many characters hold codes of digits.
constexpr int LongestCode = 25;
// Dynamic property that carries an entry's picture from setEntryPicture to capacityAdvance.
constexpr char PictureProperty[] = "mervoPicture";
// Marks a window that already has its Watcher, so that calling fit again adds no second one.
constexpr char FittedProperty[] = "mervoContentFit";

// The text as shown: "&&" is an ampersand, a single "&" marks the mnemonic.
QString shownText(const QString &text)
{
    // "Save && &Close" becomes "Save & Close"; a single "&" at the very end is dropped.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                out.append(u'&'), ++i;
            continue;
        }
        out.append(text.at(i));
    }
    return out;
}

int linesAdvance(const QString &text, const QFontMetrics &fm)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Tells whether a spin box, combo box or tool bar contains the widget and so determines its size.
// The walk ends at the first window, which is itself still tested.
bool insideOwner(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QToolBar *>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

// The widest text an entry holds: its picture's, or its capacity of digits.
int capacityAdvance(const QWidget *entry, const QFontMetrics &fm)
{
    const QVariant picture = entry->property(PictureProperty);
    // A picture goes before the entry's length, even when it has no fixed width and yields 0.
    if (picture.isValid())
        return TextSizing::pictureAdvance(Picture::parse(picture.toString()), fm);
    // An entry without a set limit has Qt's large default for maxLength, fails this test and makes
    // no demand.
    if (auto *edit = qobject_cast<const QLineEdit *>(entry); edit && edit->maxLength() <= LongestCode)
        return edit->maxLength() * TextSizing::widestDigit(fm);
    return 0;
}

int lineEditWidth(const QLineEdit *edit, int text)
{
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QMargins tm = edit->textMargins();
    const QMargins cm = edit->contentsMargins();
    // Two pixels of the entry's own margin on each side, and the cursor.
    const int w = text + 4 + 1 + tm.left() + tm.right() + cm.left() + cm.right();
    // The style adds the frame, so w holds just the text, the cursor and the margins.
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, edit->fontMetrics().height()), edit).width();
}

int spinBoxWidth(const QAbstractSpinBox *box, int text)
{
    QStyleOptionSpinBox opt;
    opt.initFrom(box);
    opt.buttonSymbols = box->buttonSymbols();
    opt.frame = box->hasFrame();
    opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    // The buttons are named only when shown, so the style is not asked to allow for hidden ones.
    if (box->buttonSymbols() != QAbstractSpinBox::NoButtons)
        opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    // The entry's margins and the cursor, as the spin box counts them.
    const int w = text + 4 + 2;
    return box->style()->sizeFromContents(QStyle::CT_SpinBox, &opt, QSize(w, box->fontMetrics().height()), box).width();
}

int iconPart(const QAbstractButton *b)
{
    return b->icon().isNull() ? 0 : b->iconSize().width() + 4;
}

// Grows the window again after later layout changes, for instance when a label gets a longer text.
// It is a child of the window it watches, so it goes away with it and m_window stays valid.
class Watcher final : public QObject
{
public:
    explicit Watcher(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // m_queued folds a burst of layout requests into one call.
        if (watched == m_window && event->type() == QEvent::LayoutRequest && !m_queued) {
            // Once the layout has taken the new sizes.
            m_queued = true;
            QMetaObject::invokeMethod(this, [this] {
                // Cleared before growing, so that a request raised by the growth itself can queue
                // another pass. That settles, as growToContents changes nothing once all fits.
                m_queued = false;
                ContentFit::growToContents(m_window);
            }, Qt::QueuedConnection);
        }
        // The event is only observed; the window must still receive it.
        return false;
    }

private:
    QWidget *m_window;
    bool m_queued = false;
};

} // namespace

namespace ContentFit {

void growFrameFor(QMdiSubWindow *sub)
{
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    QWidget *frame = area->window();
    if (!frame || frame == area || frame->isMaximized() || frame->isFullScreen() || frame->isMinimized())
        return;
    const QSize room = area->contentsRect().size();
    // Each direction counts by itself: a 900 x 500 window in a room of 800 x 600 lacks 100 x 0.
    const QSize shortfall = (sub->size() - room).expandedTo(QSize(0, 0));
    if (shortfall.width() == 0 && shortfall.height() == 0)
        return;
    // Takes the area to grow by as much as the frame does.
    QSize wanted = frame->size() + shortfall;
    QRect free;
    if (QScreen *screen = frame->screen()) {
        free = screen->availableGeometry();
        // frameGeometry includes the title bar and borders while size does not, so the screen's
        // room is reduced by the difference before the two are compared.
        const QSize decoration = frame->frameGeometry().size() - frame->size();
        wanted = wanted.boundedTo(free.size() - decoration);
    }
    if (wanted == frame->size())
        return;
    // The limit above can be smaller than the present frame; expandedTo keeps the frame from
    // shrinking.
    frame->resize(wanted.expandedTo(frame->size()));
    if (free.isValid()) {
        // Still whole on the screen after growing.
        const QRect outer = frame->frameGeometry();
        // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a
        // frame 800 wide at 1300 moves to 1120. The outer max lets the left edge win when the
        // frame is wider than the screen.
        const int x = std::max(free.left(), std::min(outer.left(), free.right() + 1 - outer.width()));
        const int y = std::max(free.top(), std::min(outer.top(), free.bottom() + 1 - outer.height()));
        if (x != outer.left() || y != outer.top())
            frame->move(x, y);
    }
    // Laid out at once, because growToContents reads the size of the area right after this call.
    if (QLayout *layout = frame->layout())
        layout->activate();
}

// Gives the width in pixels at which the widget shows its contents whole. 0 means no demand: an
// empty or wrapping label, an entry of open length, a part sized by its owner, or a kind not
// handled here. Callers must skip 0 and not apply it as a width.
int neededWidth(const QWidget *widget)
{
    if (!widget)
        return 0;
    const QFontMetrics fm = widget->fontMetrics();
    QStyle *style = widget->style();
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        // A wrapping label can trade width for height, so no single width is right for it.
        if (label->wordWrap() || label->text().isEmpty())
            return 0;
        int text = 0;
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            // The label's own margins are added below, so the document must bring none.
            doc.setDocumentMargin(0);
            doc.setHtml(label->text());
            text = int(std::ceil(doc.idealWidth()));
        } else {
            // A label treats "&" as a mnemonic mark only when it has a buddy; otherwise the
            // character is shown and has to be measured.
            text = linesAdvance(label->buddy() ? shownText(label->text()) : label->text(), fm);
        }
        const QMargins m = label->contentsMargins();
        int indent = label->indent();
        // A negative indent asks for the automatic one, half an "x" when the label has a frame.
        if (indent < 0)
            indent = label->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0;
        return text + m.left() + m.right() + 2 * label->margin() + indent;
    }
    const auto *check = qobject_cast<const QCheckBox *>(widget);
    const auto *radio = qobject_cast<const QRadioButton *>(widget);
    if (check || radio) {
        const QAbstractButton *b = check ? static_cast<const QAbstractButton *>(check) : radio;
        if (b->text().isEmpty())
            return 0;
        QStyleOptionButton opt;
        opt.initFrom(b);
        const int content = fm.horizontalAdvance(shownText(b->text())) + iconPart(b);
        return style->sizeFromContents(check ? QStyle::CT_CheckBox : QStyle::CT_RadioButton, &opt,
                                       QSize(content, fm.height()), b).width();
    }
    if (auto *push = qobject_cast<const QPushButton *>(widget)) {
        if (push->text().isEmpty() && push->icon().isNull())
            return 0;
        const int text = push->text().isEmpty() ? 0 : fm.horizontalAdvance(shownText(push->text()));
        // As the style sizes a button round its contents.
        const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push)
            + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
        return text + iconPart(push) + margins;
    }
    if (auto *tool = qobject_cast<const QToolButton *>(widget)) {
        // With icons only, the text is not displayed and cannot be cut.
        if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly || insideOwner(tool))
            return 0;
        const int text = fm.horizontalAdvance(shownText(tool->text()));
        // Only an icon beside the text adds to the width; one above it does not.
        const int icon = tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? iconPart(tool) : 0;
        return text + icon + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, tool);
    }
    if (auto *tabs = qobject_cast<const QTabBar *>(widget)) {
        if (insideOwner(tabs))
            return 0;
        // Its size hint lays every tab out whole.
        return tabs->count() > 0 ? tabs->sizeHint().width() : 0;
    }
    if (auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        if (insideOwner(edit))
            return 0;
        const int text = capacityAdvance(edit, fm);
        return text > 0 ? lineEditWidth(edit, text) : 0;
    }
    if (auto *box = qobject_cast<const QAbstractSpinBox *>(widget)) {
        const int text = capacityAdvance(box, fm);
        return text > 0 ? spinBoxWidth(box, text) : 0;
    }
    return 0;
}

int captionWidth(const QWidget *window)
{
    if (!window || window->windowTitle().isEmpty())
        return 0;
    QFont font = window->font();
    const QFontMetrics fm(font);
    // The title bar's icon and its three buttons.
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // Each of the four parts is taken as a square of the bar's height: with a bar of 20, a font
    // height of 16 and a title of 150 pixels the result is 150 + 4 * 20 = 230.
    return fm.horizontalAdvance(window->windowTitle()) + 4 * std::max(bar, fm.height());
}

// Only stores the picture; the entry gets its width at the next fit, so set it before.
void setEntryPicture(QWidget *entry, const QString &picture)
{
    if (entry)
        entry->setProperty(PictureProperty, picture);
}

void fit(QWidget *window)
{
    if (!window)
        return;
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (auto *tabs = qobject_cast<QTabBar *>(w); tabs && !insideOwner(tabs)) {
            // Every tab whole: no scrolling through a few of them.
            tabs->setUsesScrollButtons(false);
            tabs->setElideMode(Qt::ElideNone);
            // The bar's width is left to its own size hint, which now has to cover all tabs.
            continue;
        }
        const int needed = neededWidth(w);
        if (needed <= 0)
            continue;
        // A maximum set earlier could hold the widget below what it needs, so it is raised first.
        if (w->maximumWidth() < needed)
            w->setMaximumWidth(needed);
        // Only entries get a minimum: their own size hints know nothing of the picture or the
        // capacity.
        if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)) && w->minimumWidth() < needed)
            w->setMinimumWidth(needed);
    }
    if (!window->property(FittedProperty).toBool()) {
        window->setProperty(FittedProperty, true);
        window->installEventFilter(new Watcher(window));
    }
    growToContents(window);
}

// Enlarges the window until its layout and caption fit, and does nothing when they already do. In
// an MDI area the size belongs to the sub-window around it, so that one is resized, then the frame
// is enlarged if needed and the sub-window moved back into view.
void growToContents(QWidget *window)
{
    if (!window)
        return;
    if (QLayout *layout = window->layout()) {
        // Brings the layout up to date, so that totalMinimumSize reflects widths that fit has just
        // set.
        layout->activate();
        const QSize need = layout->totalMinimumSize();
        if (need.width() > window->minimumWidth() || need.height() > window->minimumHeight())
            window->setMinimumSize(window->minimumSize().expandedTo(need));
    }
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QWidget *outer = sub ? static_cast<QWidget *>(sub) : window;
    // In these states the size is set by the state, not by the contents. The minimum set above
    // still applies once the window is restored.
    if (outer->isMaximized() || outer->isMinimized() || outer->isFullScreen())
        return;
    QSize least = sub ? sub->minimumSizeHint().expandedTo(sub->minimumSize()) : window->minimumSize();
    least.setWidth(std::max(least.width(), captionWidth(window)));
    // Without this the user could drag a top-level window narrower than its title.
    if (!sub && window->isWindow() && window->minimumWidth() < least.width())
        window->setMinimumWidth(least.width());
    if (outer->width() < least.width() || outer->height() < least.height())
        outer->resize(outer->size().expandedTo(least));
    // Inside the frame a window that grew past the frame's edge comes back
    // into it as far as it fits.
    if (sub && sub->mdiArea()) {
        // Must come before the area is read below, as the frame may have grown.
        growFrameFor(sub);
        // The whole client area: a window within it needs no scroll bars.
        const QSize area = sub->mdiArea()->contentsRect().size();
        // The outer max keeps the left edge visible when the window is wider than the area: at 900
        // in 800, min gives at most -100 and max makes it 0.
        const int x = std::max(0, std::min(sub->x(), area.width() - sub->width()));
        const int y = std::max(0, std::min(sub->y(), area.height() - sub->height()));
        if (x != sub->x() || y != sub->y())
            sub->move(x, y);
    }
}

// Only reports and changes nothing. Each entry holds a description, the present width and the
// needed one. Widgets count only while visible, so a window not yet shown can yield no more than
// its caption.
QList<Cut> cutWidgets(const QWidget *window)
{
    QList<Cut> out;
    if (!window)
        return out;
    auto describe = [](const QWidget *w) {
        QString text;
        if (auto *l = qobject_cast<const QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            text = b->text();
        else if (auto *e = qobject_cast<const QLineEdit *>(w))
            text = e->text();
        else if (auto *t = qobject_cast<const QTabBar *>(w); t && t->count() > 0)
            text = t->tabText(0);
        return u"%1 %2 \"%3\""_s.arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
    };
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (const QWidget *w : children) {
        // Child dialogs are windows with a layout of their own and are left out.
        if (!w->isVisible() || w->isWindow())
            continue;
        const int needed = neededWidth(w);
        if (needed > 0 && w->width() < needed)
            out.append({describe(w), w->width(), needed});
    }
    const auto *sub = qobject_cast<const QMdiSubWindow *>(window->parentWidget());
    const QWidget *outer = sub ? static_cast<const QWidget *>(sub) : window;
    const int caption = captionWidth(window);
    // Compared with the outer widget, because the sub-window carries the title bar.
    if (!outer->isMaximized() && outer->width() < caption)
        out.append({u"caption \"%1\""_s.arg(window->windowTitle()), outer->width(), caption});
    return out;
}

} // namespace ContentFit
