#pragma once

#include <QString>
#include <QtGlobal>

// The amount (kopecks) as printed in the style SET:FORMATS:
//   0 and any value above 18: 1234567-89     10 1234567=89
//   1 1,234,567                              11 1,234,567 89
//   2 1234567                                12 1234567 89
//   3 1,234,567=                             13 1,234,567-89
//   4 1234567-89, a whole amount 1234567=    14 1234567-89
//   5 1,234,567.89                           15 1234567-89=
//   6 1234567.89                             16 1234567,89
//   7 1,234,567.89=                          17 1234567,89=
//   8 1234567.89=                            18 1234567,89 =
//   9 1,234,567=89
// Styles 1 to 3 show whole amounts only; an amount with kopecks is printed in
// style 5, 6 or 7 instead. No blanks around; at most 20 characters for every
// amount up to 99 999 999 999.99. A negative amount gets a leading "-".
QString FormatSumPrint(qint64 amount, quint8 style);
