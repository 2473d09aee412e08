#pragma once

#include <QString>
#include <QtGlobal>

#include "core/rarchive.h"
#include "platform/result.h"

class TableManagers;

// The report archive: each entry is a record of RArchive and a byte-for-byte
// copy of the exported document in RArchive/<GUID>.arm of the data folder.
namespace ReportArchive {

// Every record this program writes carries it; others belong to an older
// format and are not opened.
inline constexpr quint8 FormatMarker = 137;

// The kind codes the add operation writes.
namespace Kind {
inline constexpr quint8 Pdf = 1;
inline constexpr quint8 Doc = 2;
inline constexpr quint8 Odt = 4;
inline constexpr quint8 Xps = 6;
} // namespace Kind

inline constexpr int NameWidth = 120;
inline constexpr int RemarkWidth = 120;
inline constexpr int PasswordWidth = 20;

// "PDF", "DOC", "ODT", "XPS" or "???" for a kind code.
QString kindText(int kind);
// The extension of a viewing copy, with its point (".doc" for unknown kinds).
QString kindExtension(int kind);

// True for a GUID text of 36 characters: hexadecimal digits in groups
// 8-4-4-4-12 joined by "-".
bool isGuidText(const QString &text);
// The stored file of an entry named `guid` (trailing blanks dropped); empty
// when the name is not a GUID text, so no other path is ever built from it.
QString storedFilePath(const QString &guid);

// The view password as it is kept: trimmed; blank gives an empty text,
// otherwise a libsodium password-hash string (Argon2id, a salt of its own).
// About 0.1 s: not on the GUI thread.
QString hashPassword(const QString &password);
// True when the entry carries a hash or a non-blank password text.
bool isProtected(const RArchive &entry);
// Whether `typed` (trimmed, case-sensitive) opens the entry: verified against
// the hash, or compared in constant time with an older entry's text. An
// unprotected entry always opens. Slow for a hash: not on the GUI thread.
bool passwordMatches(const RArchive &entry, const QString &typed);

struct Addition
{
    quint8 kind = Kind::Pdf;
    QString file;           // the exported document; it is removed
    qint32 pages = 0;
    QString reportName;
    QString remark;
    QString passwordHash;   // from hashPassword(); empty for none
};

// What became of an addition; `message` is the text to show when not empty
// (already worded for the user).
struct AddOutcome
{
    qint32 number = 0;      // the new entry's number; 0 when nothing was archived
    QString message;
};

// Copies the exported file into the archive and records the entry, then
// removes the exported file whatever happened. A missing or unnamed file
// archives nothing and says nothing. A failed copy leaves no stored file and
// no record; a failed insert removes the stored copy. The table stays open
// in `tables` (the caller's context closes it with itself).
AddOutcome addToArchive(TableManagers &tables, const Addition &addition);

// The message texts of the store.
QString copyFailedMessage(const QString &why);
QString insertFailedMessage();

} // namespace ReportArchive
