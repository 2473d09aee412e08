/*
 * Builds the workbook for a list of companies from top to bottom: title, a header in rows 3 and 4,
 * one row per company, a gap row and a total row. The look of the cells is carried in x.FORMAT,
 * which is changed between the writes, so moving a write past a format change gives it another
 * look. A column is known by its bare number in the header, width and data tables alike, and these
 * have to agree.
 */
#include "counterparties/dadataextract.h"

#include "counterparties/xlsxexportclass.h"

using namespace Qt::Literals::StringLiterals;

bool writeCompanyExtract(XlsxExportClass &x, const QList<DaDataCompany> &rows,
                         const std::function<void(const QString &)> &open)
{
    // Tested before the report is started, so an empty list leaves no workbook behind and `open`
    // is not called.
    if (rows.isEmpty())
        return false;
    if (!x.NewXlsxReport(u"Запрос выписки из ЕГРЮЛ / ЕГРИП"_s, 1, 1, 2, 2, 14))
        return false;
    x.Landscape();
    x.HideZero();
    x.SetRowHeight(2, 8.0);

    // The two header rows: groups over row 3, their columns in row 4, the
    // single columns merged over both.
    x.ResetFormat();
    x.FORMAT.ALIGN = 1;
    x.FORMAT.ALIGNV = 8;
    x.FORMAT.WRAPTEXT = true;
    x.FORMAT.FONTSTYLE = 700;
    x.FORMAT.BORDER.FORMAT = 1;
    x.ApplyFormat();
    x.Merge(3, 2, 3, 4, u"КОДЫ ФНС"_s);
    x.Merge(3, 11, 3, 12, u"РУКОВОДИТЕЛЬ"_s);
    x.Merge(3, 13, 3, 14, u"ФИЛИАЛЫ"_s);
    x.FORMAT.BOTTOM.FORMAT = 6;
    x.FORMAT.FONTSTYLE = 400;
    x.ApplyFormat();
    // These nine columns and the seven of lowerRow make up columns 1 to 16 without overlap; a new
    // column also needs a width and a write in the row loop.
    const std::pair<int, const char16_t *> twoRows[] = {
        {1, u"Полное наименование"}, {5, u"Л"}, {6, u"Адрес"}, {7, u"Актуальность"}, {8, u"Регистрация"},
        {9, u"Ликвидация"}, {10, u"Статус"}, {15, u"ОКВЭД"}, {16, u"ОКПО"}};
    for (const auto &[column, text] : twoRows)
        x.Merge(3, column, 4, column, QString::fromUtf16(text));
    const std::pair<int, const char16_t *> lowerRow[] = {{2, u"ИНН"},  {3, u"КПП"},       {4, u"ОГРН"},
                                                         {11, u"ФИО"}, {12, u"Должность"}, {13, u"Кол-во"},
                                                         {14, u"Тип"}};
    for (const auto &[column, text] : lowerRow)
        x.WriteText(4, column, QString::fromUtf16(text));

    x.ResetFormat();
    const std::pair<int, double> widths[] = {{1, 40}, {2, 15}, {3, 12}, {4, 20}, {5, 4},   {6, 40},
                                             {7, 15}, {8, 15}, {9, 15}, {10, 15}, {11, 20}, {12, 20},
                                             {13, 8}, {14, 15}, {15, 12}, {16, 12}};
    for (const auto &[column, width] : widths)
        x.SetColumns(column, column, width);
    x.FreezePanes(4, 0);

    // Rows 1 to 4 hold the title and header, so data starts at 5.
    int row = 5;
    for (const DaDataCompany &c : rows) {
        x.ResetFormat();
        x.SetDataRow(row);
        x.FORMAT.ALIGNV = 8;
        x.FORMAT.ALIGN = 1;
        x.FORMAT.WRAPTEXT = true;
        x.FORMAT.BORDER.FORMAT = 1;
        x.ApplyFormat();
        // Pointers spare copying the strings and stay valid because c refers into `rows`. Columns
        // 7, 8, 9 and 13 are missing here since they are written below as dates and a count.
        const std::pair<int, const QString *> texts[] = {
            {1, &c.DANAME},  {2, &c.DAINN},  {3, &c.DAKPP},    {4, &c.DAOGRN},   {5, &c.DALIZO},   {6, &c.DAADDRESS},
            {10, &c.DASTATUS}, {11, &c.DADIR}, {12, &c.DADOL}, {14, &c.DABTYPE}, {15, &c.DAOKVED}, {16, &c.DAOKPO}};
        for (const auto &[column, text] : texts)
            x.WriteText(row, column, *text);
        x.FORMAT.WRAPTEXT = false;
        x.FORMAT.ALIGN = 3;
        x.SetNumberMask(0, false, false);
        x.WriteValue(row, 13, QString::number(c.DABCOUNT));
        x.SetDateMask();
        x.WriteDate(row, 7, c.DAACTDATE);
        x.WriteDate(row, 8, c.DAREGDATE);
        x.WriteDate(row, 9, c.DALIQDATE);
        ++row;
    }
    // `row` is now the first free row: three companies fill rows 5 to 7, the gap is row 8 and the
    // total row 9.
    x.ResetFormat();
    x.SetGapRow(row);
    ++row;

    x.FORMAT.ALIGN = 1;
    x.FORMAT.ALIGNV = 8;
    x.FORMAT.FONTSTYLE = 700;
    x.FORMAT.BORDER.FORMAT = 1;
    x.ApplyFormat();
    x.WriteText(row, 1, u"ИТОГО"_s);
    x.FORMAT.ALIGN = 3;
    x.ApplyFormat();
    x.WriteNumber(row, 2, double(rows.size()));
    return x.CloseXlsxReport(open);
}
