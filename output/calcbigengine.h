#pragma once

#include <QString>

// The big-button calculator without its window: three fields (packs, pieces
// and the total) of which one is active, a pending operator and the left
// operand, evaluated from left to right as the keys come. In goods mode a
// quantity is counted in packs of a given size and pieces; without a pack
// size only the total is used. Values are always written in plain decimal
// form, never with an exponent.
//
// Keys (press): "0".."9", "00", ".", "+", "-", "x" (or "*"), "/", "=",
// "C" (clear), "BS" (backspace), "+1", "-1", "+/-", "OK", "Cancel", and
// "Q", "A", "Z" to make the packs, pieces or total field active.
class CalcBigEngine
{
public:
    enum Field { Packs = 1, Pieces = 2, Total = 3 };
    static constexpr int MaxTyped = 20;

    // The initial value as a text ("125.50"); a pack size of 0 means no packs.
    explicit CalcBigEngine(const QString &initialValue = QString(), int packSize = 0, bool startOnPacks = false);

    // Presses one key; false for a key it does not know. Keys after OK or
    // Cancel are ignored.
    bool press(const QString &key);
    // Presses keys given one after another, separated by blanks.
    void pressAll(const QString &keys);

    const QString &field(int which) const { return m_fields[which - 1]; }
    int active() const { return m_active; }
    int packSize() const { return m_packSize; }
    const QString &pendingOperator() const { return m_operator; }
    bool isNewEntry(int which) const { return m_newEntry[which - 1]; }

    // The answer: after OK the total, else the initial value.
    double result() const { return m_result; }
    double initialValue() const { return m_initial; }
    bool isClosed() const { return m_closed; }
    bool accepted() const { return m_accepted; }
    // Set when a key could not act (backspace on a field about to be typed anew).
    bool beeped() const { return m_beeped; }

    // A number as the calculator writes it: plain decimal, no exponent, no
    // trailing zeros after the point.
    static QString numberText(double value);
    // The value of a field's text ("12.", "-", "" read as far as they go).
    static double valueOf(const QString &text);

private:
    void type(QChar c);
    void store(const QString &text);
    void evaluate();
    void setOperator(const QString &op);
    void equals();
    void choose(int which);
    void backspace();

    QString m_fields[3];
    bool m_newEntry[3] = {true, true, true};
    int m_active = Total;
    QString m_operator;
    QString m_accumulator;
    int m_packSize = 0;
    double m_initial = 0.0;
    double m_result = 0.0;
    bool m_closed = false;
    bool m_accepted = false;
    bool m_beeped = false;
};
