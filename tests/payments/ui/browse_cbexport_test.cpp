/*
 * Drives the client-bank export window as a user would: set a period and options, press FIND, mark
 * rows with keys, then export, clear, print or view. Documents are stored through addDocument,
 * query waits for the search to end, and rows and selected read the outcome from the listed
 * records. Message boxes are answered from a script queued before the action that raises them.
 * Saved settings outlive a window in a file, and the Launcher and working date are process-wide,
 * so SetUp and TearDown put them back around each test.
 */
#include "payments/ui/browse_cbexport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/ui/coreresourcesregistration.h"
#include "core/ui/datespinbox.h"
#include "core/ui/listprocedures.h"
#include "payments/purposeblock.h"
#include "payments/ui/form_vesk.h"
#include "payments/ui/exportprocedures.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listview.h"
#include "platform/workdate.h"
#include "support/exchangefilereader.h"
#include "support/scriptedmessagebox.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

// Stands in for the print and the form: remembers how it was started.
struct Started
{
    QString name;
    QStringList params;
    int request = 0;
    qint32 document = 0;
};
// Global because the Launcher creates the windows and the test never holds them; entries last
// until a test clears them.
std::vector<Started> g_started;

class StandInWindow final : public WindowProcedure
{
public:
    using WindowProcedure::WindowProcedure;

protected:
    bool setUp() override
    {
        Started s{procedureName(), params(), request()};
        // The pointer form of any_cast gives null on another payload type instead of throwing, so
        // a window started without a form call is recorded too, with document 0.
        if (const auto *c = std::any_cast<VeskFormCall>(&payload()))
            s.document = c->row.rec.NUMBER;
        g_started.push_back(s);
        return true;
    }
};

class BrowseCBExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        // Settings saved by an earlier test would otherwise replace the defaults that the first
        // window is expected to show.
        QFile::remove(ClientBankSettings::filePath());
        Launcher::instance().reset();
        registerCoreWindowResources();
        registerListProcedures();
        registerExportProcedures();
        m_work = day(4, 3, 2026);
        SetWorkDate(m_work);
    }
    void TearDown() override
    {
        deleteAllWindows();
        SetWorkDate(0);
        QFile::remove(ClientBankSettings::filePath());
        DataDictionary::setDataFolder({});
    }

    // Stores a document whose amount follows from its number, 100003 for document 3, and packs the
    // remark and kbk into REMARK_1 through PurposeBlock. The return value is NUMBER as it stands
    // after the insert, not the nomer passed in; use it to find the record again with stored.
    qint32 addDocument(DayNumber date, qint32 nomer, const QString &kbk = {})
    {
        Vesk d;
        d.DATEX = date;
        d.YEAR = 2026;
        d.NOMER = nomer;
        d.S1 = 100000 + nomer;
        d.QU1 = 5;
        PurposeBlock b;
        b.REMARK = u"Оплата по счету "_s + QString::number(nomer);
        b.P104 = kbk;
        d.REMARK_1 = b.join();
        auto id = m_tables.table<Vesk>().value()->insert(d);
        EXPECT_TRUE(id.ok());
        return d.NUMBER;
    }
    // Reads the record afresh from the table, so a test sees what was saved rather than what the
    // window shows. A failed fetch gives an empty Vesk, but EXPECT_TRUE has by then failed the
    // test.
    Vesk stored(qint32 number)
    {
        Vesk probe;
        probe.NUMBER = number;
        auto d = m_tables.table<Vesk>().value()->fetch(Vesk::KEY_1, probe);
        EXPECT_TRUE(d.ok());
        return d.ok() ? d->rec : Vesk();
    }

    static Browse_CBExport *open()
    {
        return qobject_cast<Browse_CBExport *>(Launcher::instance().start(u"Browse_CBExport"_s));
    }
    // Clicks FIND and runs the event loop until the window reports the search as ended, for about
    // 10 seconds at most. False means that it was still running, so callers assert the result
    // before they read the list.
    static bool query(Browse_CBExport *w)
    {
        w->button(u"FIND"_s)->click();
        QElapsedTimer t;
        t.start();
        while (w->isQuerying() && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return !w->isQuerying();
    }
    // The rows as listed: document number and selection.
    static std::vector<std::pair<qint32, int>> rows(Browse_CBExport *w)
    {
        std::vector<std::pair<qint32, int>> out;
        for (int r = 0; r < w->list()->model()->rowCount(); ++r) {
            const DRequest &rec = TableRowSource<DRequest>::tableRow(*w->list()->model()->rowAt(r)).rec;
            out.emplace_back(rec.COUNT, rec.SELECT);
        }
        return out;
    }
    static std::vector<qint32> selected(Browse_CBExport *w)
    {
        std::vector<qint32> out;
        for (const auto &[count, select] : rows(w))
            if (select == 1)
                out.push_back(count);
        return out;
    }
    static void key(Browse_CBExport *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w->list()->table(), Qt::Key(key), mods);
    }

    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it, while the folder still exists. It is built
    // before SetUp sets the data folder, so no table should be asked of it until then.
    TableManagers m_tables;
    DayNumber m_work = 0;
};

TEST_F(BrowseCBExportTest, TheSettingsTabSavesAndTheNextWindowRestoresThem)
{
    Browse_CBExport *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"Выгрузка платёжек в клиент-банк"_s);
    // The defaults: the working date and the next day, the checks on.
    EXPECT_EQ(w->startDate()->date(), m_work);
    EXPECT_EQ(w->endDate()->date(), m_work + 1);
    EXPECT_TRUE(w->checkClientBox()->isChecked());
    EXPECT_TRUE(w->fileField()->text().endsWith(u"/qqq.txt"_s)) << w->fileField()->text().toStdString();
    // isHidden tells the swatch's own state; isVisible would also be false while a parent or its
    // tab is not shown.
    EXPECT_TRUE(w->markerSwatch()->isHidden());
    EXPECT_FALSE(w->button(u"EXPORT"_s)->isEnabled());

    const QString file = m_dir.filePath(u"bank/out.txt"_s);
    w->minusDays()->setValue(2);
    w->plusDays()->setValue(3);
    w->fileField()->setText(file);
    w->checkClientBox()->setChecked(false);
    w->markerBox()->setChecked(true);
    EXPECT_FALSE(w->markerSwatch()->isHidden());
    w->markerNumber()->setValue(5);
    {
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        w->button(u"SAVEBUTTON"_s)->click();
        EXPECT_EQ(boxes.last().text, u"Настройка операции успешно сохранена !"_s);
    }
    // The old window must go first, so that the second one can only get its values from the saved
    // settings.
    delete w;

    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->minusDays()->value(), 2);
    EXPECT_EQ(w->plusDays()->value(), 3);
    EXPECT_EQ(w->fileField()->text(), file);
    EXPECT_FALSE(w->checkClientBox()->isChecked());
    EXPECT_TRUE(w->markerBox()->isChecked());
    EXPECT_EQ(w->markerNumber()->value(), 5);
    EXPECT_FALSE(w->markerSwatch()->isHidden());
    // The saved offsets apply to the working date 4 March: 2 days back and 3 ahead give 2 to 7
    // March.
    EXPECT_EQ(w->startDate()->date(), m_work - 2);
    EXPECT_EQ(w->endDate()->date(), m_work + 3);
}

TEST_F(BrowseCBExportTest, TheChecksAskBetweenBatchesAndARefusedDocumentStaysUnselected)
{
    addDocument(m_work, 1);
    addDocument(m_work, 2, u"1820102001001100011"_s); // 19 digits: the length question
    addDocument(m_work + 1, 3);
    Browse_CBExport *w = open();
    ASSERT_NE(w, nullptr);
    {
        ScriptedMessageBox boxes;
        // One answer is enough: documents 1 and 3 carry no code, so only document 2 raises a
        // question.
        boxes.answer(MessageAnswer::No);
        ASSERT_TRUE(query(w));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().text.startsWith(u"Указанный в документе код КБК: 1820102001001100011|"_s));
    }
    // A refused document stays in the list with SELECT 0; the other two are selected, which is why
    // EXPORT is still enabled.
    EXPECT_EQ(rows(w), (std::vector<std::pair<qint32, int>>{{1, 1}, {2, 0}, {3, 1}}));
    const DRequest &refused = TableRowSource<DRequest>::tableRow(*w->list()->model()->rowAt(1)).rec;
    EXPECT_EQ(refused.ACTION, 1);
    EXPECT_EQ(w->indicatorsLabel()->text(), QString());
    EXPECT_TRUE(w->button(u"EXPORT"_s)->isEnabled());

    // Without the checks nothing is asked and every document is selected.
    w->checkClientBox()->setChecked(false);
    {
        ScriptedMessageBox boxes;
        ASSERT_TRUE(query(w));
        EXPECT_EQ(boxes.count(), 0);
    }
    EXPECT_EQ(selected(w), (std::vector<qint32>{1, 2, 3}));

    // The period never turns round: a start past the end becomes the end.
    w->startDate()->setDate(m_work + 5);
    // The period is 4 to 5 March, so a start of 9 March is cut back to 5 March.
    EXPECT_EQ(w->startDate()->date(), m_work + 1);
    // A period without documents.
    w->endDate()->setDate(m_work + 6);
    // The end had to move to 10 March first; with the old end this start would be pulled back
    // again.
    w->startDate()->setDate(m_work + 5);
    ASSERT_TRUE(query(w));
    EXPECT_EQ(w->list()->model()->rowCount(), 0);
    EXPECT_EQ(w->indicatorsLabel()->text(), u"Нет документов по запросу"_s);
    EXPECT_FALSE(w->button(u"CLEAR"_s)->isEnabled());
}

TEST_F(BrowseCBExportTest, KeysMarkTheRowsAndTheExportWritesTheMarkedOnes)
{
    for (int n = 1; n <= 8; ++n)
        addDocument(m_work, n);
    Browse_CBExport *w = open();
    ASSERT_NE(w, nullptr);
    const QString path = m_dir.filePath(u"export.txt"_s);
    w->fileField()->setText(path);
    w->checkClientBox()->setChecked(false);
    w->markerBox()->setChecked(true);
    w->markerNumber()->setValue(5);

    {
        ScriptedMessageBox boxes;
        // Two answers, for Space and then F8; on an empty list each key gives its own message.
        boxes.answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        key(w, Qt::Key_Space);
        EXPECT_EQ(boxes.last().text, u"В текущем списке нет документов !"_s);
        key(w, Qt::Key_F8);
        EXPECT_EQ(boxes.last().text, u"В текущем списке нет записей !"_s);
    }
    ASSERT_TRUE(query(w));
    ASSERT_EQ(selected(w).size(), 8u);

    // Ctrl+D clears all; F8 on row 3 and row 6 marks 3 to 6; Space toggles row 8.
    key(w, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(w->indicatorsLabel()->text(), u"Найдено: 8"_s);
    EXPECT_FALSE(w->button(u"EXPORT"_s)->isEnabled());
    // Rows count from 0, so rows 2, 5 and 7 are documents 3, 6 and 8.
    w->list()->setCurrentRow(2);
    key(w, Qt::Key_F8);
    w->list()->setCurrentRow(5);
    key(w, Qt::Key_F8);
    w->list()->setCurrentRow(7);
    key(w, Qt::Key_Space);
    EXPECT_EQ(selected(w), (std::vector<qint32>{3, 4, 5, 6, 8}));
    // The label has two forms: with no marks it gives only the number found, as above, and with
    // marks the share selected.
    EXPECT_EQ(w->indicatorsLabel()->text(), u"Выбрано: 5 из 8"_s);
    // Ctrl+I twice returns to the same marks.
    key(w, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(selected(w), (std::vector<qint32>{1, 2, 7}));
    key(w, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(selected(w), (std::vector<qint32>{3, 4, 5, 6, 8}));
    EXPECT_TRUE(w->button(u"EXPORT"_s)->isEnabled());

    // The unique_ptr deletes the menu when the test body ends. TearDown deletes the windows only
    // later, so the menu is not deleted twice even if w is its parent.
    std::unique_ptr<QMenu> menu(w->buildMenu(w));
    QStringList items;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_TRUE(items.contains(u"Инвертировать\tCtrl+I"_s)) << items.join(u", "_s).toStdString();

    {
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        w->button(u"EXPORT"_s)->click();
        EXPECT_EQ(boxes.last().caption, u"Сообщение"_s);
        EXPECT_TRUE(boxes.last().text.startsWith(u"Записано документов для загрузки в клиент-банк: 5"_s))
            << boxes.last().text.toStdString();
    }
    // The file itself is read back, not just the message: the documents must stand in list order,
    // without the unmarked 1, 2 and 7.
    const ExchangeFile file = ExchangeFileReader::readFile(path);
    QStringList numbers;
    for (const ExchangeSection &s : file.documents)
        numbers << s.value(u"Номер"_s);
    EXPECT_EQ(numbers, (QStringList{u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"8"_s}));
    // The marker on the written documents only, and on their rows.
    std::vector<int> colors;
    for (int r = 0; r < w->list()->model()->rowCount(); ++r)
        colors.push_back(TableRowSource<DRequest>::tableRow(*w->list()->model()->rowAt(r)).rec.COLOR);
    EXPECT_EQ(colors, (std::vector<int>{0, 0, 5, 5, 5, 5, 0, 5}));

    // "Удалить" answered No keeps the rows; Yes empties the list.
    {
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::No).answer(MessageAnswer::Yes);
        w->button(u"CLEAR"_s)->click();
        EXPECT_EQ(boxes.last().text, u"Очистить список найденных для выгрузки платёжек ?"_s);
        EXPECT_EQ(w->list()->model()->rowCount(), 8);
        w->button(u"CLEAR"_s)->click();
        EXPECT_EQ(w->list()->model()->rowCount(), 0);
        EXPECT_FALSE(w->button(u"EXPORT"_s)->isEnabled());
    }
}

TEST_F(BrowseCBExportTest, AFailedExportSaysSoAndMarksNothing)
{
    const qint32 number = addDocument(m_work, 1);
    Browse_CBExport *w = open();
    ASSERT_NE(w, nullptr);
    // A plain file called afile stands where the export path needs a folder, so export.txt cannot
    // be created under it.
    QFile blocker(m_dir.filePath(u"afile"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w->fileField()->setText(m_dir.filePath(u"afile/export.txt"_s));
    w->checkClientBox()->setChecked(false);
    w->markerBox()->setChecked(true);
    w->markerNumber()->setValue(4);
    ASSERT_TRUE(query(w));
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    w->button(u"EXPORT"_s)->click();
    EXPECT_EQ(boxes.last().caption, u"Ошибка"_s);
    EXPECT_EQ(boxes.last().text, u"Не удалось создать TXT файл для экспорта !"_s);
    // The marker belongs to written documents only, so after the failure both the listed row and
    // the stored document must still have colour 0.
    EXPECT_EQ(TableRowSource<DRequest>::tableRow(*w->list()->model()->rowAt(0)).rec.COLOR, 0);
    EXPECT_EQ(stored(number).COLOR, 0);
}

TEST_F(BrowseCBExportTest, PrintAndViewStartTheDocumentsWindows)
{
    const qint32 number = addDocument(m_work, 1);
    g_started.clear();
    // Registered before the window is opened, under the real names, so its buttons start the
    // recording window instead of the print and the form.
    for (const QString &name : {u"Report_Vesk"_s, u"Form_Vesk"_s})
        Launcher::instance().registerProcedure(name, [](const ProcedureCall &c) { return new StandInWindow(c); });
    Browse_CBExport *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->button(u"DPRINT"_s)->isEnabled());
    w->checkClientBox()->setChecked(false);
    ASSERT_TRUE(query(w));
    ASSERT_TRUE(w->button(u"DPRINT"_s)->isEnabled());
    // Without the counterparty card in the program its button stays off.
    EXPECT_FALSE(w->button(u"VIEWCLIENT"_s)->isEnabled());
    w->button(u"DPRINT"_s)->click();
    key(w, Qt::Key_F3);
    ASSERT_EQ(g_started.size(), 2u);
    EXPECT_EQ(g_started[0].name, u"Report_Vesk"_s);
    // The document travels to the print as its second parameter, after an empty first one, whereas
    // the form gets the whole record as payload.
    EXPECT_EQ(g_started[0].params, (QStringList{QString(), QString::number(number)}));
    EXPECT_EQ(g_started[1].name, u"Form_Vesk"_s);
    EXPECT_EQ(g_started[1].request, Request::View);
    EXPECT_EQ(g_started[1].document, number);
}

} // namespace
