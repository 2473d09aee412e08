#include "fieldtext.h"

#include "platform/tabledef.h"

namespace FieldText {

int capacity(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return field.size;
    case FieldType::CText:
    case FieldType::PText:
        return field.size > 0 ? field.size - 1 : 0;
    default:
        return 0;
    }
}

QString clip(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.first(n).toString();
}

QString cut(QStringView text, int n)
{
    if (n <= 0)
        return {};
    if (text.size() <= n)
        return text.toString();
    qsizetype end = n;
    if (text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
        --end;
    return text.first(end).toString();
}

QString pad(QStringView text, int n)
{
    QString result = cut(text, n);
    if (result.size() < n)
        result.append(QString(n - result.size(), u' '));
    return result;
}

QChar upper(QChar c)
{
    // The micro sign would become a Greek capital that the 1251 code page
    // cannot hold; the code page leaves it as it is.
    if (c == QChar(0x00B5))
        return c;
    return c.toUpper();
}

QString upper(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = upper(text[i]);
    return result;
}

QString fold(QStringView text)
{
    return upper(text);
}

QString searchMask(QStringView userText)
{
    const QString clipped = clip(userText);
    if (clipped.isEmpty())
        return {};
    return u'*' + upper(clipped) + u'*';
}

bool wildcardMatch(QStringView mask, QStringView text)
{
    // Greedy match with one back-track point: the last "*" seen. Linear in
    // practice, O(mask * text) at worst, and no pattern compiler involved, so
    // whatever the user types is only ever literal text and two wildcards.
    const QString m = fold(mask);
    const QString t = fold(text);
    qsizetype mi = 0;
    qsizetype ti = 0;
    qsizetype starMask = -1; // position after the last "*"
    qsizetype starText = 0;  // text position that "*" was last tried up to
    while (ti < t.size()) {
        if (mi < m.size() && m[mi] == u'*') {
            starMask = ++mi;
            starText = ti;
        } else if (mi < m.size() && (m[mi] == u'?' || m[mi] == t[ti])) {
            ++mi;
            ++ti;
        } else if (starMask >= 0) {
            mi = starMask;
            ti = ++starText;
        } else {
            return false;
        }
    }
    while (mi < m.size() && m[mi] == u'*')
        ++mi;
    return mi == m.size();
}

} // namespace FieldText
