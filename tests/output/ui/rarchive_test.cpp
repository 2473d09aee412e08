/*
 * Drives the report archive's list window, password prompt and archiving dialog against real
 * tables and files in a temporary data folder. Reports get in either through the fixture's direct
 * call to the archive or through the dialog's own PDF export, and the tests then act on widgets
 * and compare rows, stored files and message texts. File opening is replaced by a recorder, so a
 * viewed report shows up as a path in a list. Prompts and exports answer later through callbacks,
 * which is why many steps wait for a condition before they check anything.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/openwindow.h"
#include "support/scriptedmessagebox.h"
#include "support/waitfor.h"

#include "core/brwmem.h"
#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/reportexporters.h"
#include "core/tablemanagers.h"
#include "core/viewcopies.h"
#include "output/archiveformats.h"
#include "output/exportfilehelpers.h"
#include "output/reportarchive.h"
#include "output/ui/askarchivereport.h"
#include "output/ui/browse_rarchive.h"
#include "output/ui/checkparol.h"
#include "output/ui/outputprocedures.h"
#include "platform/database.h"
#include "platform/filehelpers.h"
#include "platform/pagefolder.h"
#include "platform/protectedfile.h"
#include "platform/reportfonts.h"
#include "platform/reportpage.h"
#include "platform/settings.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"
#include "platform/ui/windowregistry.h"
#include "platform/wholefile.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;
namespace RA = ReportArchive;

namespace {

class RArchiveWindowTest : public ::testing::Test
{
protected:
    // The data folder and its two subfolders must exist before a table or a report is touched. A
    // fatal assertion here makes GoogleTest skip the test body, though TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"RArchive"_s));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"export"_s));
        WindowProcedure::setResourcesFactory(&CoreWindowResources::create);
        WindowRegistry::instance().reset();
        Launcher::instance().reset();
        registerOutputProcedures();
        // The opener records the path and reports success, so no external viewer starts. It
        // captures this fixture, which is why TearDown drops it first.
        setFileOpener([this](const QString &f) {
            m_opened.append(f);
            return true;
        });
    }
    // Undoes the process-wide state set up above so the next test starts clean. Windows are closed
    // while their tables are still available; the shared table and the data folder go after them.
    void TearDown() override
    {
        setFileOpener(nullptr);
        closeAllWindows();
        WindowRegistry::instance().setBlockMulti(false);
        WindowProcedure::setResourcesFactory({});
        ViewCopies::removeOwn();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }
    // Stores a small file with a PDF header followed by the report name, and returns the number of
    // the new entry. The fresh GUID in the file name lets a test archive the same report name
    // twice without a clash. An empty password also goes through hashPassword.
    qint32 archive(const QString &name, const QString &password = {})
    {
        const QString file = m_dir.filePath(u"export/"_s + NewGuidString() + u".pdf"_s);
        EXPECT_TRUE(WholeFile::write(file, QByteArray(QByteArray("%PDF-1.4 ") + name.toUtf8())).ok());
        TableManagers tables;
        return RA::addToArchive(tables, {.kind = RA::Kind::Pdf,
                                         .file = file,
                                         .pages = 2,
                                         .reportName = name,
                                         .remark = {},
                                         .passwordHash = RA::hashPassword(password)})
            .number;
    }
    // A function that returns a value cannot use ASSERT, so a failed cast is only recorded here
    // and callers must test the pointer themselves. Pending events are run before the caller
    // counts rows.
    Browse_RArchive *openList()
    {
        auto *w = qobject_cast<Browse_RArchive *>(Launcher::instance().start(u"Browse_RArchive"_s));
        EXPECT_NE(w, nullptr);
        QApplication::processEvents();
        return w;
    }
    static CheckParol *openPrompt() { return openWindowOf<CheckParol>(); }
    static int rows(Browse_RArchive *w) { return w->list()->model()->rowCount(); }
    static void search(Browse_RArchive *w, const QString &text)
    {
        w->searchField()->setText(text);
        w->searchField()->accept();
        QApplication::processEvents();
    }
    // Looks at the disk instead of the table, so a test can tell that a deletion removed the
    // report file as well as its row.
    QStringList storedFiles() const
    {
        return QDir(m_dir.filePath(u"RArchive"_s)).entryList({u"*.arm"_s}, QDir::Files);
    }

    QTemporaryDir m_dir;
    QStringList m_opened;
};

TEST_F(RArchiveWindowTest, MarksSurviveASearchAndHiddenMarkedEntriesAreDeleted)
{
    archive(u"Реестр платежей"_s);
    archive(u"Выписка банка"_s);
    archive(u"Сводка"_s);
    Browse_RArchive *w = openList();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rows(w), 3);
    EXPECT_EQ(w->windowTitle(), u"Архив отчетов"_s);

    // The argument 1 moves on to the next row after toggling. Without that move the second call
    // would unmark row 0 again and leave no marks instead of two.
    w->list()->setCurrentRow(0);
    w->toggleCurrent(1);
    w->toggleCurrent(1);
    EXPECT_EQ(w->marks().size(), 2);
    EXPECT_EQ(w->windowTitle(), u"Архив отчетов ( выбрано: 2 )"_s);

    // Kept so that the end of the test can return to the period that contains the reports.
    const ReportArchiveList::Period shown = w->period();
    search(w, u"сводка"_s);
    EXPECT_EQ(rows(w), 1);
    EXPECT_EQ(w->marks().size(), 2) << "the marks stay when the search hides them";
    // The 30 days just before the shown period: a start of 1000 gives 970 to 999. Today's reports
    // fall outside it, so the list is empty while both marks remain.
    w->setPeriod(w->period().start - 30, w->period().start - 1);
    EXPECT_EQ(rows(w), 0);
    EXPECT_EQ(w->marks().size(), 2);

    // The answer is queued before the deletion asks its question. The list shows no rows at this
    // moment, so the count of 2 in the text can come only from the marks.
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Yes);
    w->deleteEntries();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, u"Удалить из архива отчетов записи выбранные в списке ( 2 ) ?"_s);
    EXPECT_TRUE(w->marks().isEmpty());
    EXPECT_EQ(w->windowTitle(), u"Архив отчетов"_s);
    EXPECT_EQ(storedFiles().size(), 1);

    // Both filters are lifted before counting; otherwise an empty list could be mistaken for a
    // third deleted report.
    w->setPeriod(shown.start, shown.end);
    search(w, QString());
    EXPECT_EQ(rows(w), 1);
}

TEST_F(RArchiveWindowTest, AProtectedReportOpensOnlyWithItsPassword)
{
    archive(u"Секретный отчет"_s, u"Тайна"_s);
    Browse_RArchive *w = openList();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rows(w), 1);
    w->list()->setCurrentRow(0);

    struct Case
    {
        QString typed;
        bool opens;
    };
    // Letter case matters but surrounding blanks do not: the lower-case word is refused, while the
    // right word with blanks around it opens the report. Both rounds use the same window and row,
    // so a refusal must leave the entry viewable.
    for (const Case &c : {Case{u"тайна"_s, false}, Case{u"  Тайна "_s, true}}) {
        SCOPED_TRACE(c.typed.toStdString());
        m_opened.clear();
        ScriptedMessageBox boxes;
        boxes.answerDefaultWhenEmpty();
        w->viewCurrent();
        CheckParol *prompt = nullptr;
        // The prompt need not be there when viewCurrent returns, so the condition looks for it
        // repeatedly and keeps the pointer it finds.
        ASSERT_TRUE(waitFor([&] { return (prompt = openPrompt()) != nullptr; }));
        EXPECT_EQ(prompt->passwordEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(prompt->passwordEdit()->maxLength(), 20);
        prompt->passwordEdit()->setText(c.typed);
        prompt->okButton()->click();
        if (c.opens) {
            ASSERT_TRUE(waitFor([&] { return !m_opened.isEmpty(); }));
            // The viewer gets a .pdf in the view copies folder, not the .arm file kept in the
            // archive.
            EXPECT_TRUE(m_opened.first().startsWith(ViewCopies::folder()));
            EXPECT_TRUE(m_opened.first().endsWith(u".pdf"_s));
            EXPECT_EQ(boxes.count(), 0);
        } else {
            ASSERT_TRUE(waitFor([&] { return boxes.count() > 0; }));
            EXPECT_EQ(boxes.last().text, u"Неправильно указан пароль для просмотра отчета !"_s);
            EXPECT_TRUE(m_opened.isEmpty());
        }
    }
}

TEST_F(RArchiveWindowTest, ClosingThePromptRefuses)
{
    RArchive entry;
    entry.PAROL = u"старый"_s;
    // The flag starts as true, so the later false must have come from the callback. The counter
    // shows that closing the prompt answered exactly once by then.
    int answers = 0;
    bool answer = true;
    CheckParol::ask(nullptr, entry, [&](bool right) {
        ++answers;
        answer = right;
    });
    CheckParol *prompt = nullptr;
    ASSERT_TRUE(waitFor([&] { return (prompt = openPrompt()) != nullptr; }));
    prompt->close();
    ASSERT_TRUE(waitFor([&] { return answers == 1; }));
    EXPECT_FALSE(answer);

    // No wait follows this call: the count must already be 2 when ask returns. The flag was false
    // after the first entry, so true belongs to this answer.
    RArchive open;
    CheckParol::ask(nullptr, open, [&](bool right) {
        ++answers;
        answer = right;
    });
    EXPECT_EQ(answers, 2) << "an entry without a password answers at once";
    EXPECT_TRUE(answer);
}

TEST_F(RArchiveWindowTest, TheDialogArchivesTheBuiltinPdfUnderTheEditedName)
{
    ASSERT_TRUE(ReportFonts::registerFonts());
    PageFolder folder;
    ExportRequest request;
    for (int i = 1; i <= 2; ++i) {
        ReportPage page;
        page.addText(u"Лист %1"_s.arg(i), ReportFont{u"Arial"_s, 12}, QRectF(20, 20, 120, 8));
        request.pages.append(folder.add(page).value());
    }
    request.title = u"Платёжные поручения"_s;
    request.showProgress = false;

    struct Case
    {
        bool confirm;
    };
    // A remembered format would decide which button starts checked, so the test begins with none
    // stored.
    Setting<int>{u"_FormatRArchive2_"_s, 9}.remove();
    // Cancel has to come first. After a confirmed round the setting holds 9, and the cancelled
    // round's expected fallback of 0 would fail.
    for (const Case &c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.confirm);
        int finished = 0;
        auto *dialog = new AskArchiveReport(request, [&](const ExportOutcome &o) {
            ++finished;
            EXPECT_EQ(o.result, 0) << "the preview stays open";
        });
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        ASSERT_NE(dialog->formatButton(9), nullptr);
        EXPECT_TRUE(dialog->formatButton(9)->isChecked()) << "the built-in PDF at first";
        EXPECT_EQ(dialog->formatButton(9)->text(), u" &1. PDF"_s);
        EXPECT_EQ(dialog->nameField()->text(), request.title);
        EXPECT_EQ(dialog->passwordField()->echoMode(), QLineEdit::Password);
        dialog->nameField()->setText(u"Поручения за март"_s);
        dialog->remarkField()->setText(u"банк"_s);
        dialog->passwordField()->setText(u"пароль"_s);
        dialog->formatButton(9)->setChecked(true);
        if (c.confirm)
            dialog->accept();
        else
            dialog->reject();
        // The callback holds a reference to this round's counter, so the round must not end before
        // it has run. The longer limit leaves time for the PDF export.
        ASSERT_TRUE(waitFor([&] { return finished == 1; }, 60000));
        EXPECT_EQ(Setting<int>(u"_FormatRArchive2_"_s, 0).value(), c.confirm ? 9 : 0)
            << "remembered only when a file was archived";
    }
    ProtectedFile::closeAll();
    TableManagers tables;
    auto t = tables.table<RArchive>();
    ASSERT_TRUE(t.ok());
    auto all = t.value()->read(KeyRead<RArchive>{.key = RArchive::BYNUMBER});
    ASSERT_TRUE(all.ok());
    // Two rounds ran but one row exists, so the cancelled dialog archived nothing.
    ASSERT_EQ(all->size(), 1u);
    const RArchive &e = all->front().rec;
    EXPECT_EQ(e.REPORTNAME, u"Поручения за март"_s);
    EXPECT_EQ(e.REMARK, u"банк"_s);
    EXPECT_EQ(e.VERSION, RA::Kind::Pdf);
    EXPECT_EQ(e.FPAGE, 2);
    EXPECT_TRUE(RA::passwordMatches(e, u"пароль"_s));
    EXPECT_FALSE(RA::passwordMatches(e, u""_s));
    QFile stored(RA::storedFilePath(e.GUID));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.read(5) == "%PDF-");
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({e.GUID + u".*"_s}).isEmpty()) << "the export is gone";
    Setting<int>{u"_FormatRArchive2_"_s, 9}.remove();
}

} // namespace
