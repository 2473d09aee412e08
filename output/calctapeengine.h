#pragma once

#include <QList>
#include <QString>

#include "platform/decimal.h"

// The tape calculator without its window. Numbers travel as plain decimal
// texts ("-12.5"); + - * / and percent, the reciprocal, the change of sign
// and the memory are worked in exact decimal arithmetic. Every step is
// written to the tape. A key may "press" another one: that key runs as a
// step of its own after the current one has finished, before press() returns.
class CalcTapeEngine
{
public:
    enum class Key {
        Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
        Point, Add, Subtract, Multiply, Divide, Equals, Percent, Reciprocal, ChangeSign,
        Backspace, ClearEntry, Clear,
        MemoryClear, MemoryRecall, MemoryStore, MemoryAdd, MemorySubtract,
        ToggleTape, ClearTape, Ok, Cancel,
    };

    struct TapeLine
    {
        QString operation;   // up to 5 characters
        QString value;
        friend bool operator==(const TapeLine &, const TapeLine &) = default;
    };

    // Typing and showing stop at this many characters (digits, sign, point).
    static constexpr int DisplayWidth = 16;

    // The value handed in, with its grouping and blanks removed; blank, "E"
    // or anything else that is no number starts the display at "0".
    explicit CalcTapeEngine(const QString &value = QString(), bool tapeShown = false);

    void press(Key key);
    // Presses keys written as their captions, separated by blanks:
    // "2 + 3 =", "1/x", "+/-", "BS", "CE", "C", "MC", "MR", "MS", "M+", "M-",
    // "OK", "Cancel". False at the first word it does not know.
    bool pressAll(const QString &keys);
    static bool keyOf(const QString &caption, Key *key);

    // Ctrl+V: takes the text when it is a number that the display can show.
    // False (and nothing changes) otherwise.
    bool paste(const QString &text);
    // Ctrl+C: the display as it stands.
    QString copyText() const { return m_display.trimmed(); }

    const QString &display() const { return m_display; }
    bool memoryShown() const { return !m_memory.isZero(); }
    QString memoryText() const { return m_memory.toText(); }
    const QList<TapeLine> &tape() const { return m_tape; }
    bool tapeShown() const { return m_tapeShown; }
    const QString &pendingOperator() const { return m_operator; }
    bool isNewEntry() const { return m_newEntry; }

    // Set when the last key could not act (backspace with nothing typed,
    // a division by zero).
    bool beeped() const { return m_beeped; }
    bool isClosed() const { return m_closed; }
    bool accepted() const { return m_accepted; }
    // After OK the display's number, else the number handed in.
    double result() const;
    double initialValue() const;

    // A text handed in or pasted, cleaned of blanks and grouping ("1 500,50"
    // and "1,500.50" give "1500.50"); empty when it is no number.
    static QString cleanNumber(const QString &text);

private:
    void run(Key key);
    void type(QChar c);
    void backspace();
    void changeSign();
    void show(const QString &text);
    void evaluate();
    void setOperator(const QString &op);
    void equals();
    void percent();
    void reciprocal();
    void afterFunction();
    void clear(bool entryOnly);
    void addTapeLine(const QString &operation, const QString &value);
    void setDisplay(const std::optional<Decimal> &value);
    void overflow();
    void later(Key key) { m_queue.append(key); }

    QString m_initial;
    QString m_display = QStringLiteral("0");
    QString m_operator = QStringLiteral("=");
    QString m_firstOperand = QStringLiteral("0");
    QString m_lastResult;
    bool m_newEntry = true;
    Decimal m_memory;
    QString m_lastTapeOperation;
    QList<TapeLine> m_tape;
    bool m_tapeShown = false;
    bool m_beeped = false;
    bool m_closed = false;
    bool m_accepted = false;
    QList<Key> m_queue;
};
