#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QVariantList>

// The program's printf-like formatter. A "%" starts a conversion; the
// argument letters c C s S z Z b B i I x X f e d t u U v w take the
// arguments in order (at most 20; an invalid QVariant ends the list, as an
// argument left out). "%%" gives "%", "%|" CR LF, "%m" and "%M" the text of
// the last system error; any other letter is copied without its "%". A
// letter with no argument left copies the rest of the format from that
// letter on and ends. A display picture may follow a letter: "%i@n3@"
// (platform/picture.h; at least two characters between the "@"s, at most 20
// with the leading "@"); only s z S Z i I f e d t apply it, the others copy
// it as ordinary text.
//
// Text arguments of u U v w count as their CP1251 bytes (a text CP1251
// cannot hold as its UTF-8 bytes); a QByteArray argument is taken as it is.
//   u  URL encoding: A-Z a-z 0-9 ~ . _ - kept, every other byte %XX
//   U  the same with a blank as "+"
//   v  Base64 (RFC 4648, padded, no line breaks)
//   w  Base64 decoding, lenient: "-" "." are 62, "_" "," 63, anything else 0;
//      the bytes are read back as CP1251
// x X write a signed 32-bit value in 2, 4, 6 or 8 hexadecimal digits by size
// (0-255, -65535, -16777215, anything else including negatives).
QString StrFormat(const QString &format, const QVariantList &args = {});

// StrFormat, then the result without trailing blanks goes to the logging
// category "mervo.debugprint", whose debug messages are off unless enabled
// (QT_LOGGING_RULES="mervo.debugprint.debug=true").
void DebugPrint(const QString &format, const QVariantList &args = {});

Q_DECLARE_LOGGING_CATEGORY(lcDebugPrint)
