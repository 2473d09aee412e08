#pragma once

#include <QString>
#include <QStringView>

struct FieldDef;

// Text fields of the record layouts. A text(n) field holds n characters,
// padded with blanks; ptext(n) and ctext(n) hold up to n - 1.
namespace FieldText {

// The characters a field holds: n for text(n) and memos, n - 1 for ptext(n)
// and ctext(n), 0 for fields that are not texts.
int capacity(const FieldDef &field);

// Without trailing blanks.
QString clip(QStringView text);
// Cut to n characters (never splitting a surrogate pair).
QString cut(QStringView text, int n);
// Cut to n characters, then padded with blanks to exactly n.
QString pad(QStringView text, int n);

// Upper case of Cyrillic (Ё/ё included) and Latin letters, character by
// character, so the length never changes.
QChar upper(QChar c);
QString upper(QStringView text);
// The form in which texts are compared without regard to case: "ёлка" and
// "ЁЛКА" fold alike; Ё stays apart from Е.
QString fold(QStringView text);

// The list search mask for what the user typed: "*" + the upper-cased text
// without trailing blanks + "*" (leading blanks kept); empty when nothing but
// blanks was typed, which means "no search".
QString searchMask(QStringView userText);

// Whether `text` matches `mask` as a whole, "*" standing for any run of
// characters and "?" for any one character; every other character of the
// mask stands for itself, compared case-folded. An empty mask matches only an
// empty text.
bool wildcardMatch(QStringView mask, QStringView text);

} // namespace FieldText
