/*
 * Turns the option text into ten digits and back. Positions out of range and non-digits give 0
 * rather than an error, so text() yields exactly ten digits.
 */
#include "core/setupoptions.h"

int SetupOptions::digit(const QString &sota, int position)
{
    if (position < 1 || position > sota.size())
        return 0;
    const QChar c = sota.at(position - 1);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

SetupOptions SetupOptions::read(const QString &sota)
{
    SetupOptions o;
    // A short text is filled up and a longer one cut: "12" gives 1, 2 and eight zeros.
    for (int p = 1; p <= Count; ++p)
        o.m_digits[size_t(p - 1)] = quint8(digit(sota, p));
    return o;
}

int SetupOptions::at(int position) const
{
    return position >= 1 && position <= Count ? m_digits[size_t(position - 1)] : 0;
}

void SetupOptions::set(int position, int value)
{
    if (position >= 1 && position <= Count)
        m_digits[size_t(position - 1)] = quint8(value >= 0 && value <= 9 ? value : 0);
}

QString SetupOptions::text() const
{
    QString t;
    t.reserve(Count);
    for (quint8 d : m_digits)
        t.append(QChar(u'0' + d));
    return t;
}
