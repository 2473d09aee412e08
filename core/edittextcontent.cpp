/*
 * Turns the edited text into a length counter, a coloured copy and the flattened text that is
 * saved. The functions keep no state and depend on their arguments alone. The counter and the
 * saved text both drop trailing blanks through FieldText::clip.
 */
#include "core/edittextcontent.h"

#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

int EditTextContent::usedLength(const QString &text)
{
    return int(FieldText::clip(text).size());
}

QString EditTextContent::counterText(const QString &text, int fieldSize)
{
    return u"Заполнение поля: "_s + QString::number(usedLength(text)) + u" из "_s + QString::number(fieldSize)
        + u" символов"_s;
}

bool EditTextContent::isLatinLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QString EditTextContent::colouredMarkup(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QString open = u"<span style=\"color:#ff0000\">"_s;
    const QString close = u"</span>"_s;
    QString out = u"<div style=\"white-space:pre-wrap\">"_s;
    bool red = false;
    // A span is opened or closed only where the kind of letter changes: "abЖ" gets one span around
    // "ab", closed before "Ж".
    for (const QChar c : text) {
        const bool latin = isLatinLetter(c);
        if (latin && !red) {
            out += open;
            red = true;
        } else if (!latin && red) {
            out += close;
            red = false;
        }
        // Markup characters are escaped so that typed text cannot act as tags. A carriage return
        // is dropped, so CR LF gives one break.
        if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'\n')
            out += u"<br>"_s;
        else if (c != u'\r')
            out += c;
        // Checked after each character, so a long text stops early. Exactly MarkupLimit characters
        // still fit.
        if (out.size() > MarkupLimit)
            return u"Недостаточная длина RTF строки !"_s;
    }
    if (red)
        out += close;
    out += u"</div>"_s;
    // The closing tags were added after the last check in the loop and can pass the limit
    // themselves.
    if (out.size() > MarkupLimit)
        return u"Недостаточная длина RTF строки !"_s;
    return out;
}

QString EditTextContent::savedText(const QString &text, int fieldSize)
{
    QString flat = text;
    // Every kind of line break becomes one blank, a leading one none, as
    // the counterparty texts are flattened elsewhere.
    qsizetype lead = 0;
    while (lead < flat.size() && (flat.at(lead) == u'\r' || flat.at(lead) == u'\n'))
        ++lead;
    flat.remove(0, lead);
    // The pair goes first, otherwise CR LF would leave two blanks.
    flat.replace(u"\r\n"_s, u" "_s);
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');
    // The second clip is needed because the cut can expose blanks: "ab  cd" cut to 4 is "ab  ",
    // saved as "ab".
    return FieldText::clip(FieldText::cut(FieldText::clip(flat), fieldSize));
}
