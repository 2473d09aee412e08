#pragma once

#include <QHash>

#include "output/calctapeengine.h"
#include "platform/ui/windowprocedure.h"

class QLabel;
class QPushButton;
class QTableWidget;

// The tape calculator "CalcTape": a keypad, a memory, percent and the
// reciprocal, and a tape of every step that can be shown, cleared and
// printed. It answers its caller with a double: after OK the display's
// number (response 1), otherwise the value handed in (response 2).
//
// Text parameter: the value to start with.
class CalcTape final : public WindowProcedure
{
    Q_OBJECT

public:
    using Key = CalcTapeEngine::Key;

    explicit CalcTape(const ProcedureCall &call, QWidget *parent = nullptr);
    ~CalcTape() override;

    const CalcTapeEngine &engine() const { return m_engine; }
    void press(Key key);
    QPushButton *button(Key key) const { return m_buttons.value(int(key)); }
    QPushButton *clearTapeButton() const { return m_clearTape; }
    QPushButton *printTapeButton() const { return m_printTape; }
    QLabel *displayLabel() const { return m_display; }
    QLabel *memoryLabel() const { return m_memory; }
    QTableWidget *tapeList() const { return m_tape; }

    // Prints the tape on the program's default printer, without dialog.
    void printTape();

    // Window widths in dialog units, with and without the tape.
    static constexpr int WideWidth = 258;
    static constexpr int NarrowWidth = 136;
    static constexpr int Height = 162;

protected:
    bool setUp() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A control placed in dialog units, its face sized against the 9-point
    // face of the design.
    struct Placed
    {
        QWidget *widget;
        QRect units;
        double points;
        bool bold;
    };

    QRect dlu(const QRect &units) const;
    QPushButton *addButton(int x, int y, const QString &caption, const QString &icon, const QString &tip);
    void place(QWidget *w, const QRect &units, double points, bool bold);
    // Sizes and places every control from the window's font: at opening and
    // again once the program's scale has been applied.
    void layoutControls();
    static void fitFace(QWidget *w);
    void refresh();
    void applyWidth();
    void copy();
    void paste();

    CalcTapeEngine m_engine;
    bool m_answered = false;
    double m_dluX = 1.0;
    double m_dluY = 1.0;
    QLabel *m_display = nullptr;
    QLabel *m_memory = nullptr;
    QTableWidget *m_tape = nullptr;
    QPushButton *m_clearTape = nullptr;
    QPushButton *m_printTape = nullptr;
    QHash<int, QPushButton *> m_buttons;
    QList<Placed> m_placed;
};
