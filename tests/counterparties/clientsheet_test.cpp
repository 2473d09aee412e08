/*
 * Checks the mapping between spreadsheet rows and counterparty records in both directions, on
 * sheets held in memory. Reading starts at row 2 and stops at the first blank full name or at
 * kLastRow, and it returns the records together with a capped list of problems. Most rules are
 * table-driven: a case puts a few cells into row 2 and looks at one resulting field or at the
 * first problem line. Columns are counted from 1, so 1 is A and 22 is V.
 */
#include "counterparties/clientsheet.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace ClientSheet;

// One row 2 with the full name in A and the given cells.
SheetData rowWith(const QList<std::pair<int, SheetCell>> &cells, const QString &fullName = u"ООО «Ромашка»"_s)
{
    // The template supplies the header in row 1. The full name is needed for each case, because a
    // blank column A would end the reading before the cells under test were looked at.
    SheetData sheet = templateSheet();
    sheet.set(2, FullName, SheetCell::ofText(fullName));
    for (const auto &[column, cell] : cells)
        sheet.set(2, column, cell);
    return sheet;
}

SheetCell num(double v)
{
    return SheetCell::ofNumber(v);
}
SheetCell txt(const QString &t)
{
    return SheetCell::ofText(t);
}

// The field function reduces the record to the one text a case is about, so cases on numbers,
// flags and strings fit in one table.
struct RuleCase
{
    const char *name;
    QList<std::pair<int, SheetCell>> cells;
    std::function<QString(const Clients &)> field;
    QString expected;
};

TEST(ClientSheetRows, ColumnRules)
{
    // One digit per flag, in the order of columns 16 to 20. Flags are cut to a whole number first
    // and then become 0 or 1: 255 gives 1, while 0.4 and -0.7 give 0. In the text case " 1 ", "0",
    // "2,5", no cell and "" give 10100, so a decimal comma is understood and a missing or empty
    // cell counts as 0.
    const auto flags = [](const Clients &c) {
        return u"%1%2%3%4%5"_s.arg(c.BLACKLIS).arg(c.HOME).arg(c.NOSTAMP).arg(c.NO2SEAL).arg(c.FIZIK);
    };
    // Colours 0 to 35 are kept after the fraction is dropped, so 7.9 gives 7. Values outside give
    // 0 and do not wrap round: 300 must not turn into 300 - 256 = 44.
    const auto colour = [](const Clients &c) { return QString::number(c.COLOR); };
    // A number cell loses leading zeros, so they are put back up to the next valid length:
    // 274062111 has 9 digits and becomes 0274062111, while 10100732259 has 11 and is padded to 12.
    // BIK and KPP are padded to 9 in the same way.
    const auto inn = [](const Clients &c) { return c.INN; };
    // A 12-digit INN sets the person flag even when column T holds 0. Trailing blanks do not count
    // towards the length, so 11 digits with three blanks leave the flag alone.
    const auto fizik = [](const Clients &c) { return QString::number(c.FIZIK); };
    const RuleCase cases[] = {
        {"flags 0", {{16, num(0)}, {17, num(0)}, {18, num(0)}, {19, num(0)}, {20, num(0)}}, flags, u"00000"_s},
        {"flags 1", {{16, num(1)}, {17, num(1)}, {18, num(1)}, {19, num(1)}, {20, num(1)}}, flags, u"11111"_s},
        {"flags 2", {{16, num(2)}, {17, num(2)}, {18, num(2)}, {19, num(2)}, {20, num(2)}}, flags, u"11111"_s},
        {"flags 255", {{16, num(255)}, {17, num(255)}, {18, num(255)}, {19, num(255)}, {20, num(255)}}, flags, u"11111"_s},
        {"flags as text", {{16, txt(u" 1 "_s)}, {17, txt(u"0"_s)}, {18, txt(u"2,5"_s)}, {20, txt(u""_s)}}, flags, u"10100"_s},
        {"fraction below one", {{16, num(0.4)}, {20, num(-0.7)}}, flags, u"00000"_s},
        {"missing flag cells", {}, flags, u"00000"_s},
        {"INN of 12 forces a person", {{3, txt(u"500100732259"_s)}, {20, num(0)}}, fizik, u"1"_s},
        {"INN of 10 keeps T", {{3, txt(u"7707083893"_s)}, {20, num(0)}}, fizik, u"0"_s},
        {"INN of 11 with blanks", {{3, txt(u"12345678901   "_s)}, {20, num(0)}}, fizik, u"0"_s},
        {"colour 35", {{22, num(35)}}, colour, u"35"_s},
        {"colour 36", {{22, num(36)}}, colour, u"0"_s},
        {"colour 300", {{22, num(300)}}, colour, u"0"_s},
        {"colour -1", {{22, num(-1)}}, colour, u"0"_s},
        {"colour 7.9", {{22, num(7.9)}}, colour, u"7"_s},
        {"numeric INN of 10", {{3, num(7707083893)}}, inn, u"7707083893"_s},
        {"numeric INN lost its zero", {{3, num(274062111)}}, inn, u"0274062111"_s},
        {"numeric person INN lost its zero", {{3, num(10100732259)}}, inn, u"010100732259"_s},
        {"numeric INN shown by its format", {{3, SheetCell::ofNumber(274062111, u"0274062111"_s)}}, inn, u"0274062111"_s},
        {"numeric BIK", {{8, num(44525974)}}, [](const Clients &c) { return c.BIK1; }, u"044525974"_s},
        {"numeric BIK 2 shown as text", {{9, SheetCell::ofNumber(44525974, u"044525974"_s)}}, [](const Clients &c) { return c.BIK2; }, u"044525974"_s},
        {"numeric KPP", {{4, num(77301001)}}, [](const Clients &c) { return c.KPP; }, u"077301001"_s},
        {"number shown with an exponent", {{14, SheetCell::ofNumber(123456789012.0, u"1,23E+11"_s)}}, [](const Clients &c) { return c.P_REM_1; }, u"123456789012"_s},
        {"fraction in a text column", {{12, num(12.5)}}, [](const Clients &c) { return c.PHONE_1; }, u"12.5"_s},
        {"account as text", {{6, txt(u"40702810938000012345"_s)}}, [](const Clients &c) { return c.COUNT1; }, u"40702810938000012345"_s},
        {"blank short name", {}, [](const Clients &c) { return c.NAME; }, u"Общество с ограничен"_s},
        {"short name cut at 20", {{2, txt(u"123456789012345678901234"_s)}}, [](const Clients &c) { return c.NAME; }, u"12345678901234567890"_s},
        {"phone cut at 30", {{12, txt(QString(40, u'7'))}}, [](const Clients &c) { return c.PHONE_1; }, QString(30, u'7')},
        {"message kept as read", {{11, txt(u"  внимание  "_s)}}, [](const Clients &c) { return c.MESSAGEX; }, u"  внимание  "_s},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The default name is shorter than 20 characters and would not show the cut. With this
        // longer one the short name is taken from the full name and ends after 20 characters, in
        // the middle of a word.
        const QString fullName = std::string_view(c.name) == "blank short name" ? u"Общество с ограниченной ответственностью"_s
                                                                                : u"ООО «Ромашка»"_s;
        const ReadRows read = readRows(rowWith(c.cells, fullName));
        // The odd values in this table are accepted silently; a repaired or ignored value must not
        // add a problem line.
        ASSERT_TRUE(read.problems.isEmpty()) << read.problems.join(u'\n').toStdString();
        ASSERT_EQ(read.rows.size(), 1u);
        EXPECT_EQ(c.field(read.rows[0].record), c.expected);
    }
}

TEST(ClientSheetRows, FullNameAndGroupAreTrimmedAndUniqueNumberIgnored)
{
    // Column 21 holds 777, but the record keeps number 0: a number from the sheet is not carried
    // over. The group is returned as a name beside the record, and CVID is left to the importer.
    const ReadRows read = readRows(rowWith({{15, txt(u"  Поставщики  "_s)}, {21, num(777)}}, u"  ООО «Ромашка»  "_s));
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].record.PAY_1, u"ООО «Ромашка»"_s);
    EXPECT_EQ(read.rows[0].groupName, u"Поставщики"_s);
    EXPECT_EQ(read.rows[0].record.NOMER, 0);
    EXPECT_EQ(read.rows[0].row, 2);
}

TEST(ClientSheetRows, BlankFullNameEndsTheRows)
{
    SheetData sheet = templateSheet();
    sheet.set(2, FullName, txt(u"Первый"_s));
    sheet.set(3, FullName, txt(u"Второй"_s));
    // A name made of blanks ends the rows just as a missing one does, so the filled row 5 is not
    // reached and two rows remain.
    sheet.set(4, FullName, txt(u"   "_s));
    sheet.set(5, FullName, txt(u"После пустой"_s));
    EXPECT_EQ(readRows(sheet).rows.size(), 2u);

    // The first data row is blank here, so nothing is read although row 3 has a name.
    SheetData blankA2 = templateSheet();
    blankA2.set(3, FullName, txt(u"Третья строка"_s));
    EXPECT_TRUE(readRows(blankA2).rows.empty());
    EXPECT_TRUE(readRows(SheetData()).rows.empty());
}

TEST(ClientSheetRows, RowsPastTheLastAreNeverRead)
{
    SheetData sheet;
    // Two rows beyond the limit are filled as well. Rows 2 to kLastRow are accepted, which makes
    // kLastRow - 1 records.
    for (int row = 2; row <= kLastRow + 2; ++row)
        sheet.set(row, FullName, txt(u"К"_s + QString::number(row)));
    const ReadRows read = readRows(sheet);
    ASSERT_EQ(read.rows.size(), size_t(kLastRow - 1));
    EXPECT_EQ(read.rows.back().row, kLastRow);
}

struct ProblemCase
{
    const char *name;
    QList<std::pair<int, SheetCell>> cells;
    QString expected; // the start of the first problem line
};

TEST(ClientSheetRows, ProblemsNameRowAndColumn)
{
    // A double cannot hold 20 digits exactly, so an account stored as a number is reported and not
    // converted. That holds even when the cell's shown text has all the digits, as in the second
    // case. The emoji takes two UTF-16 units but is quoted as one symbol.
    const ProblemCase cases[] = {
        {"20-digit account as a number", {{6, num(40702810938000012345.0)}}, u"Строка 2, столбец F: счёт"_s},
        {"correspondent account as a number", {{7, SheetCell::ofNumber(30101810400000000225.0, u"30101810400000000225"_s)}}, u"Строка 2, столбец G: счёт"_s},
        {"text in a flag column", {{17, txt(u"да"_s)}}, u"Строка 2, столбец Q: вместо числа записан текст «да»"_s},
        {"text in the colour column", {{22, txt(u"красный"_s)}}, u"Строка 2, столбец V: вместо числа"_s},
        {"character outside CP1251", {{10, txt(u"ул. Ленина 😀"_s)}}, u"Строка 2, столбец J: символ «😀»"_s},
    };
    for (const ProblemCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadRows read = readRows(rowWith(c.cells));
        ASSERT_FALSE(read.problems.isEmpty());
        EXPECT_TRUE(read.problems[0].startsWith(c.expected)) << read.problems[0].toStdString();
    }

    SheetData many = templateSheet();
    // Each of these rows causes one problem, since 1.0e19 has 20 digits. The list stops at
    // kProblemLines and the remaining 5 are only counted.
    for (int row = 2; row < 2 + kProblemLines + 5; ++row) {
        many.set(row, FullName, txt(u"Строка"_s));
        many.set(row, Account, num(1.0e19));
    }
    const ReadRows read = readRows(many);
    EXPECT_EQ(read.problems.size(), kProblemLines);
    EXPECT_EQ(read.moreProblems, 5);
}

TEST(ClientSheetRows, ExportRowsHoldTheFieldsInColumnOrder)
{
    Clients c;
    c.NOMER = 1234;
    c.PAY_1 = u"ООО «Ромашка»   "_s;
    c.NAME = u"Ромашка"_s;
    c.INN = u"0274062111"_s;
    c.BIK1 = u"044525974"_s;
    c.CVID = 3;
    c.BLACKLIS = 1;
    c.FIZIK = 1;
    c.COLOR = 12;
    // The lookup turns a group number into its name, because the sheet carries names and not
    // numbers. The trailing blanks of the full name are dropped on the way out, and the leading
    // zeros of INN and BIK survive because these cells are text.
    const SheetData sheet = exportSheet({c}, [](qint32 n) { return n == 3 ? u"Поставщики"_s : QString(); });
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.cell(1, 22).text, u"Цвет"_s);
    EXPECT_EQ(sheet.cell(2, FullName).text, u"ООО «Ромашка»"_s);
    EXPECT_EQ(sheet.cell(2, Inn).text, u"0274062111"_s);
    EXPECT_EQ(sheet.cell(2, Bik1).text, u"044525974"_s);
    EXPECT_TRUE(sheet.cell(2, Kpp).isEmpty());
    EXPECT_EQ(sheet.cell(2, Group).text, u"Поставщики"_s);
    EXPECT_EQ(sheet.cell(2, BlackList).number, 1);
    EXPECT_EQ(sheet.cell(2, OwnFirm).number, 0);
    EXPECT_EQ(sheet.cell(2, Person).number, 1);
    EXPECT_EQ(sheet.cell(2, UniqueNumber).number, 1234);
    EXPECT_EQ(sheet.cell(2, Colour).number, 12);
    EXPECT_EQ(headers().size(), 22);
}

TEST(ClientSheetRows, PlainNumbers)
{
    // Whole numbers are written out without an exponent even at 1e17, and fractions get the
    // shortest form with a point, so 0.1 stays 0.1.
    const std::pair<double, const char *> cases[] = {
        {44525974, "44525974"}, {7707083893.0, "7707083893"}, {1e17, "100000000000000000"}, {12.5, "12.5"}, {-3, "-3"}, {0.1, "0.1"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(plainNumber(value), QLatin1StringView(text));
}

} // namespace
