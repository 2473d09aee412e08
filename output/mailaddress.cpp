/*
 * Checks mail addresses, takes the bare address out of a mailbox text and builds the message
 * footer. CheckEMail refuses control characters, then upper-cases the text and compares it
 * character by character, because the letter test knows capitals alone. The message builder uses
 * the control character test, the extraction, the replacement and the footer.
 */
#include "output/mailaddress.h"

#include <QDateTime>

#include "output/mailaccount.h"
#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isLetter(QChar c)
{
    // Capitals only, so the text must be upper-cased before. Ё lies outside А to Я and does not
    // count as a letter.
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'А' && u <= u'Я');
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isLocalChar(QChar c)
{
    return isLetter(c) || isDigit(c) || c == u'.' || c == u'_' || c == u'-';
}

// A domain label's characters are the local part's.
bool isLabelChar(QChar c)
{
    return isLocalChar(c);
}

// Whether `q` is labels joined by single characters of any kind: it starts
// and ends with a label character and no two characters in a row stand
// outside the labels.
bool labelsJoined(QStringView q)
{
    if (q.isEmpty() || !isLabelChar(q.front()) || !isLabelChar(q.back()))
        return false;
    for (qsizetype i = 1; i < q.size(); ++i)
        if (!isLabelChar(q[i]) && !isLabelChar(q[i - 1]))
            return false;
    return true;
}

// One or more labels, each followed by one character, then 2 to 4 letters.
bool domainMatches(QStringView d)
{
    // Shortest ending first. EXAMPLE.COM passes with tail 2: OM is letters, the front is
    // EXAMPLE.C, and without its last character EXAMPLE. begins and ends with label characters.
    for (qsizetype tail = 2; tail <= 4 && tail < d.size(); ++tail) {
        bool letters = true;
        for (qsizetype i = d.size() - tail; i < d.size() && letters; ++i)
            letters = isLetter(d[i]);
        // Each longer tail would hold the same non-letter, so the search can stop.
        if (!letters)
            break;
        // The labels with their following characters; the last of them is
        // the character after the last label.
        const QStringView labels = d.first(d.size() - tail);
        if (labels.size() >= 2 && labelsJoined(labels.first(labels.size() - 1)))
            return true;
    }
    return false;
}

} // namespace

bool HasControlCharacter(const QString &text)
{
    // Line and paragraph separators have Unicode categories of their own, which the control
    // category does not cover.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

int CheckEMail(const QString &address)
{
    // Tested on the raw text: trimming first would drop a line break at either end unseen.
    if (HasControlCharacter(address))
        return 1;
    const QString text = address.trimmed().toUpper();
    if (text.isEmpty())
        return 0;
    if (text.size() <= 2)
        return 1;
    const qsizetype at = text.indexOf(u'@');
    // Covers a missing @ (-1) and an empty local part (0).
    if (at <= 0)
        return 1;
    for (qsizetype i = 0; i < at; ++i)
        if (!isLocalChar(text[i]))
            return 1;
    return domainMatches(QStringView(text).mid(at + 1)) ? 0 : 1;
}

QString MailboxAddress(const QString &text)
{
    const qsizetype open = text.indexOf(u'<');
    if (open >= 0) {
        // Without a closing bracket the whole text is returned, the opening bracket included.
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close > open)
            return text.mid(open + 1, close - open - 1).trimmed();
    }
    return text.trimmed();
}

void ReplaceAllNoCase(QString &text, const QString &search, const QString &replacement)
{
    const QString what = FieldText::clip(search);
    // An empty search text is found at every position; with an empty replacement the loop would
    // not end.
    if (what.isEmpty())
        return;
    const QString with = FieldText::clip(replacement);
    qsizetype from = 0;
    while ((from = text.indexOf(what, from, Qt::CaseInsensitive)) >= 0) {
        text.replace(from, what.size(), with);
        from += with.size();
    }
}

QString MailFooter(bool withDate, int mode)
{
    const bool html = mode == 2;
    const QString br = html ? u"<br>"_s : u"\r\n"_s;
    auto text = [html](const QString &t) { return html ? t.toHtmlEscaped() : t; };
    const QString rule(73, u'-');
    QString footer = br + br + rule + br + text(MailSettings::footerLine().value()) + br
        + text(u"всегда доступны на сайте "_s + MailSettings::footerWebAddress().value()) + br + rule;
    if (withDate) {
        const QDateTime now = QDateTime::currentDateTime();
        footer += br + u"Дата и время отправки сообщения: "_s + now.toString(u"dd.MM.yyyy"_s) + u" ("_s
            + now.toString(u"HH:mm:ss"_s) + u") "_s;
    }
    return footer;
}
