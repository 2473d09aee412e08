/*
 * Follows the application's focus changes and repaints the focused control of one window, putting
 * the previous one back first. focusChanged maps an inner editor to its control, then calls
 * Restore and Select; Select saves the control's look before setColors and drawBox change it.
 * There is one set of saved values, belonging to m_field, so a second control may be selected only
 * after the first is restored. Init must come before AddExcludedType, because it replaces the
 * exclusion list. The touch keyboard flag is shared by the whole process, and each object keeps
 * its own copy.
 */
#include "focushighlighter.h"

#include <atomic>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QInputDevice>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace {

// The mark is a dynamic property on the control itself, so it needs no highlighter object and goes
// away with the control.
constexpr char RequiredProperty[] = "mervoRequiredField";

// Process-wide: whether the touch keyboard may start (tested once).
std::atomic<int> g_touch{-1};

bool touchScreenPresent()
{
    for (const QInputDevice *d : QInputDevice::devices())
        if (d->type() == QInputDevice::DeviceType::TouchScreen)
            return true;
    return false;
}

// -1 means not tested yet. The devices are searched only if SetScreenKeyboard has not already
// stored 0 or 1.
bool touchFlag()
{
    int v = g_touch.load();
    if (v < 0) {
        v = touchScreenPresent() ? 1 : 0;
        g_touch.store(v);
    }
    return v != 0;
}

// Of the codes controlKind returns for a control, this leaves 8, 12, 14, 15, 16, 17 and 21
// eligible. Only membership counts, not the order.
const QList<int> DefaultExcluded{1, 2, 3, 4, 5, 6, 7, 10, 13, 18, 25, 32, 35, 270, 128, 19, 20, 22, 24, 37, 38, 39, 9};

} // namespace

FocusHighlightClass::Settings FocusHighlightClass::programSettings()
{
    // 1, E0FFFFh, 0, E0E0FFh, 0, -1, 0, 1, -1, 0, 0, 808080h, "»", 8.
    return Settings{};
}

QList<int> FocusHighlightClass::programExcludedTypes()
{
    // Together with the defaults, this leaves only entries (8), spin boxes (16) and multi-line
    // text (17) to be highlighted.
    return {21, 12, 15, 14, 34, 33};
}

QColor FocusHighlightClass::fromBgr(qint32 value)
{
    if (value < 0)
        return {};
    // Red is the low byte: 0xE0FFFF gives red 255, green 255, blue 224.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The order of the tests matters, because the first match wins. Radio buttons and check boxes are
// also QAbstractButtons, and labels, text areas and item views are also QFrames, so the general
// classes are tested after them. A main window or an open menu would likewise pass isWindow.
int FocusHighlightClass::controlKind(const QWidget *w)
{
    if (!w)
        return 0;
    if (qobject_cast<const QRadioButton *>(w))
        return 21;
    if (qobject_cast<const QCheckBox *>(w))
        return 12;
    if (qobject_cast<const QAbstractButton *>(w))
        return 9;
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable() ? 15 : 270;
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return 16;
    if (qobject_cast<const QLineEdit *>(w))
        return 8;
    if (qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w))
        return 17;
    if (qobject_cast<const QAbstractItemView *>(w))
        return 14;
    if (qobject_cast<const QProgressBar *>(w))
        return 35;
    if (qobject_cast<const QTabBar *>(w) || qobject_cast<const QTabWidget *>(w))
        return 37;
    if (qobject_cast<const QGroupBox *>(w))
        return 13;
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->pixmap().isNull() ? 1 : 3;
    if (qobject_cast<const QMenuBar *>(w))
        return 22;
    if (qobject_cast<const QMenu *>(w))
        return 19;
    if (qobject_cast<const QToolBar *>(w))
        return 128;
    if (qobject_cast<const QMainWindow *>(w))
        return 24;
    if (w->isWindow())
        return 25;
    if (qobject_cast<const QFrame *>(w))
        return 39;
    return 18;
}

void FocusHighlightClass::setRequired(QWidget *control, bool required)
{
    if (control)
        control->setProperty(RequiredProperty, required);
}

bool FocusHighlightClass::isRequired(const QWidget *control)
{
    return control && control->property(RequiredProperty).toBool();
}

FocusHighlightClass::FocusHighlightClass(QWidget *window) : QObject(window), m_window(window)
{
    m_enableOsk = touchFlag();
    if (window)
        window->installEventFilter(this);
    // The signal reports focus changes in the whole application, so focusChanged has to sort out
    // those of its own window.
    connect(qApp, &QApplication::focusChanged, this, &FocusHighlightClass::focusChanged);
}

FocusHighlightClass::~FocusHighlightClass()
{
    // The field may outlive this object and must not keep the highlight colours.
    Restore();
}

void FocusHighlightClass::Init(const Settings &settings)
{
    m_settings = settings;
    // Drops kinds added earlier. Before Init the list is empty, which IsEligible takes as nothing
    // excluded.
    m_excluded = DefaultExcluded;
}

void FocusHighlightClass::initForProgram()
{
    Init(programSettings());
    SetScreenKeyboard(false, false);
    for (int kind : programExcludedTypes())
        AddExcludedType(kind);
    // The focus may already be in the window, and then no signal would come for it.
    if (m_window)
        focusChanged(nullptr, QApplication::focusWidget());
}

void FocusHighlightClass::AddExcludedType(int kind)
{
    m_excluded.append(kind);
}

void FocusHighlightClass::SetScreenKeyboard(bool enable, bool keep)
{
    // With `keep` set, `enable` is ignored. Other windows keep their copy of the flag until they
    // call this themselves.
    if (!keep)
        g_touch.store(enable ? 1 : 0);
    m_enableOsk = touchFlag();
}

// Only the direct parent is looked at: the line edit of an editable combo yields the combo, while
// a plain entry yields itself.
QWidget *FocusHighlightClass::controlOf(QWidget *focus) const
{
    // The inner editor of a spin box or combo, or the viewport of a text
    // area, stands for its control.
    for (QWidget *w = focus; w && w != m_window; w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        if (qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent))
            return parent;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(parent); area && area->viewport() == w)
            return parent;
        break;
    }
    return focus;
}

bool FocusHighlightClass::IsEligible(const QWidget *control) const
{
    if (!control || !control->isVisible())
        return false;
    // A control anywhere inside a toolbar is refused, whatever its kind.
    for (const QWidget *p = control; p; p = p->parentWidget())
        if (qobject_cast<const QToolBar *>(p))
            return false;
    if (m_excluded.isEmpty())
        return true;
    return !m_excluded.contains(controlKind(control));
}

bool FocusHighlightClass::NeedsKeyboard(const QWidget *control) const
{
    const int kind = controlKind(control);
    return kind == 8 || kind == 15 || kind == 16 || kind == 17;
}

void FocusHighlightClass::focusChanged(QWidget *, QWidget *now)
{
    if (!m_window)
        return;
    QWidget *control = now ? controlOf(now) : nullptr;
    const bool ours = control && (control == m_window || m_window->isAncestorOf(control));
    if (!ours) {
        // Focus left for another window: this one keeps nothing highlighted.
        if (control || !now)
            Restore();
        return;
    }
    // Moving between the inner parts of one control ends here, so its highlight is not taken off
    // and put on again.
    if (control == m_field)
        return;
    Restore();
    Select(control);
}

// Expects Restore to have run before, since the saved values are overwritten here. An ineligible
// control leaves nothing selected.
void FocusHighlightClass::Select(QWidget *control)
{
    if (!IsEligible(control)) {
        m_field = nullptr;
        return;
    }
    m_field = control;
    // These must be read before setColors, which changes them. The attributes tell a palette or
    // font set on the control from an inherited one.
    m_hadOwnPalette = control->testAttribute(Qt::WA_SetPalette);
    m_savedPalette = control->palette();
    m_savedAutoFill = control->autoFillBackground();
    m_hadOwnFont = control->testAttribute(Qt::WA_SetFont);
    m_savedWeight = control->font().weight();
    // Lets eventFilter move the box and indicator along with the control.
    control->installEventFilter(this);
    if (m_enableOsk && NeedsKeyboard(control))
        QGuiApplication::inputMethod()->show();
    setColors(true);
    drawBox(true);
}

// m_field is cleared last because setColors works on it. With nothing selected, or the control
// already deleted, this merely hides the box and indicator.
void FocusHighlightClass::Restore()
{
    setColors(false);
    drawBox(false);
    if (m_field)
        m_field->removeEventFilter(this);
    m_field = nullptr;
}

void FocusHighlightClass::setColors(bool on)
{
    QWidget *w = m_field;
    if (!w || !m_settings.changeColor)
        return;
    const int kind = controlKind(w);
    // Lists keep their colours and font, both when selected and when restored.
    if (kind == 14)
        return;
    if (on) {
        const QColor colour = fromBgr(isRequired(w) ? m_settings.backgroundColorRequired : m_settings.backgroundColor);
        if (colour.isValid()) {
            QPalette p = w->palette();
            // Which role is painted depends on the control: text fields use Base, buttons and
            // combos Button, others Window, so all three are set.
            p.setColor(QPalette::Base, colour);
            p.setColor(QPalette::Window, colour);
            p.setColor(QPalette::Button, colour);
            w->setPalette(p);
            // Text fields fill their own background from Base; the other kinds need the automatic
            // fill for the colour to show.
            if (kind != 8 && kind != 16 && kind != 17)
                w->setAutoFillBackground(true);
        }
        if (m_settings.useBoldText) {
            QFont f = w->font();
            f.setWeight(QFont::Bold);
            w->setFont(f);
        }
    } else {
        // An empty palette makes the control inherit again, so later palette changes of its parent
        // or the application still reach it.
        w->setPalette(m_hadOwnPalette ? m_savedPalette : QPalette());
        w->setAutoFillBackground(m_savedAutoFill);
        if (m_settings.useBoldText) {
            QFont f = w->font();
            // Only the weight is put back, on the current font, so a size changed while the
            // control was selected is kept.
            f.setWeight(static_cast<QFont::Weight>(m_savedWeight));
            if (m_hadOwnFont)
                w->setFont(f);
            else
                w->setFont(QFont());
        }
    }
}

void FocusHighlightClass::drawBox(bool on)
{
    if (!on) {
        if (m_box)
            m_box->hide();
        if (m_indicator)
            m_indicator->hide();
        return;
    }
    QWidget *w = m_field;
    if (!w || !w->parentWidget())
        return;
    QWidget *parent = w->parentWidget();
    const QRect r = w->geometry();
    if (m_settings.displayBox) {
        // The box is a sibling of the control, because the control's geometry is in its parent's
        // coordinates. A control with another parent needs a new box.
        if (!m_box || m_box->parentWidget() != parent) {
            delete m_box;
            m_box = new QFrame(parent);
            m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        const int b = m_settings.boxSize;
        const bool req = isRequired(w);
        const QColor border = fromBgr(req ? m_settings.boxBorderColorRequired : m_settings.boxBorderColor);
        const QColor fill = fromBgr(req ? m_settings.boxFillColorRequired : m_settings.boxFillColor);
        m_box->setStyleSheet(u"border: 1px solid %1; background: %2;"_s.arg(
            border.isValid() ? border.name() : u"transparent"_s, fill.isValid() ? fill.name() : u"transparent"_s));
        // With size 1, a control at (10, 20) of 100 by 24 gets a box at (9, 19) of 102 by 26.
        // Stacked under the control, it shows only as a rim.
        m_box->setGeometry(r.adjusted(-b, -b, b, b));
        m_box->show();
        m_box->stackUnder(w);
    }
    if (m_settings.displayIndicator) {
        if (!m_indicator || m_indicator->parentWidget() != parent) {
            delete m_indicator;
            m_indicator = new QLabel(parent);
            m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_indicator->setText(m_settings.indicatorCharacter);
        const QColor colour = fromBgr(m_settings.indicatorColor);
        if (colour.isValid())
            m_indicator->setStyleSheet(u"color: %1;"_s.arg(colour.name()));
        m_indicator->adjustSize();
        // The offset is counted from the control's left edge: with 8, a control at x 50 has its
        // indicator at 42.
        m_indicator->move(r.x() - m_settings.indicatorOffset, r.y());
        m_indicator->show();
        m_indicator->raise();
    }
}

bool FocusHighlightClass::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::Resize || t == QEvent::Move || t == QEvent::WindowStateChange) {
        if (m_field && (watched == m_window || watched == m_field)) {
            // Drawing again reads the control's present geometry. The event itself is passed on,
            // not consumed.
            drawBox(false);
            drawBox(true);
        }
    }
    return QObject::eventFilter(watched, event);
}
