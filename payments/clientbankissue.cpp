/*
 * Words one export issue for the user: the document's name first, then a text chosen by kind and
 * filled from the key, detail and limit.
 */
#include "payments/clientbankissue.h"

#include <QDate>

using namespace Qt::Literals::StringLiterals;

namespace {

QString documentName(const ClientBankIssue &i)
{
    QString name = u"Платёжка № "_s + QString::number(i.nomer);
    // A date that gives no valid day drops the "от" part, so the name ends after the number.
    const QDate day = DayNumbers::toDate(i.date);
    const QString date = day.isValid() ? day.toString(u"dd.MM.yyyy"_s) : QString();
    if (!date.isEmpty())
        name += u" от "_s + date;
    return name;
}

} // namespace

QString ClientBankIssue::message() const
{
    const QString doc = documentName(*this);
    switch (kind) {
    case NotCp1251:
        return doc + u" не выгружена: символ «"_s + detail + u"» в поле «"_s + key
            + u"» нельзя записать в кодировке Windows-1251."_s;
    // The detail is the length before any cut: a 14-character INN against the limit 12 reads
    // "длиннее 12 символов (14)".
    case TooLong:
        return doc + u": поле «"_s + key + u"» длиннее "_s + QString::number(limit) + u" символов ("_s + detail
            + u"), банк его не примет."_s;
    case CutByFormat:
        return doc + u": поле «"_s + key + u"» не поместилось в строку файла обмена и записано не полностью."_s;
    case BadPriority:
        return doc + u": очередность платежа "_s + detail + u" вне пределов от 1 до 5."_s;
    case EmptyRequired:
        // These two towns are looked up by BIK, so the text points to the bank directory; the
        // literals must match the keys the export writes.
        if (key == u"ПлательщикБанк2" || key == u"ПолучательБанк2")
            return doc + u": не заполнено поле «"_s + key
                + u"»: банк не найден в справочнике БИК или у него не указан город."_s;
        return doc + u": не заполнено обязательное поле «"_s + key + u"»."_s;
    case NegativeAmount:
        return doc + u": сумма меньше нуля ("_s + detail + u")."_s;
    }
    // Reached only when kind holds none of the listed values.
    return doc;
}
