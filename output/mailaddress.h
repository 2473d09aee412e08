#pragma once

#include <QString>

// 0 when the address is acceptable or empty, 1 when it is not: a local part
// of letters (Latin or Cyrillic), digits, ".", "_" and "-", an "@", one or
// more domain labels each followed by any one character, and a final group
// of 2 to 4 letters. The check runs on the upper-cased text without blanks
// at its ends, in one pass (no backtracking), and refuses any control
// character: a line break would start a header of its own.
int CheckEMail(const QString &address);

// Whether a text holds a control character (a line break above all).
bool HasControlCharacter(const QString &text);

// The address of "name <address>", else the text itself, without blanks at
// its ends.
QString MailboxAddress(const QString &text);

// Replaces every occurrence of `search` (trailing blanks cut; it must not be
// empty) by `replacement` (trailing blanks cut), ignoring case; the search
// goes on behind each inserted replacement, so a replacement holding the
// search text is not replaced again.
void ReplaceAllNoCase(QString &text, const QString &search, const QString &replacement);

// The footer appended to every message; mode 1 plain text (CR LF), mode 2
// HTML ("<br>"). With `withDate` it ends with the sending date and time.
QString MailFooter(bool withDate, int mode);



