/*
 * Sets the program font for a scale and resizes what a window fixed in pixels. init first records
 * the font and size limits of all controls it will touch, then scales them, then the window; reset
 * puts the recorded values back and scales headers by the inverse ratio. Until reset, a second
 * init does nothing, so sizes are not multiplied twice. Font, sizes and headers all use the ratio
 * scale / 11.
 */
#include "fontscaling.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>

#include "platform/textsizing.h"
#include "platform/ui/listview.h"

namespace {

std::atomic<int> g_scale{AnyFontClass::BaseScale};

// Rounds to the nearest pixel: 100 at scale 14 is 127.27, so 127.
int scaled(int value, double ratio)
{
    return static_cast<int>(std::lround(value * ratio));
}

// Starts at the widget itself, so a toolbar or menu is left out along with its contents.
// insideComboPopup starts at the parent, so the drop list itself is still scaled.
bool insideToolBarOrMenu(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (qobject_cast<const QToolBar *>(p) || qobject_cast<const QMenuBar *>(p) || qobject_cast<const QMenu *>(p))
            return true;
    return false;
}

// The pop-up list of a drop list keeps its own look.
bool insideComboPopup(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// A list sizes its columns and rows from list units at the program scale
// itself: its tables are not scaled a second time.
bool insideList(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const ListView *>(p))
            return true;
    return false;
}

void scaleFont(QWidget *w, double ratio)
{
    QFont f = w->font();
    // A font has its size either in points or in pixels, and the unused one reads -1. Points are
    // rounded to whole ones: 9 at scale 14 is 11.45, so 11.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(std::max(1.0, std::round(f.pointSizeF() * ratio)));
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, scaled(f.pixelSize(), ratio)));
    w->setFont(f);
}

void scaleHeader(QHeaderView *header, double ratio)
{
    if (!header)
        return;
    // Setting the default size resizes every section to it: keep them first.
    QList<int> sizes;
    // Only columns have their single widths kept; rows all take the new default height.
    if (header->orientation() == Qt::Horizontal)
        for (int i = 0; i < header->count(); ++i)
            sizes.append(header->sectionSize(i));
    header->setDefaultSectionSize(std::max(1, scaled(header->defaultSectionSize(), ratio)));
    for (int i = 0; i < sizes.size(); ++i)
        header->resizeSection(i, std::max(1, scaled(sizes.at(i), ratio)));
}

} // namespace

int AnyFontClass::validScale(int scale)
{
    return scale >= MinScale && scale <= MaxScale ? scale : BaseScale;
}

int AnyFontClass::programScale()
{
    return g_scale.load();
}

void AnyFontClass::setProgramScale(int scale)
{
    g_scale.store(validScale(scale));
}

QFont AnyFontClass::baseFont()
{
    return TextSizing::baseFont();
}

QFont AnyFontClass::scaledFont(int scale)
{
    // Starts from the unscaled font, not the current one, so changing the scale repeatedly does
    // not add up. Points stay fractional here: 9 at scale 14 gives about 11.45.
    QFont f = baseFont();
    const double ratio = double(validScale(scale)) / BaseScale;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * ratio);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, scaled(f.pixelSize(), ratio)));
    return f;
}

void AnyFontClass::setAppFont(int scale, bool force)
{
    const QFont wanted = scaledFont(scale);
    // Setting the application font makes widgets lay out again, so an equal font is skipped.
    if (!force && QApplication::font() == wanted)
        return;
    QApplication::setFont(wanted);
}

void AnyFontClass::init(QWidget *window, int scale, QSize maxSize)
{
    if (m_disabled || !window || m_inited)
        return;
    scale = validScale(scale);
    m_ratio = double(scale) / BaseScale;
    // Nothing is recorded at the base scale and m_inited stays false, so a later init with another
    // scale still works.
    if (scale == BaseScale)
        return;
    m_window = window;
    m_controls.clear();

    // Controls in creation order; they are scaled last to first.
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (w->isWindow() || insideToolBarOrMenu(w, window) || insideComboPopup(w, window))
            continue;
        Control c;
        c.widget = w;
        c.font = w->font();
        // A font that sets only, say, bold inherits its size and already follows the program font;
        // scaling it here would enlarge it twice. Only an explicitly set size counts.
        c.ownFont = w->testAttribute(Qt::WA_SetFont) && (w->font().resolveMask() & QFont::SizeResolved)
            && !insideList(w);
        c.minimum = w->minimumSize();
        c.maximum = w->maximumSize();
        m_controls.append(c);
    }
    // Runs after all values are recorded, so scaling one control cannot alter what is saved for
    // another.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
        scaleControl(*it);

    // The window's own design size; one laid out by its layout alone already
    // follows the font.
    const QPoint oldPos = window->pos();
    const QSize oldSize = window->size();
    // WA_Resized tells a size set explicitly from one the layout chose. An invalid size tells
    // reset that there is none to return to.
    m_designSize = window->testAttribute(Qt::WA_Resized) ? oldSize : QSize();
    if (m_designSize.isValid()) {
        QSize wanted(scaled(oldSize.width(), m_ratio), scaled(oldSize.height(), m_ratio));
        if (maxSize.isValid())
            wanted = wanted.boundedTo(maxSize);
        // With a layout, the minimum comes from the contents and is not scaled here.
        if (!window->layout()) {
            if (window->minimumWidth() > 0 || window->minimumHeight() > 0)
                window->setMinimumSize(scaled(window->minimumWidth(), m_ratio), scaled(window->minimumHeight(), m_ratio));
        }
        // The minimum size wins over maxSize when the two conflict.
        window->resize(wanted.expandedTo(window->minimumSize()));
        // A window that does not come back to a saved place keeps its centre.
        if (m_noWindowSave && window->isWindow() && window->isVisible()) {
            int x = oldPos.x(), y = oldPos.y();
            // Half of the growth goes to each side: 400 wide at x 100 becomes 509 at scale 14 and
            // moves to x 46. A coordinate of 0 or less stays as it is.
            if (x > 0)
                x = std::max(0, x + (oldSize.width() - window->width()) / 2);
            if (y > 0)
                y = std::max(0, y + (oldSize.height() - window->height()) / 2);
            window->move(x, y);
        }
    }
    m_inited = true;
}

void AnyFontClass::scaleControl(Control &c) const
{
    QWidget *w = c.widget;
    if (!w)
        return;
    if (c.ownFont)
        scaleFont(w, m_ratio);
    const QSize minimum = c.minimum;
    const QSize maximum = c.maximum;
    // The minimum goes first because the maximum is held at or above it. A width fixed at 80
    // becomes 102 for both at scale 14 and so stays fixed. Limits left at 0 or QWIDGETSIZE_MAX
    // mean no limit and are not scaled.
    if (minimum.width() > 0)
        w->setMinimumWidth(scaled(minimum.width(), m_ratio));
    if (minimum.height() > 0)
        w->setMinimumHeight(scaled(minimum.height(), m_ratio));
    if (maximum.width() < QWIDGETSIZE_MAX)
        w->setMaximumWidth(std::max(w->minimumWidth(), scaled(maximum.width(), m_ratio)));
    if (maximum.height() < QWIDGETSIZE_MAX)
        w->setMaximumHeight(std::max(w->minimumHeight(), scaled(maximum.height(), m_ratio)));
    if (auto *table = qobject_cast<QTableView *>(w)) {
        if (!insideList(table)) {
            scaleHeader(table->horizontalHeader(), m_ratio);
            scaleHeader(table->verticalHeader(), m_ratio);
        }
    } else if (auto *tree = qobject_cast<QTreeView *>(w)) {
        scaleHeader(tree->header(), m_ratio);
    }
}

void AnyFontClass::reset()
{
    if (!m_inited)
        return;
    m_inited = false;
    // Controls deleted since init have null pointers and are skipped.
    for (const Control &c : std::as_const(m_controls)) {
        QWidget *w = c.widget;
        if (!w)
            continue;
        if (c.ownFont)
            w->setFont(c.font);
        w->setMinimumSize(c.minimum);
        w->setMaximumSize(c.maximum);
        if (auto *table = qobject_cast<QTableView *>(w)) {
            if (!insideList(table)) {
                // Headers are scaled back from their present sizes, so columns the user resized
                // keep their proportions: 127 at scale 14 returns to 100.
                scaleHeader(table->horizontalHeader(), 1.0 / m_ratio);
                scaleHeader(table->verticalHeader(), 1.0 / m_ratio);
            }
        } else if (auto *tree = qobject_cast<QTreeView *>(w)) {
            scaleHeader(tree->header(), 1.0 / m_ratio);
        }
    }
    m_controls.clear();
    if (m_window && m_designSize.isValid()) {
        // The minimum is lowered first; otherwise an enlarged one would stop the window from
        // shrinking to its design size.
        m_window->setMinimumSize(m_window->minimumSize().boundedTo(m_designSize));
        m_window->resize(m_designSize);
    }
}
