#pragma once

#include <QString>
#include <QtGlobal>

// The amount (kopecks) in Russian words with the kopecks in figures, as field 6
// of the payment order carries it: 1234.05 gives
// "Одна тысяча двести тридцать четыре рубля 05 копеек.".
//   notZeroPrint (SET:NOTZERROPRINT): non-zero leaves out "00 копеек" of a whole amount;
//   endPoint (SET:ENDPOINT): 1 leaves out the closing point.
// An amount of 0 or less, or of 999 999 999 999 roubles or more, gives an empty
// text. The text is cut to maxLength characters (at most 255).
QString SumInWords(qint64 amount, quint8 notZeroPrint, quint8 endPoint, int maxLength = 255);
