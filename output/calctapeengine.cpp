/*
 * Works a chain calculation key by key, strictly from left to right, and logs its steps as tape
 * lines. A key enters through press(), run() picks its handler, and the operator keys go through
 * evaluate(), which joins the first operand, the pending operator and the display into a new
 * display. The operator "=" stands for nothing pending. A handler that needs another key queues
 * it, and press() runs the queue before it returns, so the follow-up finds the current step
 * complete.
 */
#include "calctapeengine.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

using Key = CalcTapeEngine::Key;

Decimal valueOf(const QString &text)
{
    return Decimal::fromText(text).value_or(Decimal());
}

bool isZeroText(const QString &text)
{
    return valueOf(text).isZero();
}

const Decimal Hundred = Decimal::fromInt(100);

// The length of a number's integer part with its sign.
qsizetype integerWidth(const QString &text)
{
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? text.size() : point;
}

// Zeros left at the end of a cut fraction carry nothing: "1.50000" shows 1.5.
QString withoutTrailingZeros(QString text)
{
    // Without this test the zeros of a whole number would go too, and 1500 would become 15.
    if (!text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A cut can leave nothing but zeros: "-0.0000" shrinks to "-0" and is shown as plain 0.
    if (text == u"-0"_s || text.isEmpty())
        text = u"0"_s;
    return text;
}

const QHash<QString, Key> &captions()
{
    static const QHash<QString, Key> map = {
        {u"0"_s, Key::Digit0}, {u"1"_s, Key::Digit1}, {u"2"_s, Key::Digit2}, {u"3"_s, Key::Digit3},
        {u"4"_s, Key::Digit4}, {u"5"_s, Key::Digit5}, {u"6"_s, Key::Digit6}, {u"7"_s, Key::Digit7},
        {u"8"_s, Key::Digit8}, {u"9"_s, Key::Digit9}, {u"."_s, Key::Point}, {u"+"_s, Key::Add},
        {u"-"_s, Key::Subtract}, {u"*"_s, Key::Multiply}, {u"/"_s, Key::Divide}, {u"="_s, Key::Equals},
        {u"%"_s, Key::Percent}, {u"1/x"_s, Key::Reciprocal}, {u"+/-"_s, Key::ChangeSign},
        {u"BS"_s, Key::Backspace}, {u"CE"_s, Key::ClearEntry}, {u"C"_s, Key::Clear},
        {u"MC"_s, Key::MemoryClear}, {u"MR"_s, Key::MemoryRecall}, {u"MS"_s, Key::MemoryStore},
        {u"M+"_s, Key::MemoryAdd}, {u"M-"_s, Key::MemorySubtract}, {u"TAPE"_s, Key::ToggleTape},
        {u"CLEARTAPE"_s, Key::ClearTape}, {u"OK"_s, Key::Ok}, {u"Cancel"_s, Key::Cancel},
    };
    return map;
}

} // namespace

QString CalcTapeEngine::cleanNumber(const QString &text)
{
    QString t;
    for (const QChar c : text)
        if (!c.isSpace() && c != u'\'' && c != QChar(0x00A0) && c != QChar(0x202F))
            t.append(c);
    // With a point present, commas are grouping. Without one, a single comma is the decimal sign,
    // so "1,500" reads as 1.500, while "1,500,000" has two and reads as 1500000.
    if (t.contains(u'.'))
        t.remove(u',');
    else if (t.count(u',') == 1)
        t.replace(u',', u'.');
    else
        t.remove(u',');
    return Decimal::fromText(t) ? t : QString();
}

CalcTapeEngine::CalcTapeEngine(const QString &value, bool tapeShown) : m_tapeShown(tapeShown)
{
    m_initial = cleanNumber(value);
    if (m_initial.isEmpty())
        m_initial = u"0"_s;
    // m_initial keeps all its digits, since initialValue() and a cancelled result() read it; only
    // the display copy is cut.
    m_display = m_initial.left(26);
    // A value too wide for the display starts it the way a result would be
    // shown: a long fraction cut, an integer part that cannot be shown as 0.
    if (m_display.size() > DisplayWidth)
        m_display = integerWidth(m_display) > DisplayWidth ? u"0"_s : withoutTrailingZeros(m_display.left(DisplayWidth));
}

double CalcTapeEngine::result() const
{
    return m_accepted ? valueOf(m_display.trimmed()).toDouble() : initialValue();
}

double CalcTapeEngine::initialValue() const
{
    return valueOf(m_initial).toDouble();
}

bool CalcTapeEngine::keyOf(const QString &caption, Key *key)
{
    const auto it = captions().constFind(caption);
    if (it == captions().constEnd())
        return false;
    *key = it.value();
    return true;
}

// Each digit is a word of its own: "12" is unknown, "1 2" types twelve. Keys before an unknown
// word stay pressed.
bool CalcTapeEngine::pressAll(const QString &keys)
{
    for (const QString &word : keys.split(u' ', Qt::SkipEmptyParts)) {
        Key key;
        if (!keyOf(word, &key))
            return false;
        press(key);
    }
    return true;
}

void CalcTapeEngine::press(Key key)
{
    if (m_closed)
        return;
    m_beeped = false;
    m_queue.clear();
    run(key);
    // Keys pressed by a key run after it, each as a step of its own.
    for (int guard = 0; !m_queue.isEmpty() && guard < 16; ++guard)
        run(m_queue.takeFirst());
    m_queue.clear();
}

void CalcTapeEngine::run(Key key)
{
    // OK and Cancel close the engine while an overflow in their evaluate() may have queued a
    // ClearEntry; that key is dropped here.
    if (m_closed)
        return;
    switch (key) {
    case Key::Digit0: case Key::Digit1: case Key::Digit2: case Key::Digit3: case Key::Digit4:
    case Key::Digit5: case Key::Digit6: case Key::Digit7: case Key::Digit8: case Key::Digit9:
        // Relies on Digit0 to Digit9 standing in order in the enum.
        type(QChar(u'0' + (int(key) - int(Key::Digit0))));
        return;   // the number goes on being typed
    case Key::Point:
        type(u'.');
        return;
    case Key::Backspace:
        backspace();
        return;
    case Key::ChangeSign:
        changeSign();
        return;
    case Key::Add: setOperator(u"+"_s); break;
    case Key::Subtract: setOperator(u"-"_s); break;
    case Key::Multiply: setOperator(u"*"_s); break;
    case Key::Divide: setOperator(u"/"_s); break;
    case Key::Equals: equals(); break;
    case Key::Percent: percent(); break;
    case Key::Reciprocal: reciprocal(); break;
    case Key::ClearEntry: clear(true); break;
    case Key::Clear: clear(false); break;
    case Key::MemoryClear: m_memory = Decimal(); break;
    case Key::MemoryRecall: show(m_memory.toText()); break;
    case Key::MemoryStore: m_memory = valueOf(m_display); break;
    case Key::MemoryAdd:
    case Key::MemorySubtract: {
        const Decimal d = valueOf(m_display);
        const auto sum = key == Key::MemoryAdd ? m_memory.plus(d) : m_memory.minus(d);
        if (sum)
            m_memory = *sum;
        else
            m_beeped = true;   // beyond what the memory holds: it stays
        break;
    }
    case Key::ToggleTape: m_tapeShown = !m_tapeShown; break;
    case Key::ClearTape:
        m_tape.clear();
        m_lastTapeOperation.clear();
        break;
    case Key::Ok:
        // Finishes what is pending, so 2 + 3 OK answers 5.
        evaluate();
        m_accepted = true;
        m_closed = true;
        break;
    case Key::Cancel:
        // Cancel works the pending step and writes the tape as well; m_accepted alone makes
        // result() fall back to the initial value.
        evaluate();
        m_accepted = false;
        m_closed = true;
        break;
    }
    // The next digit starts a new number. The keys that returned above leave the flag alone, so
    // typing goes on after them.
    m_newEntry = true;
}

void CalcTapeEngine::type(QChar c)
{
    const bool point = c == u'.';
    if (point && m_display.contains(u'.') && !m_newEntry)
        return;
    if (m_newEntry) {
        m_display = point ? u"0."_s : QString(c);
        m_newEntry = false;
    } else if (m_display.size() < DisplayWidth) {
        if (m_display == u"0"_s)
            m_display = QString(c);
        else
            m_display.append(c);
    }
}

void CalcTapeEngine::backspace()
{
    if (m_newEntry) {
        m_beeped = true;
        return;
    }
    if (m_display.size() < 2 || (m_display.size() == 2 && m_display.startsWith(u'-')))
        m_display = u"0"_s;
    else
        m_display.chop(1);
}

void CalcTapeEngine::changeSign()
{
    // The text keeps its typed form ("12." stays "-12."), so typing goes on.
    QString t = m_display.trimmed();
    if (t.startsWith(u'-'))
        t.remove(0, 1);
    else if (!isZeroText(t))
        t.prepend(u'-');
    // A sign added to 16 digits makes 17 characters, which show() treats as an overflow.
    show(t);
}

void CalcTapeEngine::show(const QString &text)
{
    const QString t = text.trimmed().left(26);
    if (t.size() <= DisplayWidth) {
        m_display = t;
        return;
    }
    // A fraction too long for the display is cut; an integer part too long
    // cannot be shown at all: cutting it would show a number ten or more
    // times too small, so the calculation is cleared as an overflow.
    if (integerWidth(t) > DisplayWidth) {
        overflow();
        return;
    }
    m_display = withoutTrailingZeros(t.left(DisplayWidth));
}

// Stores the full text, which may be wider than the display; the callers pass it through show()
// before their step ends.
void CalcTapeEngine::setDisplay(const std::optional<Decimal> &value)
{
    if (value)
        m_display = value->toText();
    else
        overflow();   // beyond the digits the arithmetic holds
}

// The display must be 0 when the queued ClearEntry runs: that makes it drop the pending operator
// and operand too, not just the entry.
void CalcTapeEngine::overflow()
{
    m_display = u"0"_s;
    later(Key::ClearEntry);
}

void CalcTapeEngine::evaluate()
{
    // Logged first, because the result overwrites the second operand in the display.
    addTapeLine(m_operator, m_display);
    const Decimal a = valueOf(m_firstOperand);
    const Decimal b = valueOf(m_display);
    if (m_operator == u"+"_s) {
        setDisplay(a.plus(b));
    } else if (m_operator == u"-"_s) {
        setDisplay(a.minus(b));
    } else if (m_operator == u"*"_s) {
        setDisplay(a.times(b));
    } else if (m_operator == u"/"_s) {
        if (b.isZero()) {
            m_display = u"0"_s;
            m_beeped = true;
        } else {
            setDisplay(a.dividedBy(b));
        }
    }
    show(m_display);
    m_operator = u"="_s;
    m_firstOperand = u"0"_s;
    m_lastResult = m_display;
}

void CalcTapeEngine::setOperator(const QString &op)
{
    evaluate();
    m_operator = op;
    m_firstOperand = m_display;
}

// With an operator pending, the first evaluate() works it and logs the operand, and the second
// logs the total. For 2 + 3 = the tape gets 2, + 3, a dashed line, = 5 and a blank line; the blank
// one lets the next calculation start afresh.
void CalcTapeEngine::equals()
{
    if (m_operator != u"="_s)
        evaluate();
    evaluate();
    addTapeLine(QString(), QString());
}

// After + or - the entry becomes a share of the last result: 200 + 10 % turns 10 into 20 and gives
// 220. After * or / it becomes a fraction: 200 * 5 % turns 5 into 0.05 and gives 10.
void CalcTapeEngine::percent()
{
    const QString prefix = m_operator != u"="_s ? m_operator + u' ' : QString();
    addTapeLine(prefix + u" %"_s, m_display);
    const Decimal b = valueOf(m_display);
    if (m_operator == u"*"_s || m_operator == u"/"_s) {
        // As office calculators: a * b % is a * b / 100, a / b % is a / (b / 100).
        setDisplay(b.dividedBy(Hundred));
    } else if (m_display.trimmed() == u"100"_s) {
        // 100 % is the last result itself, so no product is needed that could overflow.
        m_display = m_lastResult.trimmed().isEmpty() ? u"0"_s : m_lastResult;
    } else {
        const auto part = valueOf(m_lastResult).times(b);
        setDisplay(part ? part->dividedBy(Hundred) : std::nullopt);
    }
    afterFunction();
}

void CalcTapeEngine::reciprocal()
{
    const QString prefix = m_operator != u"="_s ? m_operator + u' ' : QString();
    addTapeLine(prefix + u"Rec"_s, m_display);
    const Decimal d = valueOf(m_display);
    if (d.isZero())
        m_display = u"0"_s;
    else
        setDisplay(Decimal::fromInt(1).dividedBy(d));
    afterFunction();
}

// The function has only replaced the entry; evaluate() now works the pending operator with it, and
// the queued Equals writes the total.
void CalcTapeEngine::afterFunction()
{
    show(m_display);
    if (!m_queue.isEmpty())
        return;   // an overflow: the calculation is cleared instead
    evaluate();
    m_operator = u"="_s;
    later(Key::Equals);
}

// CE on a nonzero entry keeps the pending step and works it with 0, so 5 + 3 CE shows 5. C, or CE
// on a zero, drops the operator and the last result as well. The memory stays.
void CalcTapeEngine::clear(bool entryOnly)
{
    if (!entryOnly || isZeroText(m_display)) {
        m_operator = u"="_s;
        m_firstOperand = u"0"_s;
        m_lastResult = u"0"_s;
    }
    m_display = u"0"_s;
    evaluate();
    later(Key::Equals);
}

void CalcTapeEngine::addTapeLine(const QString &operation, const QString &value)
{
    if (operation == u"="_s && !m_lastTapeOperation.trimmed().isEmpty())
        m_tape.append({QString(), QString(26, u'-')});
    // The number that opens a calculation carries no operation on the tape; the longer percent and
    // reciprocal marks are written even there.
    const bool written = !m_lastTapeOperation.trimmed().isEmpty() || operation.size() > 1;
    m_tape.append({written ? operation.left(5) : QString(), value.trimmed()});
    m_lastTapeOperation = operation.left(3);
}

bool CalcTapeEngine::paste(const QString &text)
{
    if (m_closed)
        return false;
    const QString t = cleanNumber(text);
    if (t.isEmpty())
        return false;
    // An integer part wider than the display would be cut to a number ten
    // or more times too small: such a text is not taken.
    if (integerWidth(t) > DisplayWidth)
        return false;
    // The text is short enough by now, so show() cannot queue an overflow that would wait for a
    // press() to run it.
    show(t.left(DisplayWidth));
    m_newEntry = false;
    return true;
}
