/*
 * Writes company extracts and other small workbooks, then opens the finished files as zip packages
 * and checks their XML parts, so the results do not depend on the writer's own view of them.
 * readBack() gathers the sheet into plain values that the tests compare. The writer is used in a
 * fixed order: NewXlsxReport, cell writes, CloseXlsxReport, and the file appears at the last step.
 * The failure tests use that gap by putting a folder at the file's path, then look for a message
 * box or, with messages switched off, for errorText().
 */
#include "counterparties/dadataextract.h"

#include <pugixml.hpp>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "counterparties/xlsxexportclass.h"
#include "platform/zippackage.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One cell as the sheet holds it: its type ("s" shared text, "n" number,
// "" blank), its value (the text itself for shared strings) and its style.
struct Cell
{
    QString type;
    QString value;
    bool operator==(const Cell &) const = default;
};

// What readBack() collects. It stays empty when the package cannot be opened, so the comparisons
// that follow fail without a crash.
struct Sheet
{
    QMap<QString, Cell> cells;            // "A5"
    QMap<int, double> heights;            // custom row heights
    QStringList merges;                   // "A1:B1"
    QString freezeCell;                   // the pane's top-left cell
    QString title, company;
};

// A missing part fails the test but still returns an empty document. Lookups in pugixml on absent
// nodes give empty nodes, so callers can chain child() without checking.
pugi::xml_document parsed(const ZipPackageReader &zip, const QString &name)
{
    pugi::xml_document doc;
    const auto bytes = zip.read(name);
    EXPECT_TRUE(bool(bytes)) << name.toStdString();
    if (bytes)
        doc.load_buffer(bytes.value().constData(), size_t(bytes.value().size()));
    return doc;
}

QString textOf(const pugi::xml_node &n)
{
    return QString::fromUtf8(n.text().get());
}

// Reads the first sheet back as the spreadsheet program would find it:
// through the workbook's relations, with its shared strings.
Sheet readBack(const QString &fileName)
{
    Sheet out;
    ZipPackageReader zip;
    const auto opened = zip.open(fileName);
    EXPECT_TRUE(bool(opened));
    if (!opened)
        return out;
    const auto workbook = parsed(zip, u"xl/workbook.xml"_s);
    // The sheet's file name is not assumed: the workbook gives a relation id, and the relations
    // part turns it into a target path below xl/.
    const QString rid = QString::fromUtf8(workbook.child("workbook").child("sheets").child("sheet").attribute("r:id").value());
    QString target;
    const auto rels = parsed(zip, u"xl/_rels/workbook.xml.rels"_s);
    for (auto r : rels.child("Relationships").children("Relationship"))
        if (QString::fromUtf8(r.attribute("Id").value()) == rid)
            target = QString::fromUtf8(r.attribute("Target").value());
    EXPECT_FALSE(target.isEmpty());
    QStringList shared;
    // The shared strings part is optional in a workbook, so its absence is no failure here.
    if (zip.contains(u"xl/sharedStrings.xml"_s)) {
        const auto strings = parsed(zip, u"xl/sharedStrings.xml"_s);
        for (auto si : strings.child("sst").children("si"))
            shared.append(textOf(si.child("t")));
    }
    const auto sheet = parsed(zip, u"xl/"_s + target);
    const auto ws = sheet.child("worksheet");
    for (auto row : ws.child("sheetData").children("row")) {
        // A row without the mark has the standard height and is left out of the result.
        if (row.attribute("customHeight"))
            out.heights.insert(row.attribute("r").as_int(), row.attribute("ht").as_double());
        for (auto c : row.children("c")) {
            Cell cell;
            cell.type = QString::fromUtf8(c.attribute("t").value());
            const QString v = textOf(c.child("v"));
            // A text cell holds an index into the shared strings. A number is written without a
            // type and gets "n" here. A styled cell without a value keeps the empty type and is
            // still inserted, so a blank cell can be told from a missing one.
            if (cell.type == u"s"_s)
                cell.value = shared.value(v.toInt());
            else if (!v.isEmpty())
                cell.type = u"n"_s, cell.value = v;
            out.cells.insert(QString::fromUtf8(c.attribute("r").value()), cell);
        }
    }
    for (auto m : ws.child("mergeCells").children("mergeCell"))
        out.merges.append(QString::fromUtf8(m.attribute("ref").value()));
    out.freezeCell = QString::fromUtf8(ws.child("sheetViews").child("sheetView").child("pane").attribute("topLeftCell").value());
    out.title = textOf(parsed(zip, u"docProps/core.xml"_s).child("cp:coreProperties").child("dc:title"));
    out.company = textOf(parsed(zip, u"docProps/app.xml"_s).child("Properties").child("Company"));
    return out;
}

DaDataCompany company(const QString &name, const QString &inn, const QString &type, DayNumber liquidated, int branches)
{
    DaDataCompany c;
    c.DANAME = name;
    c.DAINN = inn;
    c.DAKPP = u"773601001"_s;
    c.DAOGRN = u"1027700132195"_s;
    c.DALIZO = type;
    // The Windows line break is deliberate: the sheet must hold a bare "\n", as the expected F5
    // shows.
    c.DAADDRESS = u"г Москва,\r\nул Вавилова, д 19"_s;
    c.DAACTDATE = DayNumbers::fromDate(QDate(2020, 7, 10));
    c.DAREGDATE = DayNumbers::fromDate(QDate(1991, 6, 20));
    c.DALIQDATE = liquidated;
    c.DASTATUS = u"действующая"_s;
    c.DADIR = u"Иванов Иван Иванович"_s;
    c.DADOL = u"ПРЕЗИДЕНТ"_s;
    c.DABCOUNT = branches;
    c.DABTYPE = u"головной"_s;
    c.DAOKVED = u"64.19"_s;
    c.DAOKPO = u"00032537"_s;
    return c;
}

TEST(CompanyExtract, ThreeCompaniesReadBack)
{
    // The rows cover a legal entity, a sole proprietor and an unknown type. The third has a tax
    // number with leading zeros and the only liquidation date.
    const QList<DaDataCompany> rows{
        company(u"ПАО СБЕРБАНК"_s, u"7707083893"_s, u"Ю"_s, 0, 87),
        company(u"ИП Петров"_s, u"500100732259"_s, u"И"_s, 0, 0),
        company(u"ООО \"ЗАКРЫТО\""_s, u"0012345678"_s, u"?"_s, DayNumbers::fromDate(QDate(2021, 3, 1)), 0),
    };
    XlsxExportClass xlsx;
    QStringList opened;
    ASSERT_TRUE(writeCompanyExtract(xlsx, rows, [&](const QString &f) { opened.append(f); }));
    ASSERT_EQ(opened, QStringList{xlsx.FILENAME()});
    EXPECT_TRUE(xlsx.FILENAME().endsWith(u".xlsx"_s));
    const Sheet s = readBack(xlsx.FILENAME());
    // Removed right after reading, so a failed check further down leaves no file behind.
    QFile::remove(xlsx.FILENAME());

    const auto t = [](const QString &v) { return Cell{u"s"_s, v}; };
    const auto n = [](const QString &v) { return Cell{u"n"_s, v}; };
    const Cell blank{};
    // Dates are stored as spreadsheet serial numbers, the days since 30.12.1899: 10.07.2020 is
    // 44022 and 01.03.2021 is 44256.
    const QString actuality = QString::number(QDate(1899, 12, 30).daysTo(QDate(2020, 7, 10)));
    const QString liquidation = QString::number(QDate(1899, 12, 30).daysTo(QDate(2021, 3, 1)));
    // Headings take rows 3 and 4, companies rows 5 to 7, and the total with its count row 9. Tax
    // numbers must be texts to keep their zeros, and a liquidation day of 0 must leave I5 blank
    // instead of showing a date.
    const QMap<QString, Cell> expected{
        {u"A1"_s, t(u"Запрос выписки из ЕГРЮЛ / ЕГРИП"_s)},
        {u"B3"_s, t(u"КОДЫ ФНС"_s)},        {u"K3"_s, t(u"РУКОВОДИТЕЛЬ"_s)},  {u"M3"_s, t(u"ФИЛИАЛЫ"_s)},
        {u"A3"_s, t(u"Полное наименование"_s)}, {u"E3"_s, t(u"Л"_s)},     {u"P3"_s, t(u"ОКПО"_s)},
        {u"B4"_s, t(u"ИНН"_s)},             {u"N4"_s, t(u"Тип"_s)},
        {u"A5"_s, t(u"ПАО СБЕРБАНК"_s)},    {u"B5"_s, t(u"7707083893"_s)},    {u"E5"_s, t(u"Ю"_s)},
        {u"F5"_s, t(u"г Москва,\nул Вавилова, д 19"_s)},
        {u"G5"_s, n(actuality)},            {u"I5"_s, blank},                 {u"M5"_s, n(u"87"_s)},
        {u"B6"_s, t(u"500100732259"_s)},    {u"E6"_s, t(u"И"_s)},             {u"M6"_s, n(u"0"_s)},
        {u"B7"_s, t(u"0012345678"_s)},      {u"E7"_s, t(u"?"_s)},             {u"I7"_s, n(liquidation)},
        {u"A9"_s, t(u"ИТОГО"_s)},           {u"B9"_s, n(u"3"_s)},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Checked first because value() returns a default Cell for a missing key, which would
        // equal the expected blank.
        ASSERT_TRUE(s.cells.contains(it.key()));
        EXPECT_EQ(s.cells.value(it.key()), it.value());
    }
    // Two characters ending in 8 mean row 8 in columns A to Z; the length keeps a reference such
    // as A18 out.
    for (const QString &cell : s.cells.keys())
        EXPECT_FALSE(cell.endsWith(u'8') && cell.size() == 2) << "the gap row holds " << cell.toStdString();
    EXPECT_FALSE(s.cells.contains(u"A10"_s));
    // Data rows keep the standard 15.0, which the sheet does not write.
    EXPECT_EQ(s.heights, (QMap<int, double>{{2, 8.0}, {8, 2.55}}));
    QStringList merges = s.merges;
    // The order of merges in the file carries no meaning, so both lists are sorted before
    // comparing.
    merges.sort();
    QStringList wantedMerges{u"A1:B1"_s, u"B3:D3"_s, u"K3:L3"_s, u"M3:N3"_s, u"A3:A4"_s, u"E3:E4"_s, u"F3:F4"_s,
                             u"G3:G4"_s, u"H3:H4"_s, u"I3:I4"_s, u"J3:J4"_s, u"O3:O4"_s, u"P3:P4"_s};
    wantedMerges.sort();
    EXPECT_EQ(merges, wantedMerges);
    // With A5 as the first scrolling cell, the four rows of title and headings stay in view.
    EXPECT_EQ(s.freezeCell, u"A5"_s);
    EXPECT_EQ(s.title, u"Запрос выписки из ЕГРЮЛ / ЕГРИП"_s);
    EXPECT_EQ(s.company, XlsxExportClass::webAddress().value());
}

TEST(CompanyExtract, NoRowsWritesNothingAndAFailedCloseOpensNothing)
{
    XlsxExportClass xlsx;
    bool opened = false;
    EXPECT_FALSE(writeCompanyExtract(xlsx, {}, [&](const QString &) { opened = true; }));
    EXPECT_EQ(xlsx.FILENAME(), QString());

    // A workbook whose file cannot be written is reported, not opened.
    ScriptedMessageBox boxes;
    // The reply is queued before the failing call, because the box is answered while
    // CloseXlsxReport runs.
    boxes.answer(1);
    ASSERT_EQ(xlsx.NewXlsxReport(u"t"_s, 1, 1, 2, 2, 14), 1);
    const QString file = xlsx.FILENAME();
    // Possible because no file exists yet at this point; the workbook is written on closing.
    QDir().mkpath(file);  // a folder where the workbook should go
    EXPECT_FALSE(xlsx.CloseXlsxReport([&](const QString &) { opened = true; }));
    QDir().rmdir(file);
    // Covers both calls above: neither the empty list nor the failed close may run the opener.
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes.last().text, u"Отсутствует файл XLSX для выполнения операции !"_s);
    EXPECT_EQ(boxes.last().caption, u"Ошибка"_s);
}

TEST(XlsxExportClass, WritesIntoTheCallersFileAndKeepsItsFailuresQuiet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Set up without a reply just to count boxes; the last line expects none in the whole test.
    ScriptedMessageBox boxes;

    const QString wanted = folder.filePath(u"book.xlsx"_s);
    {
        XlsxExportClass x;
        x.setShowMessages(false);
        ASSERT_EQ(x.NewXlsxReport(u"t"_s, 1, 1, 2, 1, 14, wanted), 1);
        EXPECT_EQ(x.FILENAME(), wanted);
        // Row comes first, then column, so (2, 1) is read back as A2.
        x.WriteText(2, 1, u"Текст"_s);
        ASSERT_TRUE(x.CloseXlsxReport({}));
        EXPECT_TRUE(x.errorText().isEmpty());
    }
    EXPECT_EQ(readBack(wanted).cells.value(u"A2"_s), (Cell{u"s"_s, u"Текст"_s}));

    // A folder that cannot be removed stands where the workbook should go.
    const QString blocked = folder.filePath(u"blocked.xlsx"_s);
    // The inner folder makes the outer one non-empty, so a plain directory removal fails and
    // NewXlsxReport has to report the path at once.
    ASSERT_TRUE(QDir().mkpath(blocked + u"/inside"_s));
    XlsxExportClass x;
    x.setShowMessages(false);
    EXPECT_EQ(x.NewXlsxReport(u"t"_s, 1, 1, 2, 1, 14, blocked), 0);
    EXPECT_EQ(x.errorText(), u"Нет доступа к файлу: "_s + blocked);

    // A workbook whose file cannot be written fails on closing.
    const QString emptyFolder = folder.filePath(u"empty.xlsx"_s);
    ASSERT_EQ(x.NewXlsxReport(u"t"_s, 1, 1, 2, 1, 14, emptyFolder), 1);
    // Starting a new report clears the error of the previous attempt, so one object can be used
    // again after a failure.
    EXPECT_TRUE(x.errorText().isEmpty());
    // Created after the report has started, to get past the check made at the start and reach the
    // failure on closing.
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    bool opened = false;
    EXPECT_FALSE(x.CloseXlsxReport([&](const QString &) { opened = true; }));
    EXPECT_FALSE(opened);
    EXPECT_EQ(x.errorText(), u"Отсутствует файл XLSX для выполнения операции !"_s);
    EXPECT_EQ(boxes.count(), 0);
}

TEST(XlsxExportClass, SheetNamesAndNumberMasks)
{
    const struct
    {
        QString wanted;
        QString name;
    } names[] = {
        {QString(), u"Лист1"_s},
        {u"a/b\\c[d]e:f*g?h"_s, u"a_b_c_d_e_f_g_h"_s},
        {u"'quoted'"_s, u"_quoted_"_s},
        {QString(40, u'я'), QString(31, u'я')},
    };
    for (const auto &c : names) {
        SCOPED_TRACE(c.wanted.toStdString());
        EXPECT_EQ(XlsxExportClass::sheetName(c.wanted), c.name);
    }

    const struct
    {
        int decimals;
        bool red;
        bool fromSetting;
        bool setting;
        QString mask;
    } masks[] = {
        {0, false, false, false, u"###\\ ###\\ ##0;-###\\ ###\\ ##0"_s},
        {2, true, false, false, u"###\\ ###\\ ##0.00;[Red]-###\\ ###\\ ##0.00"_s},
        {9, false, true, true, u"###\\ ###\\ ##0.000000;[Red]-###\\ ###\\ ##0.000000"_s},
    };
    for (const auto &c : masks) {
        SCOPED_TRACE(c.decimals);
        XlsxExportClass x;
        x.BREDMINUS = c.setting;
        x.SetNumberMask(c.decimals, c.red, c.fromSetting);
        EXPECT_EQ(x.FORMAT.EXCELMASK, c.mask);
        EXPECT_EQ(x.FORMAT.ALIGN, 3);
    }
}

} // namespace
