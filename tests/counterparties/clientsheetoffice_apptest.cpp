// The counterparty spreadsheet against the real office program: what the
// program writes opens in LibreOffice with the same cells, and what
// LibreOffice writes (XLS, DBF) comes back in.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "counterparties/clientsheet.h"
#include "counterparties/clientsheetexport.h"
#include "counterparties/clientsheetfile.h"
#include "counterparties/clientsheetimport.h"
#include "platform/libreofficerunner.h"
#include "platform/settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Format = ClientSheetFile::Format;

// LibreOffice's CSV options: 59 is the code of ';' and 34 of the double quote, so the expected
// lines below are split by semicolons with quoted texts. 76 selects UTF-8, which is why the bytes
// are read with fromUtf8.
const char kCsvFilter[] = "csv:Text - txt - csv (StarCalc):59,34,76,1";

class ClientSheetOfficeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no table is opened without a
        // temporary folder behind it.
        ASSERT_TRUE(m_data.isValid());
        DataDictionary::setDataFolder(m_data.path());
    }
    // The data folder and the setting outlive the fixture object. Without this reset the next test
    // would look in a deleted folder or keep the bogus office path that one test stores.
    void TearDown() override
    {
        DataDictionary::setDataFolder({});
        Setting<QString>{u"Program"_s, QString(), u"LibreOffice"_s, SettingKind::Config}.remove();
    }

    // Inserts the two records against their name order, "ООО" first and "ИП" second, so the sorted
    // results below prove sorting. ASSERT needs a void function and leaves this helper alone, not
    // the test that called it.
    static void addClients()
    {
        TableManagers tables;
        Table<Clients> &t = **tables.table<Clients>();
        Clients a;
        a.PAY_1 = u"ООО «Ромашка»"_s;
        a.NAME = u"Ромашка"_s;
        a.INN = u"0274062111"_s;
        a.KPP = u"027401001"_s;
        a.COUNT1 = u"40702810906000012345"_s;
        a.BIK1 = u"048073601"_s;
        a.BLACKLIS = 1;
        a.COLOR = 7;
        ASSERT_TRUE(t.insert(a).ok());
        Clients b;
        b.PAY_1 = u"ИП Ёлкин Пётр Петрович"_s;
        b.INN = u"500100732259"_s;
        b.FIZIK = 1;
        ASSERT_TRUE(t.insert(b).ok());
    }

    // Reads whatever data folder is set at the moment of the call. The name key gives a fixed
    // order, which lets two results be compared index by index.
    static std::vector<Clients> stored()
    {
        std::vector<Clients> out;
        TableManagers tables;
        auto rows = (*tables.table<Clients>())->read(KeyRead<Clients>{.key = Clients::BY_NAME});
        EXPECT_TRUE(rows.ok());
        if (rows.ok())
            for (const auto &row : *rows)
                out.push_back(row.rec);
        return out;
    }

    // Tables live in one folder and spreadsheets in the other; both are deleted with the fixture.
    QTemporaryDir m_data;
    QTemporaryDir m_files;
};

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and the test would go on.
#define SKIP_WITHOUT_OFFICE()                                                                                          \
    if (!LibreOfficeRunner::isInstalled())                                                                             \
    GTEST_SKIP() << "LibreOffice (soffice) is not installed: the exchange with it is not tested"

TEST_F(ClientSheetOfficeTest, WrittenWorkbooksShowTheSameCellsInLibreOffice)
{
    SKIP_WITHOUT_OFFICE();
    addClients();
    for (const char *suffix : {"xlsx", "ods"}) {
        SCOPED_TRACE(suffix);
        const QString path = m_files.filePath(u"Clients."_s + QLatin1StringView(suffix));
        ASSERT_TRUE(ClientSheetExport::write(path, true, Format::Xlsx).ok());
        // CSV serves as the neutral view: LibreOffice opens the workbook itself and prints the
        // cells it understood.
        const Result<ConvertedFile> csv = LibreOfficeRunner::convert({path, QLatin1StringView(kCsvFilter), {}});
        ASSERT_TRUE(csv.ok()) << csv.error().text.toStdString();
        // The text ends with a line break, and SkipEmptyParts drops the empty piece after it. That
        // leaves the heading and two clients, three lines.
        const QStringList lines = QString::fromUtf8(*csv->bytes()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith(u"\"Полное наименование\";\"Краткое наименование\";\"ИНН\""_s)) << lines[0].toStdString();
        // Name order: "ИП" before "ООО". Codes keep their leading zeros; flags and numbers as numbers.
        EXPECT_EQ(lines[1].trimmed(),
                  u"\"ИП Ёлкин Пётр Петрович\";\"\";\"500100732259\";;;;;;;;;;;;;0;0;0;0;1;2;0"_s.replace(u"\"\""_s, QString()));
        // Of the seven closing numbers the first is BLACKLIS, the fifth FIZIK and the last COLOR,
        // here 1, 0 and 7.
        EXPECT_EQ(lines[2].trimmed(),
                  u"\"ООО «Ромашка»\";\"Ромашка\";\"0274062111\";\"027401001\";;\"40702810906000012345\";;\"048073601\";;;;;;;;1;0;0;0;0;1;7"_s);
    }
}

TEST_F(ClientSheetOfficeTest, XlsAndDbfGoThroughLibreOffice)
{
    SKIP_WITHOUT_OFFICE();
    addClients();
    // Has to be read before the loop, because the loop points the data folder elsewhere and
    // stored() would then see the imported rows.
    const std::vector<Clients> before = stored();

    // An XLS that LibreOffice made from the program's own workbook.
    const QString xlsx = m_files.filePath(u"fixture.xlsx"_s);
    ASSERT_TRUE(ClientSheetExport::write(xlsx, true, Format::Xlsx).ok());
    const Result<ConvertedFile> xls = LibreOfficeRunner::convert({xlsx, u"xls:MS Excel 97"_s, {}});
    ASSERT_TRUE(xls.ok()) << xls.error().text.toStdString();
    const QString made = m_files.filePath(u"made by office.xls"_s);
    ASSERT_TRUE(xls->saveAs(made).ok());

    // And the program's own XLS and DBF exports.
    const QString exportedXls = m_files.filePath(u"Clients.xls"_s);
    const QString exportedDbf = m_files.filePath(u"Clients.dbf"_s);
    ASSERT_TRUE(ClientSheetExport::write(exportedXls, true, Format::Xlsx).ok());
    ASSERT_TRUE(ClientSheetExport::write(exportedDbf, true, Format::Xlsx).ok());

    for (const QString &path : {made, exportedXls, exportedDbf}) {
        SCOPED_TRACE(path.toStdString());
        // Each file is imported into an empty folder, so both clients count as added and none
        // meets a record from the previous file. The folder is deleted at the end of the pass; the
        // next pass or TearDown sets another path before tables are opened again.
        QTemporaryDir fresh;
        DataDictionary::setDataFolder(fresh.path());
        ClientImportOptions options;
        const ClientImportResult result = ClientSheetImport::importFile(path, options);
        // On a failure the first message box explains the outcome, but the list may be empty, so
        // it is tested before indexing.
        ASSERT_EQ(result.outcome, ClientImportResult::Outcome::Added)
            << (result.boxes.isEmpty() ? std::string() : result.boxes[0].text.toStdString());
        EXPECT_EQ(result.added, 2);
        const std::vector<Clients> after = stored();
        // Must be fatal: the loop below indexes both vectors by the same i.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].PAY_1, before[i].PAY_1);
            EXPECT_EQ(after[i].INN, before[i].INN);
            EXPECT_EQ(after[i].KPP, before[i].KPP);
            EXPECT_EQ(after[i].COUNT1, before[i].COUNT1);
            EXPECT_EQ(after[i].BIK1, before[i].BIK1);
            EXPECT_EQ(after[i].BLACKLIS, before[i].BLACKLIS);
            EXPECT_EQ(after[i].FIZIK, before[i].FIZIK);
            EXPECT_EQ(after[i].COLOR, before[i].COLOR);
        }
    }
}

TEST_F(ClientSheetOfficeTest, WithoutLibreOfficeXlsSaysSoAndNothingChanges)
{
    // A path to a missing program gives the "not installed" state even on a machine that has
    // LibreOffice, so this test needs no skip.
    Setting<QString>{u"Program"_s, QString(), u"LibreOffice"_s, SettingKind::Config}.setValue(m_files.filePath(u"no-soffice"_s));
    const QString xls = m_files.filePath(u"Clients.xls"_s);
    QFile old(xls);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The marker content shows whether a failed export touches the existing file. Closing flushes
    // it before the export looks at the path.
    old.write("old");
    old.close();
    const Result<void> written = ClientSheetExport::write(xls, false, Format::Xls);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(LibreOfficeRunner::failureOf(written.error()), LibreOfficeRunner::Failure::NotInstalled);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));

    const ClientImportResult result = ClientSheetImport::importFile(xls, {});
    // The file exists but cannot be converted, and that too is reported as NoFile, with one box
    // naming LibreOffice.
    EXPECT_EQ(result.outcome, ClientImportResult::Outcome::NoFile);
    ASSERT_EQ(result.boxes.size(), 1);
    EXPECT_TRUE(result.boxes[0].text.contains(u"LibreOffice"_s));
    EXPECT_TRUE(stored().empty());
}

} // namespace
