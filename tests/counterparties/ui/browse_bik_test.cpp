/*
 * Drives the bank directory window through the launcher against a small table of two towns and
 * four banks. The tests cover searching on each tab, picking a bank for a caller, editing a row in
 * place and the report after a load. SetUp registers the window's resources and procedures before
 * open() starts it by name, and the rows are inserted before the window reads them. Edits are
 * checked by fetching the record from the table again, not by what the window shows.
 */
#include "counterparties/ui/browse_bik.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/biktown.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/ui/coreresourcesregistration.h"
#include "core/ui/listprocedures.h"
#include "counterparties/ui/bikprocedures.h"
#include "platform/fieldtext.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listview.h"
#include "support/scriptedmessagebox.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes day, month, year, the order in which the window prints dates, while QDate wants the year
// first.
DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

class BrowseBikTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so nothing is written outside a valid
        // temporary folder.
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        // The launcher is a single shared instance, so it is reset before this test registers its
        // procedures.
        Launcher::instance().reset();
        registerCoreWindowResources();
        registerListProcedures();
        registerBikProcedures();
        addTown(1, u"МОСКВА"_s);
        addTown(2, u"СТАВРОПОЛЬ"_s);
        // The banks are inserted out of BIK order on purpose of the listing check: 040702615 goes
        // in third but must be shown first.
        addBank(u"044525225"_s, u"30101810400000000225"_s, u"ПАО СБЕРБАНК"_s, 1);
        addBank(u"044525974"_s, u"30101810145250000974"_s, u"АО ТИНЬКОФФ БАНК"_s, 1);
        addBank(u"040702615"_s, u"30101810907020000615"_s, u"СТАВРОПОЛЬСКОЕ ОТДЕЛЕНИЕ N5230"_s, 2);
        // A bank without a town (town number 0).
        addBank(u"046577674"_s, u"30101810500000000674"_s, u"УРАЛЬСКИЙ БАНК"_s, 0);
    }
    void TearDown() override
    {
        // The windows go first, while the data folder they read from is still set.
        deleteAllWindows();
        DataDictionary::setDataFolder({});
    }

    void addTown(qint32 number, const QString &name)
    {
        BIKTown t{number, name};
        ASSERT_TRUE(m_tables.table<BIKTown>().value()->insert(t).ok());
    }
    void addBank(const QString &bik, const QString &ks, const QString &name, qint32 town)
    {
        BIKCode b;
        b.NEWNUM = bik;
        b.KSNP = ks;
        b.NAMEP = name;
        b.TOWN = town;
        // All banks carry the same day, the one the information label is expected to show until a
        // load brings another.
        b.DT_IZM = day(20, 8, 2026);
        ASSERT_TRUE(m_tables.table<BIKCode>().value()->insert(b).ok());
    }
    static Browse_BIK *open()
    {
        // The cast gives null when the launcher returns no window or one of another type, so
        // callers assert on the result before using it.
        return qobject_cast<Browse_BIK *>(Launcher::instance().start(u"Browse_BIK"_s));
    }
    static QString currentBik(Browse_BIK *w)
    {
        // No current bank gives an empty string, which makes a comparison fail instead of
        // dereferencing nothing.
        auto b = w->currentBank();
        return b ? FieldText::clip(b->rec.NEWNUM) : QString();
    }
    static QStringList shownBiks(Browse_BIK *w)
    {
        // Reads the model's first column row by row, so the order of the result is the order on
        // screen.
        QStringList out;
        for (int r = 0; r < w->list()->model()->rowCount(); ++r)
            out << w->list()->model()->displayText(r, 0).trimmed();
        return out;
    }

    QTemporaryDir m_dir;
    TableManagers m_tables;
};

TEST_F(BrowseBikTest, SearchesByBikAccountNameAndTown)
{
    Browse_BIK *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"Банковские идентификационные коды (БИК)"_s);
    EXPECT_EQ(w->infoLabel()->text(), u"Актуальность БИК на 20.08.2026 г."_s);
    EXPECT_EQ(shownBiks(w), (QStringList{u"040702615"_s, u"044525225"_s, u"044525974"_s, u"046577674"_s}));

    // Enter in the search field searches at once.
    w->bikField()->setText(u"0445259"_s);
    // The typed text is only the start of a BIK. Its seventh digit decides: 0445259 matches
    // 044525974, while 044525225 has a 2 there.
    QTest::keyClick(w->bikField(), Qt::Key_Return);
    EXPECT_EQ(currentBik(w), u"044525974"_s);

    w->selectTab(Browse_BIK::KsTab);
    EXPECT_TRUE(w->ksField()->isVisibleTo(w));
    EXPECT_FALSE(w->bikField()->isVisibleTo(w));
    w->ksField()->setText(u"3010181050"_s);
    // Again a prefix: of the four accounts only 30101810500000000674 begins with 3010181050; the
    // others go on with 40, 14 and 90 after 30101810.
    QTest::keyClick(w->ksField(), Qt::Key_Return);
    EXPECT_EQ(currentBik(w), u"046577674"_s);

    w->selectTab(Browse_BIK::NameTab);
    // The lower-case text finds a name stored in capitals, so the search on this tab ignores case.
    w->list()->locate(u"став"_s);
    EXPECT_EQ(currentBik(w), u"040702615"_s);

    // Before a town is picked the tab lists nothing, the bank without a town
    // included.
    w->selectTab(Browse_BIK::TownTab);
    EXPECT_EQ(w->list()->model()->rowCount(), 0);
    // Only the two real towns are offered; town number 0 gets no entry of its own.
    ASSERT_EQ(w->townList()->count(), 2);
    EXPECT_EQ(w->townList()->itemText(0), u"МОСКВА"_s);
    // The signal is emitted by hand because QComboBox sends activated() only for a user's choice,
    // not when the index is set from code.
    Q_EMIT w->townList()->activated(0);
    EXPECT_EQ(w->town(), 1);
    EXPECT_EQ(shownBiks(w), (QStringList{u"044525225"_s, u"044525974"_s}));
    Q_EMIT w->townList()->activated(1);
    EXPECT_EQ(shownBiks(w), QStringList{u"040702615"_s});
}

TEST_F(BrowseBikTest, SelectModeAnswersWithTheChosenBank)
{
    Browse_BIK *directory = open();
    ASSERT_NE(directory, nullptr);

    ProcedureResult answer;
    bool answered = false;
    ProcedureCall call;
    call.name = u"Browse_BIK"_s;
    call.request = Request::Select;
    // The answer comes back through this callback, which fills the two locals above; they must
    // live until the picker has answered.
    call.completion = [&](const ProcedureResult &r) {
        answer = r;
        answered = true;
    };
    // The picker opens while the directory window is open.
    auto *picker = qobject_cast<Browse_BIK *>(Launcher::instance().call(call));
    ASSERT_NE(picker, nullptr);
    EXPECT_NE(picker, directory);
    EXPECT_EQ(picker->windowTitle(), u"Выбор банка из справочника БИК"_s);
    picker->bikField()->setText(u"044525225"_s);
    QTest::keyClick(picker->bikField(), Qt::Key_Return);
    picker->chooseCurrent();
    // Runs pending events so that an answer that is queued can arrive before it is checked.
    QApplication::processEvents();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answer.response, Response::Completed);
    // The pointer form of any_cast gives null for a value of another type, where the reference
    // form would throw.
    const auto *row = std::any_cast<TableRow<BIKCode>>(&answer.value);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(FieldText::clip(row->rec.NEWNUM), u"044525225"_s);
    EXPECT_EQ(FieldText::clip(row->rec.NAMEP), u"ПАО СБЕРБАНК"_s);
}

TEST_F(BrowseBikTest, TheRowIsEditedInPlace)
{
    Browse_BIK *w = open();
    ASSERT_NE(w, nullptr);
    w->bikField()->setText(u"044525225"_s);
    QTest::keyClick(w->bikField(), Qt::Key_Return);
    w->changeBank();
    ASSERT_TRUE(w->isEditing());
    ASSERT_NE(w->editor(Browse_BIK::F_NAMEP), nullptr);
    EXPECT_EQ(w->editor(Browse_BIK::F_NAMEP)->text(), u"ПАО СБЕРБАНК"_s);
    w->editor(Browse_BIK::F_NAMEP)->setText(u"ПАО СБЕРБАНК РОССИИ"_s);
    w->editor(Browse_BIK::F_SRVCS)->setText(u"3"_s);
    w->editor(Browse_BIK::F_DATEIN)->setText(u"01.02.1995"_s);
    // Enter in one editor saves the whole row, so the service and date fields changed above are
    // stored with the name.
    QTest::keyClick(w->editor(Browse_BIK::F_NAMEP), Qt::Key_Return);
    EXPECT_FALSE(w->isEditing());

    // Only the key field is filled, which is all the lookup by BIK needs.
    BIKCode probe;
    probe.NEWNUM = u"044525225"_s;
    auto stored = m_tables.table<BIKCode>().value()->fetch(BIKCode::BY_BIK, probe);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(FieldText::clip(stored->rec.NAMEP), u"ПАО СБЕРБАНК РОССИИ"_s);
    EXPECT_EQ(stored->rec.SRVCS, 3);
    EXPECT_EQ(stored->rec.DATEIN, day(1, 2, 1995));
    // The town was not edited and must survive the save unchanged.
    EXPECT_EQ(stored->rec.TOWN, 1);

    // Esc drops the edit.
    w->changeBank();
    w->editor(Browse_BIK::F_NAMEP)->setText(u"другое"_s);
    QTest::keyClick(w->editor(Browse_BIK::F_NAMEP), Qt::Key_Escape);
    EXPECT_FALSE(w->isEditing());
    // Fetched anew after Esc: the table still has the name from the first edit.
    auto kept = m_tables.table<BIKCode>().value()->fetch(BIKCode::BY_BIK, probe);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(FieldText::clip(kept->rec.NAMEP), u"ПАО СБЕРБАНК РОССИИ"_s);
}

TEST_F(BrowseBikTest, ALoadShowsItsDateAndCountsAndAFailedOneNothing)
{
    Browse_BIK *w = open();
    ASSERT_NE(w, nullptr);
    ScriptedMessageBox boxes;
    // Date 0 stands for a load that brought nothing: no box appears and the label keeps its day.
    w->loadDone(0, 4);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(w->infoLabel()->text(), u"Актуальность БИК на 20.08.2026 г."_s);

    // Stands in for what a load would add. The window is told that there were 4 records before and
    // finds 5 in the table itself.
    addBank(u"041234567"_s, u"30101810000000000567"_s, u"НОВЫЙ БАНК"_s, 2);
    boxes.answer(MessageAnswer::Ok);
    w->loadDone(day(1, 9, 2026), 4);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, u"Сообщение"_s);
    EXPECT_EQ(boxes.last().text, u"Загрузка справочника БИК произведена успешно.||Актуальность справочника БИК на "
                                 u"01.09.2026 г.||Было записей в справочнике БИК:  4|Стало записей в справочнике БИК: 5"_s);
    EXPECT_EQ(w->infoLabel()->text(), u"Актуальность БИК на 01.09.2026 г."_s);
    // The open list has to be read again after a load, or the new bank would not appear.
    EXPECT_EQ(w->list()->model()->rowCount(), 5);
}

} // namespace
