/*
 * Drives the archive window of counterparties and their documents against tables in a temporary
 * folder. SetUp points the program-wide settings at that folder, registers the window procedures
 * and stores four clients; the tests then start the window through the Launcher, filter the client
 * list, choose a client and read the document list that follows it. The last test goes on into the
 * document form opened by a copy and checks that wiring there reaches both the table and the
 * window's list.
 */
#include "payments/ui/browse_archive.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/programstartup.h"
#include "core/ui/coreresourcesregistration.h"
#include "core/ui/listprocedures.h"
#include "payments/ui/form_vesk.h"
#include "payments/ui/paymentsprocedures.h"
#include "platform/database.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"
#include "platform/ui/windowregistry.h"
#include "platform/workdate.h"
#include "support/scriptedmessagebox.h"
#include "support/windowreset.h"

using namespace Qt::StringLiterals;

namespace {

DayNumber day(int d, int m, int y = 2026)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

class BrowseArchiveTest : public ::testing::Test
{
protected:
    // The data folder is set before TableManagers is created. The working date of 20.04.2026 is
    // what the default period, the copy's year and its bank date rest on in the tests.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        setLfPath(m_dir.filePath(u"lf.dat"_s));
        Database::dropShared(u"BrwFMem"_s);
        resetWindows();
        registerCoreWindowResources();
        registerListProcedures();
        registerPaymentsProcedures();
        SetWorkDate(day(20, 4));
        m_tables = std::make_unique<TableManagers>();
        ::SetUp set;
        set.CURRENTX = 1;
        set.PAY_OUT_DEFAULT = 1;
        set.PERIOD = 93;
        // Qualified with :: because inside the fixture plain SetUp names this method, not the
        // record type.
        ASSERT_TRUE(m_tables->table<::SetUp>().value()->insert(set).ok());
        // The four clients cover each pairing of the person and black list flags. Only the first
        // has an account number and only the fourth a phone note, so those masks can match one
        // row.
        addClient(1, u"ООО Альфа"_s, 0, 0, u"40702810900000000001"_s);
        addClient(2, u"Андреев Иван"_s, 1, 0);
        addClient(3, u"ООО Черный"_s, 0, 1);
        addClient(4, u"Борисов Петр"_s, 1, 1, {}, u"звонить после обеда"_s);
    }
    void TearDown() override
    {
        // Windows go first, while the tables still exist; the process-wide date and paths are
        // cleared after them so that the next test does not inherit them.
        closeAllWindows();
        m_tables.reset();
        SetWorkDate(0);
        setLfPath({});
        DataDictionary::setDataFolder({});
    }
    // A failed ASSERT here leaves only this helper: the test is marked failed, but SetUp carries
    // on with the next client.
    void addClient(qint32 n, const QString &name, quint8 person, quint8 black, const QString &account = {},
                   const QString &phoneNote = {})
    {
        Clients c;
        c.NOMER = n;
        c.PAY_1 = name;
        c.FIZIK = person;
        c.BLACKLIS = black;
        c.COUNT1 = account;
        c.P_REM_1 = phoneNote;
        ASSERT_TRUE(m_tables->table<Clients>().value()->insert(c).ok());
    }
    TableRow<Vesk> addDoc(qint32 recipient, DayNumber date, DayNumber bank = 0)
    {
        Vesk d;
        d.DATEX = date;
        d.YEAR = DayNumbers::toDate(date).year();
        d.NOMER = 10;
        d.POTREB = recipient;
        d.PAY = 1;
        d.S1 = 1000;
        d.D_BANK = bank;
        auto id = m_tables->table<Vesk>().value()->insert(d);
        EXPECT_TRUE(id.ok());
        return {id.value(), d};
    }
    static QStringList names(Browse_Archive &w)
    {
        // Names in the order shown, so a comparison checks the sorting as well as the filter.
        QStringList out;
        for (int r = 0; r < w.list()->model()->rowCount(); ++r)
            out.append(w.list()->model()->displayText(r, 1));
        return out;
    }
    Browse_Archive *open()
    {
        return qobject_cast<Browse_Archive *>(Launcher::instance().start(u"Browse_Archive"_s));
    }
    static void choose(Browse_Archive &w, const QString &name)
    {
        for (int r = 0; r < w.list()->model()->rowCount(); ++r)
            if (w.list()->model()->displayText(r, 1) == name)
                w.list()->setCurrentRow(r);
        // Lets pending events run, so that the document list can follow the new client before the
        // test reads it.
        QApplication::processEvents();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TableManagers> m_tables;
};

TEST_F(BrowseArchiveTest, MaskFormAndTab)
{
    Browse_Archive *w = open();
    ASSERT_NE(w, nullptr);
    // Ownership 0 keeps legal entities, 1 persons and 2 both. Tab 0 still shows black-listed
    // clients; tab 2 shows nothing else.
    const struct
    {
        const char *name;
        QString entry;
        int ownership;
        int tab;
        QStringList expected;
    } cases[] = {
        {"placeholder is no mask", u"ПОИСК"_s, 2, 0,
         {u"Андреев Иван"_s, u"Борисов Петр"_s, u"ООО Альфа"_s, u"ООО Черный"_s}},
        {"name start", u"^А"_s, 2, 0, {u"Андреев Иван"_s}},
        {"account number", u"0000001"_s, 2, 0, {u"ООО Альфа"_s}},
        {"phone note", u"после обеда"_s, 2, 0, {u"Борисов Петр"_s}},
        {"legal entities", QString(), 0, 0, {u"ООО Альфа"_s, u"ООО Черный"_s}},
        {"persons", QString(), 1, 0, {u"Андреев Иван"_s, u"Борисов Петр"_s}},
        {"black list of legal entities", QString(), 0, 2, {u"ООО Черный"_s}},
        {"black list", QString(), 2, 2, {u"Борисов Петр"_s, u"ООО Черный"_s}},
        {"no group", QString(), 2, 1,
         {u"Андреев Иван"_s, u"Борисов Петр"_s, u"ООО Альфа"_s, u"ООО Черный"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all cases, so each sets tab, ownership and mask anew, an empty mask
        // included; otherwise the case before would still filter.
        w->selectTab(c.tab);
        w->setOwnership(c.ownership);
        w->searchField()->setText(c.entry);
        w->searchField()->accept();
        QApplication::processEvents();
        EXPECT_EQ(names(*w), c.expected);
    }
}

TEST_F(BrowseArchiveTest, DocumentsOfTheCounterpartyInThePeriodOrAll)
{
    addDoc(1, day(5, 4));
    addDoc(1, day(5, 1));
    addDoc(2, day(6, 4));
    Browse_Archive *w = open();
    ASSERT_NE(w, nullptr);
    choose(*w, u"ООО Альфа"_s);
    EXPECT_EQ(w->periodStart(), day(1, 4));
    EXPECT_EQ(w->periodEnd(), day(20, 4));
    // Of client 1's two documents only 5 April lies in 1 to 20 April; the third belongs to client
    // 2 and must not appear under either tab.
    EXPECT_EQ(w->documentList()->model()->rowCount(), 1);
    w->selectDocumentTab(Browse_Archive::AllDocuments);
    EXPECT_EQ(w->documentList()->model()->rowCount(), 2);
    w->selectDocumentTab(Browse_Archive::PeriodDocuments);
    // A start typed after the end is pulled back to the end.
    w->setPeriodStart(day(30, 4));
    EXPECT_EQ(w->periodStart(), day(20, 4));
    EXPECT_EQ(w->dateField(1)->text(), u"20.04.2026"_s);
    EXPECT_EQ(w->documentList()->model()->rowCount(), 0);
    // An end before the start is corrected the same way: 1 January becomes 20 April, the current
    // start.
    w->setPeriodEnd(day(1, 1));
    EXPECT_EQ(w->periodEnd(), day(20, 4));
    EXPECT_FALSE(w->documentButton(u"dview"_s)->isEnabled());
    EXPECT_FALSE(w->documentButton(u"dcopy"_s)->isEnabled());
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    w->viewDocument();
    EXPECT_EQ(boxes.last().text, u"В текущем списке нет документов !"_s);
    w->setPeriodStart(day(1, 1));
    EXPECT_EQ(w->documentList()->model()->rowCount(), 2);
    EXPECT_TRUE(w->documentButton(u"dcopy"_s)->isEnabled());
}

TEST_F(BrowseArchiveTest, CopyOfAWiredDocumentIsNewAndUnwiredAndTheFormsWireIsDone)
{
    const TableRow<Vesk> wired = addDoc(1, day(5, 4, 2025), day(6, 4, 2025));
    Browse_Archive *w = open();
    ASSERT_NE(w, nullptr);
    choose(*w, u"ООО Альфа"_s);
    // The document is from April 2025, outside the default period, so the period tab would not
    // list it.
    w->selectDocumentTab(Browse_Archive::AllDocuments);
    ASSERT_EQ(w->documentList()->model()->rowCount(), 1);
    w->copyDocument();
    Form_Vesk *form = nullptr;
    for (WindowProcedure *p : Launcher::instance().openWindows())
        if (auto *f = qobject_cast<Form_Vesk *>(p))
            form = f;
    ASSERT_NE(form, nullptr);
    const Vesk shown = form->shownRecord();
    EXPECT_NE(shown.NUMBER, wired.rec.NUMBER);
    EXPECT_EQ(shown.D_BANK, 0);
    EXPECT_EQ(shown.YEAR, 2026);
    EXPECT_EQ(shown.POTREB, 1);
    form->wire();
    QApplication::processEvents();
    Vesk probe;
    probe.NUMBER = shown.NUMBER;
    // Read back from the table by the copy's own NUMBER, so the bank date is proved stored and not
    // just shown in the form.
    const auto stored = m_tables->table<Vesk>().value()->fetch(Vesk::KEY_1, probe);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->rec.D_BANK, GetWorkDate());
    EXPECT_EQ(w->documentList()->model()->rowCount(), 2);
}

} // namespace
