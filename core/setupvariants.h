#pragma once

#include "core/setup.h"
#include "platform/result.h"
#include "platform/table.h"

// What the list and the form of setting variants do to the records.
namespace SetupVariants {

// The general VAT rate of a new variant and of the first variant of a new
// database (22 % since 01.01.2026, 20 % before).
inline constexpr double VatRate = 22.0;

// The defaults the form puts into a new variant.
SetUp newDefaults();

// Prepares a record for an insert: a record without a name (an ordinary
// insert) gets the defaults of a new variant; a copy (its name is set) keeps
// every value. Either way the new variant is not the current one.
void primeNew(SetUp &record);

// The record that "Копия" starts an insert with: every field of `source`
// but the unique number (given anew on insert) and the current flag.
SetUp copyOf(const SetUp &source);

// Makes the variant read as `selected` the only current one. Both writes
// (clearing the flag of whatever variant holds it, setting it on the
// selected one) run in one transaction, so a failure leaves the variants as
// they were. True when something was written; false when the selected
// variant already was current. Errors: those of the updates (7 or 9 when
// the selected variant was changed or removed elsewhere; 27 lock).
Result<bool> makeCurrent(Table<SetUp> &table, const TableRow<SetUp> &selected);

} // namespace SetupVariants
