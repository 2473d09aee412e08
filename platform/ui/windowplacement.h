#pragma once

#include <optional>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Every window that keeps its place remembers where it was and how large,
// per procedure name, in the settings group of that name: Maximize and
// Minimize ("Yes"/"No"), XPos, YPos, Width and Height. Positions and sizes
// are stored in dialog units of the program-wide scale font (a quarter of
// its average character width, an eighth of its height), so a place saved
// at one scale is right at another. A maximised or iconised window stores
// no place. On restore a place that does not fit the screen (or, for a
// window inside the frame, the frame's client area) is pulled back, and an
// axis that cannot be kept is centred.
//
// For a window inside the frame pass its QMdiSubWindow.
class WindowPlacement final
{
public:
    // Procedure names with this prefix are saved and restored exactly as
    // they are (also when maximised or off-screen).
    static constexpr char PlainPrefix[] = "NoINI_";

    static void UpdateWindow(const QString &procedure, QWidget *window);
    // Returns false when nothing was stored for the procedure.
    static bool FetchWindow(const QString &procedure, QWidget *window);

    // Pixels per dialog unit at a scale.
    static double unitX(int scale);
    static double unitY(int scale);

    // The fitting rule on its own, in pixels. `limits` is the usable area;
    // `present` the window's present outer rectangle; `decoration` what the
    // outer size adds to the inner one; the stored values are pixels
    // already (absent ones stay nullopt).
    struct FitInput {
        QRect limits;
        QRect present;
        QSize decoration;
        std::optional<int> x, y, width, height;
    };
    struct FitResult {
        bool applyX = false, applyY = false, applyWidth = false, applyHeight = false;
        bool outOfPlace = false;
    };
    static FitResult fit(const FitInput &in);

    // The usable area for a window: the frame's client area for a window
    // inside it, else the available area of its screen.
    static QRect limitsFor(const QWidget *window);
};
