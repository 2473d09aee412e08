/*
 * Checks the background look at the data files: a damaged table page must bring up one message box
 * and mark the file as damaged, and a sound file must do neither. The fixture creates a new base
 * in a temporary folder, and the tests start the check and pump events until a box appears or time
 * runs out.
 */
#include "core/ui/startupdatacheck.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/brwmem.h"
#include "core/createnewbase.h"
#include "core/datadictionary.h"
#include "core/vesk.h"
#include "platform/database.h"
#include "platform/protectedfile.h"
#include "support/damagedpage.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

class StartupDataCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        ASSERT_TRUE(CreateNewBase().ok());
    }
    void TearDown() override
    {
        // Files and the shared database are let go before m_dir, destroyed with the fixture,
        // deletes the folder under them.
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }
    // Starts the check and waits for what it says.
    int boxesAfterTheCheck(ScriptedMessageBox &boxes, int waitMs)
    {
        checkDataFileInBackground();
        QElapsedTimer waited;
        waited.start();
        // The loop ends at the first box, so the wait is a ceiling for the damaged file but is
        // spent in full, 1000 ms, for the sound one.
        while (boxes.count() == 0 && waited.elapsed() < waitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return boxes.count();
    }
    QTemporaryDir m_dir;
};

TEST_F(StartupDataCheck, ADamagedPaymentsFileIsReportedFromAWorker)
{
    const QString path = DataDictionary::filePath(Vesk::table());
    ASSERT_TRUE(damageTablePage(path, "Vesk1"));
    ScriptedMessageBox boxes;
    boxes.answerDefaultWhenEmpty();
    ASSERT_EQ(boxesAfterTheCheck(boxes, 4000), 1);
    EXPECT_EQ(boxes.last().caption, u"Файл повреждён"_s);
    EXPECT_TRUE(Database::isDamaged(path));
}

TEST_F(StartupDataCheck, ASoundFileSaysNothing)
{
    ScriptedMessageBox boxes;
    EXPECT_EQ(boxesAfterTheCheck(boxes, 1000), 0);
    EXPECT_FALSE(Database::isDamaged(DataDictionary::filePath(Vesk::table())));
}

} // namespace
