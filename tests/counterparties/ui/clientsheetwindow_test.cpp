/*
 * Drives the client sheet window from outside, in its XLS and ODS forms, through the launcher and
 * the window's own buttons. Each test has its own data folder and a second folder for sheets, and
 * the fixture swaps the window's opener for one that records paths in a list. Answers to message
 * boxes are queued in advance, so they must be in place before the click that raises the box. The
 * outcome is then checked from outside the window: the saved sheet is read again, the clients
 * table is counted, and the recorded paths and box texts are compared.
 */
#include "counterparties/ui/clientsheetwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/ui/coreresourcesregistration.h"
#include "counterparties/clientsheetfile.h"
#include "counterparties/ui/ask_ods.h"
#include "counterparties/ui/ask_xls.h"
#include "counterparties/ui/counterpartiesprocedures.h"
#include "platform/ui/launcher.h"
#include "support/scriptedmessagebox.h"
#include "support/waitfor.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ClientSheetWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        registerCoreWindowResources();
        registerCounterpartiesProcedures();
    }
    // Windows go first, while the data folder is still set and the fixture still exists, because
    // the opener given to each window captures this fixture.
    void TearDown() override
    {
        deleteAllWindows();
        DataDictionary::setDataFolder({});
    }

    // Returns null, with a failed expectation, when the started window is of another class;
    // callers assert on the pointer before using it.
    ClientSheetWindow *start(const QString &name)
    {
        auto *w = qobject_cast<ClientSheetWindow *>(Launcher::instance().start(name));
        EXPECT_NE(w, nullptr);
        if (w)
            w->setOpener([this](const QString &file) { m_opened.append(file); });
        return w;
    }

    // Gives -1 when the read fails, so a broken read cannot pass for the empty table that one test
    // expects.
    static int clientCount()
    {
        TableManagers tables;
        auto rows = (*tables.table<Clients>())->read(KeyRead<Clients>{.key = Clients::BY_NUMBER});
        return rows.ok() ? int(rows->size()) : -1;
    }

    // Presses "Да" and waits for the window to close.
    static void runToEnd(ClientSheetWindow *w)
    {
        // The QPointer turns null when the window is destroyed, which makes it the test for
        // closing. The caller's raw pointer dangles after that, so each further step starts a new
        // window.
        QPointer<ClientSheetWindow> alive(w);
        w->okButton()->click();
        EXPECT_TRUE(waitFor([&] { return alive.isNull(); }, 30000));
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_files;
    QStringList m_opened;
};

TEST_F(ClientSheetWindowTest, TwoFacesWithTheirTextsAndDefaultFiles)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    struct Case
    {
        const char *procedure;
        QString file;
        QString third;
    };
    for (const Case &c : {Case{"Ask_XLS", u"Clients.xlsx"_s, u"Добавить записи о контрагентах в БД из файла XLS"_s},
                          Case{"Ask_ODS", u"Clients.ods"_s, u"Добавить записи о контрагентах в БД из файла ODS"_s}}) {
        SCOPED_TRACE(c.procedure);
        ClientSheetWindow *w = start(QString::fromLatin1(c.procedure));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), u"Выгрузка / загрузка контрагентов"_s);
        // cleanPath normalizes the field's text first, so the comparison does not depend on
        // redundant separators.
        EXPECT_EQ(QDir::cleanPath(w->fileEdit()->text()), QDir(documents).filePath(c.file));
        EXPECT_EQ(w->operationButton(3)->text(), c.third);
        EXPECT_TRUE(w->operationButton(1)->isChecked());
        EXPECT_FALSE(w->progressBar()->isVisible());
        // The duplicates option belongs to the import only.
        EXPECT_FALSE(w->duplicatesCheck()->isEnabled());
        w->operationButton(3)->click();
        EXPECT_TRUE(w->duplicatesCheck()->isEnabled());
        EXPECT_TRUE(w->duplicatesCheck()->isChecked());
        w->operationButton(2)->click();
        EXPECT_FALSE(w->duplicatesCheck()->isEnabled());
        // Removes the first form before the loop starts the next one.
        delete w;
    }
}

TEST_F(ClientSheetWindowTest, ExportOpensTheSavedFileAndImportAddsItBack)
{
    {
        // The enclosing block ends this manager before the window starts working on the same
        // table.
        TableManagers tables;
        Clients c;
        c.PAY_1 = u"ООО «Ромашка»"_s;
        c.BIK1 = u"044525974"_s;
        ASSERT_TRUE((*tables.table<Clients>())->insert(c).ok());
    }
    const QString path = m_files.filePath(u"Контрагенты.ods"_s);
    ScriptedMessageBox boxes;
    ClientSheetWindow *w = start(u"Ask_ODS"_s);
    ASSERT_NE(w, nullptr);
    // Presets the file that the lookup button delivers; the click then has to put this path into
    // the field.
    w->setChosenFile(path);
    w->lookupButton()->click();
    EXPECT_EQ(w->fileEdit()->text(), path);
    w->operationButton(2)->click();
    runToEnd(w);
    EXPECT_EQ(boxes.count(), 0);
    // Equality with a one-element list also proves that the file was opened just once.
    EXPECT_EQ(m_opened, QStringList{path});
    const Result<SheetData> sheet = ClientSheetFile::read(path);
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet->cell(2, 8).text, u"044525974"_s);

    // The import asks first; "Нет" closes without reading.
    w = start(u"Ask_ODS"_s);
    w->fileEdit()->setText(path);
    w->operationButton(3)->click();
    // Must be queued before runToEnd, whose click raises the question.
    boxes.answer(MessageAnswer::No);
    runToEnd(w);
    EXPECT_EQ(boxes.last().caption, u"Предупреждение"_s);
    EXPECT_EQ(clientCount(), 1);

    w = start(u"Ask_ODS"_s);
    w->fileEdit()->setText(path);
    w->operationButton(3)->click();
    // The file holds the client that is already in the table. With the check cleared the import
    // adds it again, so the count goes from 1 to 2.
    w->duplicatesCheck()->setChecked(false);
    // Yes answers the question before the import, Ok closes the report after it.
    boxes.answer(MessageAnswer::Yes).answer(MessageAnswer::Ok);
    runToEnd(w);
    EXPECT_EQ(boxes.last().text, u"Удалось считать записей: 1|Добавлено записей в БД: 1"_s);
    EXPECT_EQ(clientCount(), 2);
}

TEST_F(ClientSheetWindowTest, ViewAndImportOfAMissingFileSaySo)
{
    ScriptedMessageBox boxes;
    ClientSheetWindow *w = start(u"Ask_XLS"_s);
    ASSERT_NE(w, nullptr);
    // No file of this name is ever created in the folder, so both the view and the import meet a
    // missing file.
    w->fileEdit()->setText(m_files.filePath(u"нет.xlsx"_s));
    boxes.answer(MessageAnswer::Ok);
    w->viewButton()->click();
    EXPECT_EQ(boxes.last().text, u"Отсутствует файл для просмотра !"_s);
    EXPECT_TRUE(m_opened.isEmpty());

    w->operationButton(3)->click();
    // The question comes first even though the file is missing; only after Yes does the second box
    // report it, and the window still closes.
    boxes.answer(MessageAnswer::Yes).answer(MessageAnswer::Ok);
    runToEnd(w);
    EXPECT_EQ(boxes.last().text, u"Не удалось найти файл для загрузки данных в справочник !"_s);
    EXPECT_EQ(clientCount(), 0);
}

} // namespace
