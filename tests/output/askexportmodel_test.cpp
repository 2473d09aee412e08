/*
 * Checks the state behind an export dialog: which format, folder, file name and page range it
 * holds, and what it reads from and writes to the settings. A model reads the remembered settings
 * while it is constructed, so tests store their values first and build the model afterwards.
 * Setters then change the model in memory, and nothing is remembered until it is told to store.
 * The settings outlive a single test, so the fixture clears the keys before and after each one.
 */
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/reportexporters.h"
#include "output/askexportmodel.h"
#include "output/exportfilehelpers.h"
#include "platform/settings.h"
#include "support/qtprinters.h"

using namespace Qt::StringLiterals;

namespace {

// The fixture clears exactly these keys. A test that stores under another key has to remove it
// itself, or the value leaks into the tests that follow.
const QStringList RememberedKeys{u"_FormatView_"_s, u"_FormatVPath_"_s, u"_FormatTName_"_s, u"_FormatFormat_"_s};

struct AskExportModelTest : ::testing::Test
{
    void SetUp() override
    {
        for (const QString &key : RememberedKeys)
            Setting<QString>{key, QString()}.remove();
    }
    // Clearing again at the end keeps the last test's values out of later tests that build the
    // same model without this fixture.
    void TearDown() override { SetUp(); }
    static void remember(const QString &key, const QString &value) { Setting<QString>{key, QString()}.setValue(value); }
    // The marker default tells a key that was not written from one that was written with an empty
    // text.
    static QString remembered(const QString &key) { return Setting<QString>{key, u"<none>"_s}.value(); }
};

// One combination of dialog tab and remembered format, followed by the results expected from it.
// The format is kept as text because that is how it is stored, which lets a row hold a value that
// is no number.
struct TabCase
{
    const char *name;
    int tab;
    QString format;     // remembered _FormatFormat_
    QStringList labels;
    QString extension;
    QString exporter;
    int kind;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of a dump of the bytes.
void PrintTo(const TabCase &c, std::ostream *os)
{
    *os << c.name;
}

// Joins the fixture to the parameter interface, so the remembered keys are cleared around every
// row as well.
class AskExportTabs : public AskExportModelTest, public ::testing::WithParamInterface<TabCase>
{
};

TEST_P(AskExportTabs, LabelsExtensionAndExportFollowTabAndFormat)
{
    const TabCase &c = GetParam();
    remember(u"_FormatFormat_"_s, c.format);
    // Has to come after the remember call: the model is const here, so the format can only have
    // come from the settings.
    const AskExportModel model(5, 2, c.tab);
    EXPECT_EQ((QStringList{model.formatLabel(1), model.formatLabel(2), model.formatLabel(3)}), c.labels);
    EXPECT_EQ(model.extension(), c.extension);
    EXPECT_TRUE(model.name().endsWith(u'.' + c.extension)) << model.name().toStdString();
    EXPECT_EQ(model.exportCall().exporter, c.exporter);
    EXPECT_EQ(model.exportCall().kind, c.kind);
}

const QString Word = QString::fromLatin1(ExporterName::ExportViaWord);
const QString Writer = QString::fromLatin1(ExporterName::ExportViaWriter);
const QString Printer = QString::fromLatin1(ExporterName::ExportViaPrinter);

// On tabs 1 and 2 the kind handed to the exporter equals the position of the format. Tab 3 swaps
// the first two: position 1 is XPS with kind 2, position 2 is PDF with kind 1. A remembered "7" or
// "x" opens at position 1. The last argument turns the case name into the test name, so names must
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, AskExportTabs,
    ::testing::Values(TabCase{"WordDocx", 1, u"1"_s, {u"DOCX"_s, u"PDF"_s, u"XPS"_s}, u"docx"_s, Word, 1},
                      TabCase{"WordXps", 1, u"3"_s, {u"DOCX"_s, u"PDF"_s, u"XPS"_s}, u"xps"_s, Word, 3},
                      TabCase{"WriterDoc", 2, u"1"_s, {u"DOC"_s, u"PDF"_s, u"ODT"_s}, u"doc"_s, Writer, 1},
                      TabCase{"WriterOdt", 2, u"3"_s, {u"DOC"_s, u"PDF"_s, u"ODT"_s}, u"odt"_s, Writer, 3},
                      TabCase{"PrinterXpsIsKind2", 3, u"1"_s, {u"XPS"_s, u"PDF"_s, u"OXPS"_s}, u"xps"_s, Printer, 2},
                      TabCase{"PrinterPdfIsKind1", 3, u"2"_s, {u"XPS"_s, u"PDF"_s, u"OXPS"_s}, u"pdf"_s, Printer, 1},
                      TabCase{"PrinterOxps", 3, u"3"_s, {u"XPS"_s, u"PDF"_s, u"OXPS"_s}, u"oxps"_s, Printer, 3},
                      TabCase{"RememberedSevenOpensAtOne", 2, u"7"_s, {u"DOC"_s, u"PDF"_s, u"ODT"_s}, u"doc"_s, Writer, 1},
                      TabCase{"UnreadableFormatOpensAtOne", 3, u"x"_s, {u"XPS"_s, u"PDF"_s, u"OXPS"_s}, u"xps"_s, Printer, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AskExportModelTest, RememberedValuesFallBackWhenOutOfRange)
{
    remember(u"_FormatView_"_s, u"3"_s);
    remember(u"_FormatVPath_"_s, u"0"_s);
    remember(u"_FormatTName_"_s, u"/somewhere/kept.docx"_s);
    const AskExportModel model(3, 1, 1);
    // Each remembered value falls back on its own: view 3 becomes 0, and folder 0 becomes the
    // temporary folder.
    EXPECT_EQ(model.view(), 0);
    EXPECT_EQ(model.folder(), int(AskExportModel::FolderTemp));
    // The remembered name counts only with "Файл": a fresh GUID name.
    EXPECT_EQ(model.name().size(), 36 + 5) << model.name().toStdString();

    // 4 is the stored number of the choice of a particular file. With it the same remembered name
    // is used, folder included.
    remember(u"_FormatVPath_"_s, u"4"_s);
    const AskExportModel withFile(3, 1, 1);
    EXPECT_EQ(withFile.name(), u"/somewhere/kept.docx"_s);
}

TEST_F(AskExportModelTest, TempWithAChosenFileBecomesFile)
{
    QTemporaryDir dir;
    AskExportModel model(4, 1, 2);
    ASSERT_EQ(model.folder(), int(AskExportModel::FolderTemp));
    // A chosen file cannot stay with the temporary folder, so the folder choice moves along with
    // it.
    model.chooseFile(dir.filePath(u"отчет.pdf"_s));
    EXPECT_EQ(model.folder(), int(AskExportModel::FolderFile));
    // Tab 2 opens at DOC, so the extension follows the format and the chosen ".pdf" is replaced.
    EXPECT_EQ(model.name(), dir.filePath(u"отчет.doc"_s));
    EXPECT_EQ(model.targetBase(), dir.filePath(u"отчет"_s));
    // An empty answer means that the target is acceptable. The temporary directory has to live
    // until this call, because its folder is looked up.
    EXPECT_EQ(model.checkTarget(), QString());
}

TEST_F(AskExportModelTest, DocumentsWithAFileElsewhereKeepsItsNameOnly)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A standard location is just a path and may not exist on disk yet, so the folder is made
    // before the model is asked about it.
    ASSERT_TRUE(QDir().mkpath(documents));
    QTemporaryDir elsewhere;
    remember(u"_FormatVPath_"_s, u"2"_s);
    AskExportModel model(4, 1, 1);
    // With Documents selected the folder choice wins: the folder of the picked file is dropped and
    // its name is joined to the Documents path.
    model.chooseFile(elsewhere.filePath(u"Баланс.docx"_s));
    EXPECT_EQ(model.folder(), int(AskExportModel::FolderDocuments));
    EXPECT_EQ(model.name(), u"Баланс.docx"_s);
    EXPECT_EQ(model.targetFile(), QDir(documents).filePath(u"Баланс.docx"_s));
}

TEST_F(AskExportModelTest, MissingDesktopFallsBackToTheTemporaryFolder)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir(desktop).removeRecursively();
    const AskExportModel model(1, 1, 1);
    EXPECT_EQ(model.folderPath(AskExportModel::FolderDesktop), ExportTempFolder());
}

TEST_F(AskExportModelTest, StoreWritesTheNameOnlyForFile)
{
    AskExportModel model(2, 1, 3);
    model.setFormat(3);
    model.setView(2);
    model.store();
    EXPECT_EQ(remembered(u"_FormatFormat_"_s), u"3"_s);
    EXPECT_EQ(remembered(u"_FormatView_"_s), u"2"_s);
    EXPECT_EQ(remembered(u"_FormatVPath_"_s), u"1"_s);
    // The folder is still the temporary one, so its generated name is left out of the settings and
    // the key stays absent.
    EXPECT_EQ(remembered(u"_FormatTName_"_s), u"<none>"_s);

    QTemporaryDir dir;
    // Choosing a file switches the folder to 4, and from then on the full path is stored too. The
    // extension already fits format 3 of tab 3, so the name stays as picked.
    model.chooseFile(dir.filePath(u"a.oxps"_s));
    model.store();
    EXPECT_EQ(remembered(u"_FormatVPath_"_s), u"4"_s);
    EXPECT_EQ(remembered(u"_FormatTName_"_s), dir.filePath(u"a.oxps"_s));
}

TEST_F(AskExportModelTest, PageRangeBoundsFollowEachOther)
{
    AskExportModel model(7, 3, 1);
    EXPECT_TRUE(model.isPageChoiceEnabled());
    EXPECT_FALSE(model.isRangeEnabled());
    model.setPageChoice(PageChoice::Range);
    EXPECT_TRUE(model.isRangeEnabled());
    // Each bound limits the other. First page 3 makes 3 the lowest last page, and last page 5
    // makes 5 the highest first page, so a request for 9 ends at 5.
    model.setFirstPage(3);
    EXPECT_EQ(model.lastPageMinimum(), 3);
    model.setLastPage(2);   // below the first page: held at it
    EXPECT_EQ(model.lastPage(), 3);
    model.setLastPage(5);
    EXPECT_EQ(model.firstPageMaximum(), 5);
    model.setFirstPage(9);
    EXPECT_EQ(model.firstPage(), 5);

    // With a single page there is nothing to choose, so the request for odd pages is dropped and
    // the choice stays at all pages.
    AskExportModel single(1, 1, 1);
    EXPECT_FALSE(single.isPageChoiceEnabled());
    single.setPageChoice(PageChoice::Odd);
    EXPECT_EQ(single.pageChoice(), PageChoice::All);
}

TEST_F(AskExportModelTest, BadTargetsAreSaidBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    // An ordinary file that is later used as if it were a folder, which gives a path whose parent
    // exists but cannot hold a report.
    QFile blocker(dir.filePath(u"file"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    AskExportModel slash(2, 1, 1);
    slash.setName(u"a/b"_s);
    EXPECT_TRUE(slash.checkTarget().startsWith(u"Имя файла не может содержать знак «/»"_s))
        << slash.checkTarget().toStdString();

    AskExportModel folderIsFile(2, 1, 1);
    folderIsFile.chooseFile(dir.filePath(u"file/report.docx"_s));
    EXPECT_TRUE(folderIsFile.checkTarget().startsWith(u"Папка для файла отчета не найдена"_s))
        << folderIsFile.checkTarget().toStdString();

    AskExportModel blank(2, 1, 1);
    // A name of spaces counts as no name.
    blank.setName(u"  "_s);
    EXPECT_EQ(blank.checkTarget(), u"Не указано имя файла"_s);
}

TEST_F(AskExportModelTest, OverwriteIsAskedUnlessTheFileWasPickedInTheSaveDialog)
{
    QTemporaryDir dir;
    QFile old(dir.filePath(u"old.docx"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    AskExportModel picked(2, 1, 1);
    picked.chooseFile(old.fileName());
    EXPECT_FALSE(picked.needsOverwriteQuestion());
    // Another format names another file; back to DOCX it is the picked one.
    picked.setFormat(2);
    EXPECT_FALSE(picked.needsOverwriteQuestion());
    picked.setFormat(1);
    EXPECT_FALSE(picked.needsOverwriteQuestion());

    // The same existing file, but now its path comes from the settings and not from the save
    // dialog, so nobody has agreed to replace it yet.
    remember(u"_FormatVPath_"_s, u"4"_s);
    remember(u"_FormatTName_"_s, old.fileName());
    const AskExportModel typed(2, 1, 1);
    EXPECT_TRUE(typed.needsOverwriteQuestion());
}

TEST_F(AskExportModelTest, SaveDialogFiltersArePreselectedByTabAndPosition)
{
    const QStringList filters = AskExportModel::fileFilters();
    // Filter numbers counted from 1, with a row for each tab and a column for each format
    // position, hence the two subtractions below. Tab 2 at position 3 expects 5, which is index 4
    // of the list. DOCX and DOC share filter 1, and PDF is 2 on every tab.
    const int expected[3][3] = {{1, 2, 3}, {1, 2, 5}, {3, 2, 4}};
    for (int tab = 1; tab <= 3; ++tab)
        for (int position = 1; position <= 3; ++position) {
            SCOPED_TRACE(testing::Message() << "tab " << tab << " position " << position);
            AskExportModel model(1, 1, tab);
            model.setFormat(position);
            EXPECT_EQ(model.selectedFilter(), filters.at(expected[tab - 1][position - 1] - 1));
            EXPECT_TRUE(model.proposedFile().endsWith(u'.' + model.extension()));
        }
}

} // namespace
