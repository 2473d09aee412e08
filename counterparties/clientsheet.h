#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/clients.h"
#include "platform/spreadsheet.h"

// The counterparty spreadsheet: row 1 the header, each further row one
// counterparty in columns A to V. This is the layout only: building the rows
// of an export and reading rows back into records, with no file and no table.
namespace ClientSheet {

enum Column {
    FullName = 1, ShortName, Inn, Kpp, BankName, Account, CorrAccount, Bik1, Bik2, Address, Message, Phone, Fax, Remark,
    Group, BlackList, OwnFirm, NoStamp, NoSecondSignature, Person, UniqueNumber, Colour,
    LastTextColumn = Group, ColumnCount = Colour
};

// Rows past this one are never read.
inline constexpr int kLastRow = 100000;

// The 22 header texts, A to V.
const QStringList &headers();

// Row 1 alone (the template).
SheetData templateSheet();
// The template and one row per counterparty, in the order given; `groupName`
// gives the name of a group number (empty when the group does not exist).
SheetData exportSheet(const std::vector<Clients> &clients, const std::function<QString(qint32)> &groupName);

// One counterparty read from a row, with its group's name (column O, trimmed).
struct ImportRow
{
    int row = 0;
    Clients record;
    QString groupName;
};

struct ReadRows
{
    std::vector<ImportRow> rows;
    // Why the file cannot be taken, one line per cell ("Строка 5, столбец F:
    // ..."): the import then writes nothing. At most kProblemLines lines.
    QStringList problems;
    int moreProblems = 0;
};
inline constexpr int kProblemLines = 10;

// The rows from row 2 until the first whose column A is blank, by the column
// rules: texts cut at their fields' widths; a number in a text column as its
// plain digits (or the text its format shows), a BIK or KPP of fewer than 9
// digits and an INN of 9 or 11 digits given back their leading zeros; flags
// P to T 1 for any non-zero value, T forced to 1 for an INN longer than 11
// characters; colour V outside 0 to 35 read as 0; the unique number U never
// taken over. An account held as a number of more than 15 digits, a text in
// a number column and a character outside code page 1251 are problems.
ReadRows readRows(const SheetData &sheet);

// The plain digits of a number in a text cell: no exponent and no ".0".
QString plainNumber(double value);

} // namespace ClientSheet
