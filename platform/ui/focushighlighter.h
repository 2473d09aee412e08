#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Makes the control that has the focus easy to find: while it is selected
// its background takes a highlight colour (another one for required fields),
// and optionally its text turns bold, a box is drawn round it and an
// indicator character stands to its left.
//
// Colours are given as 0x00BBGGRR (red in the low byte; 0xE0FFFF is pale
// yellow), -1 for none. Control kinds are the codes of the window layer:
// 1 static text, 2 string, 3 image, 4 region, 5 line, 6 box, 7 ellipse,
// 8 entry, 9 button, 10 prompt, 12 check box, 13 group, 14 list, 15 combo,
// 16 spin box, 17 multi-line text, 18 custom control, 19 menu, 20 menu item,
// 21 radio button, 22 menu bar, 24 application frame, 25 window,
// 35 progress bar, 37 sheet, 38 tab, 39 panel, 128 toolbar, 270 drop list.
// The codes 32, 33, 34 and 40 name no Qt kind here.
//
// The touch keyboard: on Linux the platform's input method shows its
// virtual keyboard (QInputMethod::show) when one is configured; the program
// switches it off for every window, as its windows are typed into.
class FocusHighlightClass final : public QObject
{
    Q_OBJECT

public:
    // The settings of Init, in its order.
    struct Settings {
        bool changeColor = true;
        qint32 backgroundColor = 0xE0FFFF;
        bool useBoldText = false;
        qint32 backgroundColorRequired = 0xE0E0FF;
        bool displayBox = false;
        qint32 boxFillColor = -1;
        qint32 boxBorderColor = 0;
        qint16 boxSize = 1;
        qint32 boxFillColorRequired = -1;
        qint32 boxBorderColorRequired = 0;
        bool displayIndicator = false;
        qint32 indicatorColor = 0x808080;
        QString indicatorCharacter = QStringLiteral("»");
        qint16 indicatorOffset = 8;
    };

    // The settings every window of the program uses.
    static Settings programSettings();
    // The kinds every window excludes on top of the defaults.
    static QList<int> programExcludedTypes();

    // Converts 0x00BBGGRR; -1 gives an invalid colour.
    static QColor fromBgr(qint32 value);
    // The kind code of a control.
    static int controlKind(const QWidget *control);

    // Marks a field as required (it takes the required colours).
    static void setRequired(QWidget *control, bool required);
    static bool isRequired(const QWidget *control);

    explicit FocusHighlightClass(QWidget *window);
    ~FocusHighlightClass() override;

    void Init(const Settings &settings);
    // The whole start of a window: Init with the program settings, the touch
    // keyboard off, the program's excluded kinds.
    void initForProgram();
    void AddExcludedType(int kind);
    // Unless `keep`, the process-wide touch flag takes `enable`; this
    // window follows the flag.
    void SetScreenKeyboard(bool enable, bool keep);
    bool screenKeyboardEnabled() const { return m_enableOsk; }

    bool IsEligible(const QWidget *control) const;
    bool NeedsKeyboard(const QWidget *control) const;
    void Select(QWidget *control);
    void Restore();

    QWidget *highlighted() const { return m_field.data(); }
    const QList<int> &excludedTypes() const { return m_excluded; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusChanged(QWidget *old, QWidget *now);
    void setColors(bool on);
    void drawBox(bool on);
    QWidget *controlOf(QWidget *focus) const;

    QPointer<QWidget> m_window;
    Settings m_settings;
    QList<int> m_excluded;
    bool m_enableOsk = false;

    QPointer<QWidget> m_field;
    QPalette m_savedPalette;
    bool m_savedAutoFill = false;
    bool m_hadOwnPalette = false;
    int m_savedWeight = 0;
    bool m_hadOwnFont = false;
    QPointer<QWidget> m_box;
    QPointer<QLabel> m_indicator;
};
