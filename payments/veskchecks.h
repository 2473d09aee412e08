#pragma once

#include <optional>

#include <QString>

#include "core/vesk.h"
#include "counterparties/requisitesvalidator.h"
#include "platform/result.h"
#include "platform/table.h"

struct Clients;
class TableManagers;

// The checks a document passes before it is printed or written to the
// client-bank file. Every finding is a question (caption "Сообщение", Yes
// and No, No preselected) asked through the program's message boxes; any
// answer but Yes stops. Nothing here writes, and no transaction is open
// while a question is on the screen.
namespace VeskChecks {

// The first document other than `doc` (another VES:NUMBER) with the same
// year and number, read by VES:KEY_3; with `wiredOnly` only wired ones count.
Result<std::optional<Vesk>> findNumberReuse(Table<Vesk> &docs, const Vesk &doc, bool wiredOnly);

// "Номер платежного документа: N уже был использован dd.mm.yyyy г. !||" + `question`.
QString reuseText(const Vesk &other, const QString &question);

// The BIK directory of the window's tables for the requisites check.
BikDirectoryLookup bikLookup(TableManagers &tables);

} // namespace VeskChecks

// 1 to go on with the document, 0 to skip it. `checkFlag` is SET:CHECKBANK
// for printing (the export passes its own setting): 0 asks nothing. Looks at
// the payer's and the recipient's bank requisites (a party numbered 0 is
// skipped), the budget code (`kbk`: the 40 characters of positions 801-840
// of the purpose block; blank asks nothing) and the reuse of the document
// number within its year among all documents.
int CheckBeforePrint(TableManagers &tables, int checkFlag, const Vesk &doc, const Clients &payer,
                     const Clients &recipient, const QString &kbk);
