#pragma once

#include <optional>

#include <QString>

struct Clients;
struct PurposeBlock;
struct Vesk;
class TableManagers;

// What the document form refuses before it writes anything: each problem
// names the field it belongs to, so the form can put the focus there.
namespace VeskFormCheck {

struct Problem
{
    // The record member or purpose part: "REMARK", "P104" .. "P110", "S1",
    // "DATEX", "SR1", "ERASE_2", "DOC_REM", "POTREB", "PAY".
    QString field;
    QString message;
};

// Text, amount and date rules of a document about to be saved: a purpose of
// at most 800 characters, texts that code page 1251 can hold (they go to the
// bank file and the templates), an amount above 0, the document date and a
// term between 01.01.1900 and 01.01.2090.
std::optional<Problem> validate(const Vesk &doc, const PurposeBlock &block);

// The text for a character that code page 1251 cannot hold, naming the field.
QString cp1251Text(const QString &character, const QString &fieldTitle);

// A counterparty named by a document, as the form finds it.
enum class Party { None, Found, Missing, Blacklisted };

// Looks the number up (0 is no counterparty). Blacklisted applies to a
// recipient only; the payer's caller treats it as Found. `found` receives
// the record when there is one.
Party lookUp(TableManagers &tables, qint32 number, Clients *found = nullptr);

inline constexpr char16_t BlacklistText[] = u"Операции по клиенту запрещены - он в черном списке !";

// "Контрагент с номером N не найден !"
QString missingText(qint32 number);

} // namespace VeskFormCheck
