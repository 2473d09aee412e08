/*
 * Converts between counterparty records and a grid of cells, both ways, with the numbers of the
 * Column enum as the shared contract. An export starts from the header row and appends fifteen
 * text cells and seven number cells per record, in column order. Reading goes row by row through a
 * small helper that knows the current row, turns cells into field values and collects complaints
 * in the result instead of stopping. A row is kept even when it has complaints, so the caller has
 * to look at `problems` before using `rows`.
 */
#include "counterparties/clientsheet.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QLocale>

#include "platform/cp1251.h"
#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

namespace ClientSheet {

const QStringList &headers()
{
    // The order must follow the Column enum, since the text at index 0 is put in column 1 and so
    // on; a text moved here alone would head another column's values.
    static const QStringList texts{
        u"Полное наименование"_s,
        u"Краткое наименование"_s,
        u"ИНН"_s,
        u"КПП"_s,
        u"Наименование банка"_s,
        u"Расчетный счет"_s,
        u"Кор. счет"_s,
        u"БИК 1"_s,
        u"БИК 2"_s,
        u"Юридический адрес"_s,
        u"Сообщение при выборе"_s,
        u"Телефон"_s,
        u"Факс"_s,
        u"Примечание"_s,
        u"Вид контрагента"_s,
        u"Признак (0/1) вхождения в \"черный список\""_s,
        u"Признак (0/1) своих реквизитов (предприятие)"_s,
        u"Признак (0/1) работы без печати"_s,
        u"Признак (0/1) работы без второй подписи"_s,
        u"Признак (0/1) физического лица"_s,
        u"Уникальный код"_s,
        u"Цвет"_s,
    };
    return texts;
}

SheetData templateSheet()
{
    SheetData sheet;
    const QStringList &texts = headers();
    for (int c = 0; c < texts.size(); ++c)
        sheet.set(1, c + 1, SheetCell::ofText(texts[c]));
    return sheet;
}

SheetData exportSheet(const std::vector<Clients> &clients, const std::function<QString(qint32)> &groupName)
{
    SheetData sheet = templateSheet();
    sheet.rows.reserve(qsizetype(clients.size()) + 1);
    for (const Clients &c : clients) {
        // The texts fill columns A to O and the numbers after them P to V by position alone, so a
        // field added or moved here has to match Column.
        const QString texts[] = {c.PAY_1,  c.NAME,     c.INN,     c.KPP,     c.BANK1,   c.COUNT1, c.COUNT2, c.BIK1,
                                 c.BIK2,   c.ADRESS,   c.MESSAGEX, c.PHONE_1, c.PHONE_2, c.P_REM_1, groupName(c.CVID)};
        QList<SheetCell> cells;
        cells.reserve(ColumnCount);
        for (const QString &text : texts) {
            const QString value = FieldText::clip(text);
            cells.append(value.isEmpty() ? SheetCell() : SheetCell::ofText(value));
        }
        for (int number : {int(c.BLACKLIS), int(c.HOME), int(c.NOSTAMP), int(c.NO2SEAL), int(c.FIZIK), int(c.NOMER),
                           int(c.COLOR)})
            cells.append(SheetCell::ofNumber(number));
        sheet.rows.append(std::move(cells));
    }
    return sheet;
}

QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // The bound stays under the largest qint64 (about 9.22e18), beyond which the cast is
    // undefined. 1234567890.0 gives "1234567890"; 12.5 goes on to the last line and gives "12.5".
    if (value == std::floor(value) && std::fabs(value) < 9.0e18)
        return QString::number(qint64(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

namespace {

struct Reader
{
    const SheetData &sheet;
    ReadRows &out;
    int row = 0;

    void problem(int column, const QString &what)
    {
        if (out.problems.size() >= kProblemLines) {
            ++out.moreProblems;
            return;
        }
        out.problems.append(u"Строка %1, столбец %2: %3"_s.arg(row).arg(Spreadsheet::columnName(column), what));
    }

    // A text column's value as the user sees it, cut at `width` characters.
    QString text(int column, int width)
    {
        const SheetCell &cell = sheet.cell(row, column);
        QString value;
        if (cell.isNumber()) {
            value = numberText(column, cell);
        } else {
            value = cell.text;
        }
        if (const QString bad = Cp1251::firstNonCp1251(value); !bad.isEmpty())
            problem(column, u"символ «%1» не может быть сохранён (кодировка Windows-1251)."_s.arg(bad));
        return FieldText::cut(value, width);
    }

    QString numberText(int column, const SheetCell &cell)
    {
        const double value = cell.number;
        // A double keeps about 15 significant digits and an account has 20, so from 1.0e15, the
        // first 16-digit number, the digits cannot be relied on. The test stands before the use of
        // the shown text, so that text cannot hide the loss.
        if ((column == Account || column == CorrAccount) && std::fabs(value) >= 1.0e15) {
            problem(column, u"счёт записан числом и потерял цифры; запишите счета в таблице как текст."_s);
            return plainNumber(value);
        }
        // The text the cell's format shows keeps its leading zeros.
        const bool shownDigits = !cell.text.isEmpty()
            && std::all_of(cell.text.begin(), cell.text.end(), [](QChar ch) { return ch.isDigit(); });
        if (shownDigits)
            return cell.text;
        QString digits = plainNumber(value);
        const bool whole = value >= 0 && value == std::floor(value);
        // Padding needs a whole number of 0 or more, as a minus or a point would count as a digit.
        // 44000001 as a BIK becomes "044000001"; an INN of 9 digits gets 10 and one of 11 gets 12,
        // while other lengths stay as they are.
        if (whole && (column == Kpp || column == Bik1 || column == Bik2) && digits.size() < 9)
            digits = digits.rightJustified(9, u'0');
        else if (whole && column == Inn && (digits.size() == 9 || digits.size() == 11))
            digits.prepend(u'0');
        return digits;
    }

    // The whole part of a number column; a blank cell is 0.
    std::optional<qint64> whole(int column)
    {
        const SheetCell &cell = sheet.cell(row, column);
        if (cell.isEmpty())
            return 0;
        double value = 0.0;
        if (cell.isNumber()) {
            value = cell.number;
        } else {
            const QString t = cell.text.trimmed();
            if (t.isEmpty())
                return 0;
            bool ok = false;
            value = QString(t).replace(u',', u'.').toDouble(&ok);
            if (!ok) {
                problem(column, u"вместо числа записан текст «%1»."_s.arg(FieldText::cut(t, 30)));
                return std::nullopt;
            }
        }
        if (!std::isfinite(value) || std::fabs(value) > 9.0e18)
            return 1; // any huge value is non-zero
        return qint64(std::trunc(value));
    }

    quint8 flag(int column)
    {
        const std::optional<qint64> v = whole(column);
        return v && *v != 0 ? 1 : 0;
    }
};

} // namespace

ReadRows readRows(const SheetData &sheet)
{
    ReadRows out;
    Reader r{sheet, out};
    for (int row = 2; row <= kLastRow; ++row) {
        r.row = row;
        const SheetCell &first = sheet.cell(row, FullName);
        // The name is read without the reader so that the blank row that ends the table leaves no
        // complaint; rows beneath it are not looked at.
        const QString fullName = (first.isNumber() ? plainNumber(first.number) : first.text).trimmed();
        if (fullName.isEmpty())
            break;
        ImportRow item;
        item.row = row;
        Clients &c = item.record;
        c.PAY_1 = FieldText::cut(fullName, 250);
        if (const QString bad = Cp1251::firstNonCp1251(c.PAY_1); !bad.isEmpty())
            r.problem(FullName, u"символ «%1» не может быть сохранён (кодировка Windows-1251)."_s.arg(bad));
        c.NAME = r.text(ShortName, 20);
        if (c.NAME.trimmed().isEmpty())
            c.NAME = FieldText::cut(c.PAY_1, 20);
        c.INN = r.text(Inn, 30);
        c.KPP = r.text(Kpp, 30);
        c.BANK1 = r.text(BankName, 100);
        c.COUNT1 = r.text(Account, 20);
        c.COUNT2 = r.text(CorrAccount, 20);
        c.BIK1 = r.text(Bik1, 20);
        c.BIK2 = r.text(Bik2, 20);
        c.ADRESS = r.text(Address, 100);
        c.MESSAGEX = r.text(Message, 40);
        c.PHONE_1 = r.text(Phone, 30);
        c.PHONE_2 = r.text(Fax, 30);
        c.P_REM_1 = r.text(Remark, 30);
        // Trimming comes before the cut at 40, so leading blanks do not use up the name's length.
        item.groupName = FieldText::cut(r.text(Group, 255).trimmed(), 40);
        c.BLACKLIS = r.flag(BlackList);
        c.HOME = r.flag(OwnFirm);
        c.NOSTAMP = r.flag(NoStamp);
        c.NO2SEAL = r.flag(NoSecondSignature);
        c.FIZIK = r.flag(Person);
        // This stands after the flag was read so that it overrides a 0 in the cell. An 11-digit
        // number that numberText() padded to 12 characters counts here too.
        if (FieldText::clip(c.INN).size() > 11)
            c.FIZIK = 1;
        const std::optional<qint64> colour = r.whole(Colour);
        c.COLOR = colour && *colour >= 0 && *colour <= 35 ? quint8(*colour) : 0;
        out.rows.push_back(std::move(item));
    }
    return out;
}

} // namespace ClientSheet
