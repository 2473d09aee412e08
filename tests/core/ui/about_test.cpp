#include "core/ui/about.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "core/brwmem.h"
#include "core/chem.h"
#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/ui/coreprocedures.h"
#include "platform/database.h"
#include "platform/protectedfile.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowregistry.h"
#include "platform/workdate.h"
#include "tests/support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList g_mailParams;

class MailStandIn final : public WindowProcedure
{
public:
    explicit MailStandIn(const ProcedureCall &c) : WindowProcedure(c) { setGuard(Guard::Register); }

protected:
    bool setUp() override
    {
        g_mailParams = params();
        return false;
    }
};

class AboutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        WindowProcedure::setResourcesFactory(&CoreWindowResources::create);
        WindowRegistry::instance().reset();
        Launcher::instance().reset();
        registerCoreProcedures();
        g_mailParams.clear();
    }
    // Windows close while their resources factory is still set, and files and the shared database
    // are released before the data folder is reset. The temporary folder goes last, with the
    // fixture object.
    void TearDown() override
    {
        closeAllWindows();
        WindowRegistry::instance().setBlockMulti(false);
        WindowProcedure::setResourcesFactory({});
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }
    QPointer<About> open()
    {
        return qobject_cast<About *>(Launcher::instance().start(u"About"_s, {u"82931"_s}));
    }
    // Matches column 0 exactly and takes the first hit. The marker for an absent row differs from
    // an empty string, so a blank cell can be told from a missing row.
    QString cellText(QTableWidget *list, const QString &first, int column)
    {
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->item(r, 0)->text() == first)
                return list->item(r, column)->text();
        return u"<missing>"_s;
    }
    QTemporaryDir m_dir;
};

TEST_F(AboutTest, ShowsTheRecordCountsAndSizes)
{
    {
        // The inner scope destroys the table managers before the window opens and counts the
        // records.
        TableManagers tables;
        for (int i = 1; i <= 4; ++i) {
            Chem c;
            c.NUMBER = quint16(i);
            ASSERT_TRUE(tables.table<Chem>().value()->insert(c).ok());
        }
    }
    QPointer<About> w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"О программе ..."_s);
    EXPECT_EQ(w->tableList()->rowCount(), 12);
    EXPECT_EQ(cellText(w->tableList(), u"Справочник видов платежей"_s, 1), u"4"_s);
    EXPECT_EQ(cellText(w->tableList(), u"Справочник видов платежей"_s, 2), u"23"_s);
    // Four records of 23 bytes are 92 bytes; 92 / 1024 = 0.0898, shown as 0.090.
    EXPECT_EQ(cellText(w->tableList(), u"Справочник видов платежей"_s, 3), u"0.090"_s);
    EXPECT_EQ(cellText(w->tableList(), u"Справочник контрагентов"_s, 1), QString());   // blank for 0
    EXPECT_EQ(cellText(w->tableList(), u"Платежные поручения в банк"_s, 2), u"1,068"_s);
    EXPECT_EQ(w->buildDateLabel()->text(), AboutInfo::buildDateLine(82931));
    EXPECT_EQ(w->systemValue(u"Текущая дата"_s), AboutInfo::workDateText(GetWorkDate()));
    EXPECT_TRUE(w->systemValue(u"Размер БД"_s).endsWith(u" MByte"_s));
    EXPECT_FALSE(w->systemValue(u"Операционная система"_s).isEmpty());
    QStringList tabs;
    for (int i = 0; i < w->tabs()->count(); ++i)
        tabs.append(w->tabs()->tabText(i));
    EXPECT_EQ(tabs, (QStringList{u" Параметры "_s, u" Компоненты "_s, u" База Данных "_s, u" Dovra "_s}));
}

TEST_F(AboutTest, ListsTheComponentsAndAsksForLibreOfficeAside)
{
    QPointer<About> w = open();
    ASSERT_TRUE(w);
    QTableWidget *list = w->componentList();
    EXPECT_EQ(cellText(list, u"libQt6Core.so.6"_s, 2), QString::fromLatin1(qVersion()));
    EXPECT_NE(cellText(list, u"XLSX"_s, 1), u"<missing>"_s);
    EXPECT_EQ(cellText(list, u"EOO"_s, 1), u"<missing>"_s);
    QElapsedTimer t;
    t.start();
    // The list is completed while events run, so they are pumped for up to 20 seconds, with a 5 ms
    // sleep to avoid a busy loop.
    while (!w->componentsComplete() && t.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    ASSERT_TRUE(w->componentsComplete());
    const bool installed = !QStandardPaths::findExecutable(u"soffice"_s).isEmpty();
    // Checked both ways: the row names LibreOffice exactly when soffice is found.
    EXPECT_EQ(cellText(list, u"soffice"_s, 1) == u"LibreOffice"_s, installed);
    if (!installed)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: its row is not checked";
}

TEST_F(AboutTest, MailLinksWaitForTheMailWindow)
{
    {
        QPointer<About> w = open();
        ASSERT_TRUE(w);
        ASSERT_EQ(w->links().size(), 4);
        EXPECT_FALSE(w->links().at(0)->isEnabled());
        EXPECT_FALSE(w->links().at(1)->isEnabled());
        EXPECT_TRUE(w->links().at(3)->isEnabled());
        w->close();
        QApplication::processEvents();
    }
    // Registered only now, because the first window had to show the mail links disabled; the
    // second must find the procedure and enable them.
    Launcher::instance().registerProcedure(u"SendEMail"_s, [](const ProcedureCall &c) { return new MailStandIn(c); });
    QPointer<About> w = open();
    ASSERT_TRUE(w);
    QLabel *mail = w->links().at(1);
    ASSERT_TRUE(mail->isEnabled());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), mail->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mail, &press);
    ASSERT_EQ(g_mailParams.size(), 3);
    EXPECT_EQ(g_mailParams.at(1), u"Вопрос по программе Orlam «Кирлепа»"_s);
    EXPECT_EQ(g_mailParams.at(0), mail->text());
}

TEST_F(AboutTest, OneWindowAtATime)
{
    // Set before the first start, so the second one is refused while the first window is still
    // open.
    WindowRegistry::instance().setBlockMulti(true);
    QPointer<About> w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(open(), nullptr);
}

} // namespace
