/*
 * Stores a window's place, size and state as settings under a procedure name and puts them back
 * later. Numbers are kept in units measured from the scaled program font, so a stored place
 * follows the font scale. UpdateWindow() writes them and FetchWindow() reads them. Windows with
 * the plain prefix take the numbers as they are; for the rest fit() decides on each axis whether
 * position and size can be used within the screen or MDI area, and a window left out of place is
 * centred.
 */
#include "windowplacement.h"

#include <cmath>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include "platform/settings.h"
#include "platform/textsizing.h"
#include "platform/ui/fontscaling.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QRect DefaultLimits(0, 0, 3840, 2160);

bool isPlain(const QString &procedure)
{
    return procedure.startsWith(QLatin1StringView(WindowPlacement::PlainPrefix));
}

bool isResizable(const QWidget *w)
{
    const QWidget *inner = w;
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(w); sub && sub->widget())
        inner = sub->widget();
    // A fixed size on either the MDI frame or the widget inside it is enough to make the window
    // not resizable. For other windows both pointers are the same.
    for (const QWidget *c : {w, inner}) {
        if (c->minimumSize() == c->maximumSize())
            return false;
        if (c->layout() && c->layout()->sizeConstraint() == QLayout::SetFixedSize)
            return false;
    }
    return true;
}

bool isMdiChild(const QWidget *w)
{
    auto *sub = qobject_cast<const QMdiSubWindow *>(w);
    return sub && sub->mdiArea();
}

// What the outer rectangle adds to the inner one. A top-level window not
// yet shown has no frame to measure: allow for a title bar that grows with
// the scale font.
QSize decorationOf(const QWidget *w)
{
    // An MDI sub-window draws its title bar and borders inside its own size, so nothing is added.
    if (isMdiChild(w))
        return {};
    const QSize outer = w->frameGeometry().size();
    const QSize inner = w->geometry().size();
    if (w->isVisible() && outer != inner)
        return outer - inner;
    // At a program scale of 10 this allows 25 pixels of height and no width.
    return QSize(0, 2 * AnyFontClass::programScale() + 5);
}

Setting<QString> value(const QString &procedure, const char *name)
{
    return Setting<QString>{QString::fromLatin1(name), QString(), procedure};
}

// Each value goes to the settings file at once: write only what changed.
void writeText(const Setting<QString> &s, const QString &text)
{
    if (!s.exists() || s.value() != text)
        s.setValue(text);
}

void writeNumber(const QString &procedure, const char *name, std::optional<int> number)
{
    const Setting<QString> s = value(procedure, name);
    // With no number the old entry is removed, so that a later FetchWindow() does not pick up an
    // outdated place.
    if (number)
        writeText(s, QString::number(*number));
    else if (s.exists())
        s.remove();
}

std::optional<int> readNumber(const QString &procedure, const char *name)
{
    const Setting<QString> s = value(procedure, name);
    if (!s.exists())
        return std::nullopt;
    bool ok = false;
    const int n = s.value().trimmed().toInt(&ok);
    // A missing entry and one that is not a whole number both give nothing, and the caller keeps
    // the window's present value.
    return ok ? std::optional<int>(n) : std::nullopt;
}

int toUnits(int pixels, double unit)
{
    // Rounding makes the way there and back inexact: at 4.0 pixels a unit, 101 pixels become 25
    // units and come back as 100.
    return static_cast<int>(std::lround(pixels / unit));
}

int toPixels(int units, double unit)
{
    return static_cast<int>(std::lround(units * unit));
}

} // namespace

double WindowPlacement::unitX(int scale)
{
    return TextSizing::unitX(AnyFontClass::scaledFont(scale));
}

double WindowPlacement::unitY(int scale)
{
    return TextSizing::unitY(AnyFontClass::scaledFont(scale));
}

QRect WindowPlacement::limitsFor(const QWidget *window)
{
    // Sub-windows are placed relative to the viewport, so their area starts at 0, 0 wherever the
    // frame stands on the screen.
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(window); sub && sub->mdiArea())
        return QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (area.right() > 0 && area.bottom() > 0)
            return area;
    }
    return DefaultLimits;
}

WindowPlacement::FitResult WindowPlacement::fit(const FitInput &in)
{
    FitResult r;
    const QRect &lim = in.limits;
    // Right and bottom as first positions past the area.
    const int L = lim.left(), T = lim.top(), R = lim.left() + lim.width(), B = lim.top() + lim.height();
    const int X = in.x.value_or(in.present.x());
    const int Y = in.y.value_or(in.present.y());
    const int Wo = in.present.width();
    const int Ho = in.present.height();
    // The stored width is the inner one, so the frame is added before comparing; the present
    // rectangle is already the outer one.
    const int W = in.width ? *in.width + in.decoration.width() : Wo;
    const int H = in.height ? *in.height + in.decoration.height() : Ho;
    // A few pixels of tolerance, as a frame's shadow may stand outside.
    const int W1 = W - 4;
    const int H1 = H - 4;

    // Tries position and size together, then the size alone, then the position with the present
    // size. In an area 0 to 1000 with a present size of 300: position 300 and size 600 fit, as 300
    // <= 400. Position 500 fails that test, so only the size applies. With size 1200 only position
    // 500 applies, as 500 <= 700.
    auto decide = [](int lo, int hi, int pos, int size1, int present, bool &applyPos, bool &applySize) {
        if (lo <= pos && pos <= hi - size1) {
            applyPos = applySize = true;
        } else if (size1 < hi - lo) {
            applySize = true;
        } else if (lo <= pos && pos <= hi - present) {
            applyPos = true;
        }
    };
    decide(L, R, X, W1, Wo, r.applyX, r.applyWidth);
    decide(T, B, Y, H1, Ho, r.applyY, r.applyHeight);

    const int finalX = r.applyX ? X : in.present.x();
    const int finalY = r.applyY ? Y : in.present.y();
    const int finalW = r.applyWidth ? W1 : Wo;
    const int finalH = r.applyHeight ? H1 : Ho;
    // A new size without its position also counts as out of place, since the present position was
    // not chosen for that size.
    r.outOfPlace = finalX < L || finalY < T || (r.applyWidth && !r.applyX) || (r.applyHeight && !r.applyY)
        || finalX + finalW > R || finalY + finalH > B;
    return r;
}

void WindowPlacement::UpdateWindow(const QString &procedure, QWidget *window)
{
    if (!window || procedure.trimmed().isEmpty())
        return;
    const bool maximized = window->isMaximized();
    const bool minimized = window->isMinimized();
    std::optional<int> x, y, w, h;
    // A minimised window, or a maximised one that is not plain, has no place worth keeping: the
    // four numbers stay empty and their entries are removed below.
    if (!minimized && (!maximized || isPlain(procedure))) {
        const int scale = AnyFontClass::programScale();
        const double ux = unitX(scale), uy = unitY(scale);
        // A maximised plain window stores the place it returns to.
        const QRect place = maximized ? window->normalGeometry() : QRect(window->pos(), window->size());
        x = toUnits(place.x(), ux);
        y = toUnits(place.y(), uy);
        // A window of fixed size stores its position only, so a later change of its built-in size
        // is not overridden.
        if (isResizable(window)) {
            w = toUnits(place.width(), ux);
            h = toUnits(place.height(), uy);
        }
    }
    writeText(value(procedure, "Maximize"), maximized ? u"Yes"_s : u"No"_s);
    writeText(value(procedure, "Minimize"), minimized ? u"Yes"_s : u"No"_s);
    writeNumber(procedure, "XPos", x);
    writeNumber(procedure, "YPos", y);
    writeNumber(procedure, "Width", w);
    writeNumber(procedure, "Height", h);
}

bool WindowPlacement::FetchWindow(const QString &procedure, QWidget *window)
{
    if (!window || procedure.trimmed().isEmpty())
        return false;
    const QString maximize = value(procedure, "Maximize").value();
    // UpdateWindow() writes Yes or No on each save, so any other value means that no place was
    // stored for this procedure.
    if (maximize != u"Yes"_s && maximize != u"No"_s)
        return false;
    const int scale = AnyFontClass::programScale();
    const double ux = unitX(scale), uy = unitY(scale);
    auto px = [](std::optional<int> units, double unit) -> std::optional<int> {
        if (!units)
            return std::nullopt;
        return toPixels(*units, unit);
    };
    FitInput in;
    in.x = px(readNumber(procedure, "XPos"), ux);
    in.y = px(readNumber(procedure, "YPos"), uy);
    const bool resizable = isResizable(window);
    if (resizable) {
        in.width = px(readNumber(procedure, "Width"), ux);
        in.height = px(readNumber(procedure, "Height"), uy);
    }

    const bool wasMaximized = window->isMaximized() || (window->windowState() & Qt::WindowMaximized);
    // Done before moving and resizing, so that the numbers apply to the normal window and not to a
    // maximised one.
    if (maximize == u"No"_s && wasMaximized)
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);

    if (isPlain(procedure)) {
        if (in.x || in.y)
            window->move(in.x.value_or(window->x()), in.y.value_or(window->y()));
        if (in.width || in.height)
            window->resize(in.width.value_or(window->width()), in.height.value_or(window->height()));
    } else {
        in.limits = limitsFor(window);
        in.decoration = decorationOf(window);
        in.present = QRect(window->pos(), window->size() + in.decoration);
        const FitResult r = fit(in);
        // fit() also approves values it took from the present rectangle, so an approval counts
        // only together with a stored number.
        const QPoint pos(r.applyX && in.x ? *in.x : window->x(), r.applyY && in.y ? *in.y : window->y());
        window->move(pos);
        if (resizable && ((r.applyWidth && in.width) || (r.applyHeight && in.height)))
            window->resize(r.applyWidth && in.width ? *in.width : window->width(),
                           r.applyHeight && in.height ? *in.height : window->height());
        if (r.outOfPlace && !window->isMaximized()) {
            // Measured after the resize, so the centring uses the size the window has now.
            const QSize outer = window->size() + in.decoration;
            QPoint centred(in.limits.left() + (in.limits.width() - outer.width()) / 2,
                           in.limits.top() + (in.limits.height() - outer.height()) / 2);
            // A window larger than the area would start before it: 1000 less 1200, halved, is
            // -100. Its left and top edges are held at the area's edge, which keeps the title bar
            // in reach.
            centred.setX(std::max(in.limits.left(), centred.x()));
            centred.setY(std::max(in.limits.top(), centred.y()));
            // An axis whose position was accepted keeps it; only the other one is centred.
            if (r.applyX)
                centred.setX(pos.x());
            if (r.applyY)
                centred.setY(pos.y());
            window->move(centred);
        }
    }
    // Maximising comes last, so the window already has its normal place and size to return to.
    if (maximize == u"Yes"_s && !wasMaximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    // A window closed iconised opens normally: a window the user cannot see
    // after starting its command would look like a failure to open.
    return true;
}
