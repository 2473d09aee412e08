#pragma once

#include "platform/daynumber.h"

struct SetUp;
struct Vesk;

// The first values of a document in the form: a new document from the
// setting variant and the working date, a copy from the copied document moved
// to the working date. Let W be the working date and D the variant's day
// offset SET:INCRIMENT_DATE.
namespace VeskPriming {

// A new document. The recipient stays as a caller preset it (non-zero in the
// record given), else becomes the default firm; SET:NOCLIENT leaves none.
void primeNew(Vesk &doc, const SetUp &setUp, DayNumber workDate);

// A copy: dated W + D, the payment term keeping its distance from the date
// (none stays none), the year following the date, not wired.
void primeCopy(Vesk &doc, const SetUp &setUp, DayNumber workDate);

} // namespace VeskPriming
