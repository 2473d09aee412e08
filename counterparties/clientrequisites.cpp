#include "counterparties/clientrequisites.h"

#include "core/clients.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A line break inside the program's texts; CR LF exists only in the files
// that need it.
const QString kLineBreak = u"\n"_s;

QString clip(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

QString ClientRequisites(const Clients &client, unsigned mode)
{
    const QString inn = clip(client.INN);
    const QString kpp = clip(client.KPP);
    const QString name = clip(client.PAY_1);

    QString text;
    switch (mode & 0xFF) {
    case 2:
        if (!inn.isEmpty())
            text = u"ИНН "_s + inn + u" "_s;
        return text + name;
    case 3:
        if (!inn.isEmpty())
            text = u"ИНН "_s + inn + kLineBreak;
        return text + name;
    case 4:
        text = name;
        if (!inn.isEmpty())
            text += u" ИНН "_s + inn;
        return text;
    case 5:
        if (!inn.isEmpty())
            text += u"ИНН "_s + inn + u" "_s;
        if (!kpp.isEmpty())
            text += u"КПП "_s + kpp + u" "_s;
        if (!inn.isEmpty() || !kpp.isEmpty())
            text += kLineBreak;
        return text + name;
    case 6:
        if (!inn.isEmpty())
            text += u"ИНН "_s + inn;
        if (!kpp.isEmpty())
            text += u"  КПП "_s + kpp;
        return text;
    case 7: {
        const QString bank = clip(client.BANK1);
        const QString bik = clip(client.BIK1);
        if (bank.isEmpty() || bik.isEmpty())
            return {};
        // The "c" after the slash is the Latin letter, as these lines have
        // always been printed.
        return bank + u", БИК: "_s + bik + u", р/c: "_s + clip(client.COUNT1) + u", к/c: "_s
            + clip(client.COUNT2);
    }
    default:
        return name;
    }
}

QString CRLFToSpace(const QString &text)
{
    const QString clipped = clip(text);
    QString out;
    out.reserve(clipped.size());
    qsizetype i = 0;
    // Breaks at the very start are dropped without a blank in their place.
    while (i < clipped.size() && isBreak(clipped.at(i)))
        ++i;
    // Every further break, however many there are and of whichever kind,
    // becomes one blank: a text pasted from another system may carry lone CRs
    // or LFs, and a line break left in a one-line field is lost on export.
    while (i < clipped.size()) {
        const QChar c = clipped.at(i);
        if (c == u'\r' && i + 1 < clipped.size() && clipped.at(i + 1) == u'\n') {
            out.append(u' ');
            i += 2;
        } else if (isBreak(c)) {
            out.append(u' ');
            ++i;
        } else {
            out.append(c);
            ++i;
        }
    }
    return clip(out);
}
