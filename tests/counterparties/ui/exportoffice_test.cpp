#include "counterparties/ui/exportoffice.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "core/datadictionary.h"
#include "core/save.h"
#include "core/tablemanagers.h"
#include "core/ui/coreresourcesregistration.h"
#include "counterparties/ui/askexportoffice.h"
#include "counterparties/ui/counterpartiesprocedures.h"
#include "platform/protectedfile.h"
#include "platform/ui/launcher.h"
#include "platform/workdate.h"
#include "support/scriptedmessagebox.h"
#include "support/waitfor.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ExportOfficeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        registerCoreWindowResources();
        registerCounterpartiesProcedures();
    }
    void TearDown() override
    {
        deleteAllWindows();
        SetWorkDate(0);
        DataDictionary::setDataFolder({});
    }

    static ExportOffice *exportWindow()
    {
        for (WindowProcedure *w : Launcher::instance().openWindows())
            if (auto *e = qobject_cast<ExportOffice *>(w))
                return e;
        return nullptr;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_out;
};

TEST_F(ExportOfficeWindowTest, AskThenWriteTheFileBehindTheProgressWindow)
{
    SetWorkDate(DayNumbers::fromDate(QDate(2024, 3, 5)));
    auto *ask = qobject_cast<AskExportOffice *>(Launcher::instance().start(u"AskExportOffice"_s, {u"81234"_s}));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->windowTitle(), u"Сохранить данные в файл для Tarv Kavo Xol ?"_s);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(QDir::cleanPath(ask->fileEdit()->text()), QDir(documents).filePath(u"2024-03-05.qvo"_s));

    const QString target = m_out.filePath(u"база.qvo"_s);
    ask->setChosenFile(target);
    ask->lookupButton()->click();
    EXPECT_EQ(ask->fileEdit()->text(), target);
    QPointer<AskExportOffice> askAlive(ask);
    ask->okButton()->click();
    EXPECT_TRUE(waitFor([&] { return askAlive.isNull(); }, 5000));
    ScriptedMessageBox boxes;
    EXPECT_TRUE(waitFor([] { return exportWindow() == nullptr; }, 30000));
    EXPECT_EQ(boxes.count(), 0);

    auto file = ProtectedFile::open(target, DataDictionary::ownerPassword(Save::table()));
    ASSERT_TRUE(file.ok()) << file.error().text.toStdString();
    Table<Save> table;
    ASSERT_TRUE(table.open(*(*file)->connection()).ok());
    const auto header = table.fetchRow(1);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->rec.FILE, 45);
    EXPECT_EQ(header->rec.LONG_02, 81234);
    ProtectedFile::release(target);
}

TEST_F(ExportOfficeWindowTest, ImpossibleNameSaysSo)
{
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    const QString target = m_out.filePath(u"нет/x.qvo"_s);
    ASSERT_NE(Launcher::instance().start(u"ExportOffice"_s, {target, u"1"_s}), nullptr);
    EXPECT_TRUE(waitFor([] { return exportWindow() == nullptr; }, 30000));
    EXPECT_EQ(boxes.last().text, u"Невозможно создать файл: "_s + target);
}

} // namespace
