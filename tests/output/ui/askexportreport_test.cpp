/*
 * Drives the export dialog as a user would and checks which request reaches an exporter and which
 * answers end up in the settings. The fixture registers recording exporters for Word, Writer and
 * the printer, so a press of «Да» adds to calls instead of making a document, while the finish
 * callback counts in finished. The settings and the exporter registry are shared between tests, so
 * both are cleaned before and after each one. Remembered answers have to be written before open(),
 * because the dialog is expected to come up with them. The last test swaps the recorders for the
 * real registrations.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/askreportmodel.h"
#include "core/reportexporters.h"
#include "output/exportfilehelpers.h"
#include "output/outputregistration.h"
#include "output/ui/askexportreport.h"
#include "output/ui/outputwindowexporters.h"
#include "platform/settings.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

// remembered() returns its values in this order, so the expected lists in the tests depend on it.
const QStringList RememberedKeys{u"_FormatView_"_s, u"_FormatVPath_"_s, u"_FormatTName_"_s, u"_FormatFormat_"_s};

struct AskExportReportTest : ::testing::Test
{
    void SetUp() override
    {
        clearRemembered();
        ReportExporters::instance().reset();
        // The lambda copies the pointer name, not the loop variable, and keeps this; TearDown
        // resets the registry before the fixture goes away.
        for (const char *name : {ExporterName::ExportViaWord, ExporterName::ExportViaWriter, ExporterName::ExportViaPrinter})
            ReportExporters::instance().registerExporter(
                QString::fromLatin1(name), [this, name](const ExportRequest &r, ExportDone done) {
                    calls.append({QString::fromLatin1(name), r});
                    // The outcome is reported at once, inside the click, so tests can check
                    // finished without waiting for events.
                    done(ExportOutcome{});
                });
    }
    void TearDown() override
    {
        ReportExporters::instance().reset();
        clearRemembered();
    }
    static void clearRemembered()
    {
        for (const QString &key : RememberedKeys)
            Setting<QString>{key, QString()}.remove();
    }
    static QStringList remembered()
    {
        QStringList values;
        for (const QString &key : RememberedKeys)
            values.append(Setting<QString>{key, u"<none>"_s}.value());
        return values;
    }

    // The tab is passed as the request's kind and counts from 1, while the tab bar counts from 0:
    // open(5, 3) shows index 2 and carries /pages/1.mvpg to /pages/5.mvpg.
    AskExportReport *open(int pages, int tab)
    {
        ExportRequest request;
        for (int i = 1; i <= pages; ++i)
            request.pages.append(u"/pages/%1.mvpg"_s.arg(i));
        request.currentPage = 2;
        request.kind = tab;
        auto *dialog = new AskExportReport(request, [this](const ExportOutcome &) { ++finished; });
        // The dialog frees itself on closing, so a test must not keep using the pointer once it
        // has closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return dialog;
    }
    // Matches the whole label and gives nullptr when there is none.
    static QPushButton *button(AskExportReport *dialog, const QString &text)
    {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QStringList formatLabels(AskExportReport *dialog)
    {
        return {dialog->formatButton(1)->text(), dialog->formatButton(2)->text(), dialog->formatButton(3)->text()};
    }

    struct Call
    {
        QString exporter;
        ExportRequest request;
    };
    QList<Call> calls;
    int finished = 0;
    ScriptedMessageBox boxes;
};

TEST_F(AskExportReportTest, PrinterTabWithRememberedFirstFormatExportsXps)
{
    Setting<int>{u"_FormatFormat_"_s, 1}.setValue(1);
    AskExportReport *dialog = open(5, 3);
    EXPECT_EQ(dialog->windowTitle(), u"Выполнить экспорт отчета ?"_s);
    EXPECT_EQ(dialog->tabs()->currentIndex(), 2);
    EXPECT_EQ(formatLabels(dialog), (QStringList{u"XPS"_s, u"PDF"_s, u"OXPS"_s}));
    EXPECT_TRUE(dialog->nameField()->text().endsWith(u".xps"_s));
    EXPECT_FALSE(dialog->firstPageField()->isEnabled());

    // Going to another tab and back shows that format 1 is translated by the current tab: DOC on
    // the second one, XPS on the third.
    dialog->tabs()->setCurrentIndex(1);
    EXPECT_EQ(formatLabels(dialog), (QStringList{u"DOC"_s, u"PDF"_s, u"ODT"_s}));
    EXPECT_TRUE(dialog->nameField()->text().endsWith(u".doc"_s));
    dialog->tabs()->setCurrentIndex(2);

    dialog->pageButton(PageChoice::Range)->click();
    EXPECT_TRUE(dialog->firstPageField()->isEnabled());
    dialog->firstPageField()->setValue(2);
    dialog->lastPageField()->setValue(4);
    // The two fields limit each other, so the range cannot be turned round: with 2 to 4 chosen,
    // the last page may not go below 2 nor the first above 4.
    EXPECT_EQ(dialog->lastPageField()->minimum(), 2);
    EXPECT_EQ(dialog->firstPageField()->maximum(), 4);
    dialog->viewButton(OpenMode::Keep)->click();

    const QString name = dialog->model().name();
    button(dialog, u"Да"_s)->click();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].exporter, QString::fromLatin1(ExporterName::ExportViaPrinter));
    // The exporter receives its own kind, 2 here, not the tab number 3 the dialog was opened with.
    EXPECT_EQ(calls[0].request.kind, 2);
    // The target carries no extension; chopped(4) takes off «.xps».
    EXPECT_EQ(calls[0].request.target, ExportTempFolder() + name.chopped(4));
    EXPECT_EQ(calls[0].request.pageChoice, PageChoice::Range);
    EXPECT_EQ(calls[0].request.firstPage, 2);
    EXPECT_EQ(calls[0].request.lastPage, 4);
    EXPECT_EQ(calls[0].request.currentPage, 2);
    EXPECT_EQ(calls[0].request.openMode, OpenMode::Keep);
    EXPECT_EQ(finished, 1);
    // In the order of RememberedKeys: view 2, folder 1, no typed name, format 1.
    EXPECT_EQ(remembered(), (QStringList{u"2"_s, u"1"_s, u"<none>"_s, u"1"_s}));
}

TEST_F(AskExportReportTest, NoChangesNothing)
{
    Setting<int>{u"_FormatFormat_"_s, 1}.setValue(2);
    Setting<int>{u"_FormatView_"_s, 0}.setValue(1);
    // Taken after the two settings are written, so the final comparison covers both changed and
    // absent keys.
    const QStringList before = remembered();
    AskExportReport *dialog = open(3, 1);
    dialog->formatButton(3)->click();
    dialog->viewButton(OpenMode::Keep)->click();
    dialog->folderButton(AskExportModel::FolderFile)->click();
    button(dialog, u"Нет"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(calls.size(), 0);
    // The callback runs on refusal too, so the caller learns that the dialog is over even though
    // nothing was exported.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(remembered(), before);
}

TEST_F(AskExportReportTest, OnePageOffersNoPageChoice)
{
    AskExportReport *dialog = open(1, 1);
    for (int choice = 1; choice <= 5; ++choice)
        EXPECT_FALSE(dialog->pageButton(choice)->isEnabled()) << choice;
    EXPECT_TRUE(dialog->pageButton(PageChoice::All)->isChecked());
    dialog->close();
    EXPECT_EQ(finished, 1);
}

TEST_F(AskExportReportTest, AnExistingFileTypedByHandIsReplacedOnlyAfterYes)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(u"отчет.docx"_s);
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Folder choice 4 goes with the remembered full path, so the dialog opens already aimed at the
    // existing file.
    Setting<int>{u"_FormatVPath_"_s, 1}.setValue(4);
    Setting<QString>{u"_FormatTName_"_s, QString()}.setValue(old);
    AskExportReport *dialog = open(2, 1);
    // Answers are queued before the click, because the box is answered while the click is still
    // being handled.
    boxes.answer(MessageAnswer::No);
    button(dialog, u"Да"_s)->click();
    EXPECT_EQ(calls.size(), 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains(u"уже существует"_s));
    // After No the same dialog is still usable, and the second press asks again.
    boxes.answer(MessageAnswer::Yes);
    button(dialog, u"Да"_s)->click();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].request.target, dir.filePath(u"отчет"_s));

    // A file picked in the save dialog was confirmed there.
    AskExportReport *picked = open(2, 1);
    picked->fileChosen(old);
    button(picked, u"Да"_s)->click();
    EXPECT_EQ(calls.size(), 2);
    // Still the two questions from the first dialog: the picked file added none.
    EXPECT_EQ(boxes.count(), 2);
}

TEST_F(AskExportReportTest, ANameWithASlashIsSaidAndTheDialogStays)
{
    AskExportReport *dialog = open(2, 2);
    dialog->nameField()->setText(u"папка/отчет"_s);
    boxes.answer(MessageAnswer::Ok);
    button(dialog, u"Да"_s)->click();
    EXPECT_EQ(calls.size(), 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains(u"«/»"_s));
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
}

TEST_F(AskExportReportTest, TheRealExportersOfferEveryOutputMode)
{
    // SetUp has already put the recorders in; they must go first, or the check would find them
    // instead of the real exporters.
    ReportExporters::instance().reset();
    registerOutputExporters();
    registerOutputWindowExporters();
    ReportOutputSettings eset;
    // Both SOTA values have to leave each tab enabled, from TabPreview up to but not including
    // TabCount. The record type is written ::SetUp because the fixture's SetUp() method hides the
    // plain name.
    for (int tab = AskReportModel::TabPreview; tab < AskReportModel::TabCount; ++tab)
        for (const char *sota : {"0000000000", "0010000000"}) {
            SCOPED_TRACE(testing::Message() << "tab " << tab << " SOTA " << sota);
            ::SetUp variant;
            variant.SOTA = QString::fromLatin1(sota);
            AskReportModel model(eset, variant, u"Отчет"_s, false, 0, 0);
            EXPECT_TRUE(model.isTabEnabled(tab));
        }
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_TRUE(ReportExporters::instance().isAvailable(QString::fromLatin1(ExporterName::ExportViaPrinter), kind))
            << kind;
    EXPECT_TRUE(ReportExporters::instance().isAvailable(QString::fromLatin1(ExporterName::AskExportReport)));
}

} // namespace
