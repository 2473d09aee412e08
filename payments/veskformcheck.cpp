/*
 * Checks a document's values before it is saved and looks up the counterparties it names.
 * validate() works on the passed records alone and stops at the first problem, while lookUp()
 * reads the client table and answers with a state instead of an error.
 */
#include "payments/veskformcheck.h"

#include "core/clients.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "payments/purposeblock.h"
#include "platform/cp1251.h"
#include "platform/daynumber.h"
#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

namespace VeskFormCheck {

QString cp1251Text(const QString &character, const QString &fieldTitle)
{
    return u"Поле «"_s + fieldTitle + u"» содержит символ «"_s + character
        + u"», которого нет в кодировке CP1251.|Допустимы русские и латинские буквы, цифры и знаки препинания."_s;
}

QString missingText(qint32 number)
{
    return u"Контрагент с номером "_s + QString::number(number) + u" не найден !"_s;
}

// The order of the checks decides which message appears: with an amount of 0 and a term out of
// range, S1 is reported first and SR1 only on a later call.
std::optional<Problem> validate(const Vesk &doc, const PurposeBlock &block)
{
    // The length is taken after clipping; exactly 800 characters pass, 801 do not.
    if (FieldText::clip(block.REMARK).size() > PurposeBlock::PurposeWidth)
        return Problem{u"REMARK"_s, u"Назначение платежа не может быть длиннее 800 символов !"_s};

    struct Text
    {
        const char16_t *field;
        const char16_t *title;
        // A reference, so no text is copied; the array must not outlive `doc` and `block`.
        const QString &value;
    };
    const Text texts[] = {
        {u"REMARK", u"Назначение платежа", block.REMARK}, {u"P104", u"КБК", block.P104},
        {u"P105", u"ОКТМО", block.P105},                  {u"P106", u"Основание платежа", block.P106},
        {u"P107", u"Налоговый период", block.P107},       {u"P108", u"Номер документа", block.P108},
        {u"P109", u"Дата документа", block.P109},         {u"P110", u"Тип платежа", block.P110},
        {u"ERASE_2", u"Код", doc.ERASE_2},                {u"DOC_REM", u"Примечание к документу", doc.DOC_REM},
    };
    for (const Text &t : texts) {
        const QString bad = Cp1251::firstNonCp1251(t.value);
        if (!bad.isEmpty())
            return Problem{QString::fromUtf16(t.field), cp1251Text(bad, QString::fromUtf16(t.title))};
    }
    if (FieldText::clip(doc.ERASE_2).size() > 25)
        return Problem{u"ERASE_2"_s, u"Код платежа не может быть длиннее 25 символов !"_s};
    if (FieldText::clip(doc.DOC_REM).size() > 1000)
        return Problem{u"DOC_REM"_s, u"Примечание к документу не может быть длиннее 1000 символов !"_s};
    if (doc.S1 <= 0)
        return Problem{u"S1"_s, u"Укажите сумму документа больше нуля !"_s};
    // Both limits are themselves allowed.
    auto inRange = [](DayNumber d) { return d >= DayNumbers::Min1900 && d <= DayNumbers::Max2090; };
    if (!inRange(doc.DATEX))
        return Problem{u"DATEX"_s, u"Дата документа должна быть в пределах с 01.01.1900 по 01.01.2090 !"_s};
    // A term of 0 means none is set and skips the range check.
    if (doc.SR1 != 0 && !inRange(doc.SR1))
        return Problem{u"SR1"_s, u"Срок платежа должен быть в пределах с 01.01.1900 по 01.01.2090 !"_s};
    return std::nullopt;
}

Party lookUp(TableManagers &tables, qint32 number, Clients *found)
{
    if (number == 0)
        return Party::None;
    // Missing also covers a table that cannot be opened or a fetch that fails, not just an unknown
    // number.
    auto clients = tables.table<Clients>();
    if (!clients)
        return Party::Missing;
    Clients probe;
    probe.NOMER = number;
    auto row = clients.value()->fetch(Clients::BY_NUMBER, probe);
    if (!row)
        return Party::Missing;
    // Filled before the blacklist is looked at, so a blacklisted record reaches the caller too.
    // For None and Missing, `found` stays untouched.
    if (found)
        *found = row.value().rec;
    return row.value().rec.BLACKLIS != 0 ? Party::Blacklisted : Party::Found;
}

} // namespace VeskFormCheck
