/*
 * Runs a calculator whose three fields, packs, pieces and total, stay linked through the pack
 * size. press() turns key names into actions, and these change the active field through store(),
 * which recomputes the others. A pending operation is held as operator and accumulator until the
 * next operator, an equals or OK. The flags in m_newEntry tell whether the next digit starts a new
 * number or extends the old one. After OK or Cancel the engine is closed and ignores further keys.
 */
#include "output/calcbigengine.h"

#include <cmath>

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

CalcBigEngine::CalcBigEngine(const QString &initialValue, int packSize, bool startOnPacks)
    : m_packSize(std::max(0, packSize))
{
    m_initial = valueOf(initialValue.trimmed());
    m_result = m_initial;
    m_fields[0] = m_fields[1] = m_fields[2] = u"0"_s;
    if (m_packSize > 0 && startOnPacks) {
        m_active = Packs;
        // The pieces are set before store() is called, because storing packs computes the total
        // from both: 25 with packs of 10 gives pieces 5, packs 2 and total 25.
        m_fields[Pieces - 1] = numberText(std::floor(std::fmod(m_initial, m_packSize)));
        store(numberText(std::floor(m_initial / m_packSize)));
    } else {
        m_active = Total;
        store(numberText(m_initial));
    }
}

// Accepts half-typed text: "5." reads as 5, and a lone minus or an empty field as 0. What is no
// finite number also reads as 0, so the arithmetic starts from finite values.
double CalcBigEngine::valueOf(const QString &text)
{
    QString t = text.trimmed();
    if (t.endsWith(u'.'))
        t.chop(1);
    if (t.isEmpty() || t == u"-")
        return 0.0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString CalcBigEngine::numberText(double value)
{
    if (!std::isfinite(value))
        return u"0"_s;
    // Ten places after the point hide the binary rounding of decimal
    // fractions (0.1 + 0.2 is 0.3); fewer for large values, so a field stays short.
    const double magnitude = std::fabs(value);
    // Whole digits and decimals together stay within 15 where possible: 123456.789 has 6 whole
    // digits, so 9 places. Values below 1 are handled apart because log10(0) is not finite.
    const int whole = magnitude < 1.0 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    const int places = std::clamp(15 - whole, 0, 10);
    QString t = QString::number(value, 'f', places);
    // Zeros are stripped only after a point, otherwise 100 would shrink to 1.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // A tiny negative value rounds to "-0.0000000000" and arrives here as "-0".
    if (t == u"-0")
        t = u"0"_s;
    return t;
}

// The active field keeps the text as given, so "5." survives while typing. Packs and pieces only
// feed the total and are not evened out: 2 packs and 15 pieces of 10 give 35. A total is split
// instead: 35 becomes 3 and 5, and -25 becomes -2 and -5, which still add up.
void CalcBigEngine::store(const QString &text)
{
    const int pack = m_packSize;
    switch (m_active) {
    case Packs:
    case Pieces: {
        m_fields[m_active - 1] = text.trimmed();
        const double total = valueOf(m_fields[Packs - 1]) * pack + valueOf(m_fields[Pieces - 1]);
        m_fields[Total - 1] = numberText(total);
        break;
    }
    default: {
        m_fields[Total - 1] = text.trimmed();
        if (pack > 0) {
            const double total = valueOf(m_fields[Total - 1]);
            m_fields[Packs - 1] = numberText(std::trunc(total / pack));
            m_fields[Pieces - 1] = numberText(std::trunc(std::fmod(total, pack)));
        }
        break;
    }
    }
}

void CalcBigEngine::type(QChar c)
{
    QString &f = m_fields[m_active - 1];
    bool &fresh = m_newEntry[m_active - 1];
    // A second point is ignored, but on a fresh field the old point doesn't count, as the old text
    // is about to be replaced.
    if (c == u'.' && !fresh && f.contains(u'.'))
        return;
    QString next;
    if (fresh) {
        next = c == u'.' ? u"0."_s : QString(c);
        fresh = false;
    } else {
        if (f.trimmed().size() >= MaxTyped)
            return;
        // A lone zero is replaced, so no leading zeros build up.
        if (f == u"0")
            next = c == u'.' ? u"0."_s : QString(c);
        else
            next = f + c;
    }
    store(next);
}

// The accumulator is the left operand and the active field the right one. Division by zero gives
// 0. With no arithmetic operator pending, the field is stored again unchanged, which still
// refreshes the linked fields.
void CalcBigEngine::evaluate()
{
    const double a = valueOf(m_accumulator);
    const double b = valueOf(m_fields[m_active - 1]);
    double v = b;
    if (m_operator == u"+")
        v = a + b;
    else if (m_operator == u"-")
        v = a - b;
    else if (m_operator == u"*")
        v = a * b;
    else if (m_operator == u"/")
        v = b == 0.0 ? 0.0 : a / b;
    if (m_operator == u"+" || m_operator == u"-" || m_operator == u"*" || m_operator == u"/")
        store(numberText(v));
    else
        store(m_fields[m_active - 1]);
    m_operator = u"="_s;
    m_accumulator = u"0"_s;
}

void CalcBigEngine::setOperator(const QString &op)
{
    // A pending operation is finished first, so chains run from left to right without precedence:
    // 2 + 3 * 4 = gives 20.
    if (!m_operator.trimmed().isEmpty())
        evaluate();
    m_operator = op;
    m_accumulator = m_fields[m_active - 1];
    m_newEntry[m_active - 1] = true;
}

void CalcBigEngine::equals()
{
    // evaluate() leaves "=" as the operator, so pressing equals again doesn't repeat the
    // operation.
    if (m_operator != u"=")
        evaluate();
    m_newEntry[m_active - 1] = true;
}

void CalcBigEngine::choose(int which)
{
    if (which < Packs || which > Total)
        return;
    if (m_packSize <= 0 && which != Total)
        return;
    m_operator = u"="_s;
    m_accumulator.clear();
    // On the way to packs the total is stored once more as if typed, which carries surplus pieces
    // over: 2 packs and 15 pieces of 10 become 3 and 5.
    if (which == Packs && m_packSize > 0) {
        const int keep = m_active;
        m_active = Total;
        store(m_fields[Total - 1]);
        m_active = keep;
    }
    m_active = which;
    evaluate();
    m_newEntry[0] = m_newEntry[1] = m_newEntry[2] = true;
}

void CalcBigEngine::backspace()
{
    // A finished result can't be shortened digit by digit; the key only sets the beep flag.
    if (m_newEntry[m_active - 1]) {
        m_beeped = true;
        return;
    }
    const QString f = m_fields[m_active - 1].trimmed();
    // Deleting the only digit gives "0", also for "-7", so no bare minus remains.
    if (f.size() <= 1 || (f.size() == 2 && f.startsWith(u'-')))
        store(u"0"_s);
    else
        store(f.left(f.size() - 1));
}

bool CalcBigEngine::press(const QString &key)
{
    if (m_closed)
        return false;
    m_beeped = false;
    if (key.size() == 1 && key.at(0).isDigit()) {
        type(key.at(0));
        return true;
    }
    if (key == u"00") {
        type(u'0');
        type(u'0');
        return true;
    }
    if (key == u"." || key == u",") {
        type(u'.');
        return true;
    }
    if (key == u"+" || key == u"-" || key == u"/") {
        setOperator(key);
        return true;
    }
    if (key == u"x" || key == u"X" || key == u"*") {
        setOperator(u"*"_s);
        return true;
    }
    if (key == u"=") {
        equals();
        return true;
    }
    if (key == u"OK") {
        // Finishes a pending operation before the result is read. The result comes from the total,
        // whichever field is active.
        equals();
        m_result = valueOf(m_fields[Total - 1]);
        m_accepted = true;
        m_closed = true;
        return true;
    }
    if (key == u"Cancel") {
        m_result = m_initial;
        m_closed = true;
        return true;
    }
    if (key == u"C") {
        // With "=" set first, equals() below evaluates nothing and only marks the field for a new
        // entry. Just the active field is cleared: clearing 2 packs of 10 with 5 pieces leaves a
        // total of 5.
        m_operator = u"="_s;
        m_accumulator = u"0"_s;
        store(u"0"_s);
        equals();
        return true;
    }
    if (key == u"BS") {
        backspace();
        return true;
    }
    if (key == u"+1" || key == u"-1" || key == u"+/-") {
        // Changes the active field at once and leaves a pending operator waiting, so the new value
        // becomes its right operand.
        const double v = valueOf(m_fields[m_active - 1]);
        store(numberText(key == u"+1" ? v + 1 : key == u"-1" ? v - 1 : -v));
        return true;
    }
    if (key == u"Q" || key == u"A" || key == u"Z") {
        choose(key == u"Q" ? Packs : key == u"A" ? Pieces : Total);
        return true;
    }
    return false;
}

void CalcBigEngine::pressAll(const QString &keys)
{
    // Each token is one key, so a number is given digit by digit: "1 2 + 3 =" gives 15, while "12"
    // is not a known key.
    const QStringList list = keys.split(u' ', Qt::SkipEmptyParts);
    for (const QString &k : list)
        press(k);
}
