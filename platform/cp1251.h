#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "platform/result.h"

// Code page 1251 at the file boundaries that need it (the bank exchange
// file). Conversion goes through the C library's iconv and never substitutes:
// a character the code page cannot hold is refused.
namespace Cp1251 {

// The bytes of `text` in CP1251, or an error naming the first character the
// code page cannot hold (argument "Char", and its position as "Position").
Result<QByteArray> encode(QStringView text);

// The text of CP1251 bytes; bytes the code page does not define are an error.
Result<QString> decode(QByteArrayView bytes);

// The first character (one code point, so a surrogate pair stays whole) that
// CP1251 cannot hold, or an empty text when it can hold them all.
QString firstNonCp1251(QStringView text);

} // namespace Cp1251

// Whether CP1251 can hold every character of `text`.
bool canHoldCp1251(QStringView text);
