/*
 * Tests the payment form together with its document list, pickers and stored rows. A typical test
 * reserves or saves a document, opens the form on it through the launcher, sets fields or clicks
 * buttons, then reads the row back by its id. Completion callbacks, pickers and closing windows
 * run through the event loop, so events have to be processed between an action and its check. Fake
 * pickers and a fake calculator take their answers from globals that a test sets beforehand. The
 * work date is fixed at 20.04.2026, and many expected dates derive from it.
 */
#include "payments/ui/form_vesk.h"

#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "core/clients.h"
#include "core/codkbk.h"
#include "core/datadictionary.h"
#include "core/programstartup.h"
#include "core/remark.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/ui/coreresourcesregistration.h"
#include "core/ui/listprocedures.h"
#include "core/ui/listwindow.h"
#include "payments/purposeblock.h"
#include "payments/purposetext.h"
#include "payments/ui/askpns.h"
#include "payments/ui/askvesk.h"
#include "payments/ui/browse_kbk.h"
#include "payments/ui/browse_remark.h"
#include "payments/ui/browse_vesk.h"
#include "payments/ui/directoryprocedures.h"
#include "payments/ui/paymentsprocedures.h"
#include "payments/ui/vesk_purposecommands.h"
#include "payments/veskdocuments.h"
#include "platform/database.h"
#include "platform/runtimeerrors.h"
#include "platform/transaction.h"
#include "platform/fieldtext.h"
#include "platform/messagebox.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listview.h"
#include "platform/ui/windowregistry.h"
#include "platform/workdate.h"
#include "support/damagedpage.h"
#include "support/openwindow.h"
#include "support/scriptedmessagebox.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Blacklisted = u"Операции по клиенту запрещены - он в черном списке !"_s;

// The counterparty picker as the form calls it: answers at once with the
// counterparty the test chose.
qint32 g_pick = 0;
// The answer carries just a number and an arbitrary row id of 1; the name stays empty. A name that
// later appears in the form must therefore have been read from the client table. A choice of 0
// answers as a cancelled pick.
class FakeClientPicker final : public WindowProcedure
{
public:
    explicit FakeClientPicker(const ProcedureCall &c) : WindowProcedure(c) { setGuard(Guard::Register); }

protected:
    bool setUp() override
    {
        // A zero timer delays the answer until setUp has returned and the launcher has finished
        // the call. Finishing inside setUp would end the window while it is still being opened.
        QTimer::singleShot(0, this, [this] {
            Clients c;
            c.NOMER = g_pick;
            finish(g_pick ? Response::Completed : Response::Cancelled, TableRow<Clients>{1, c});
        });
        return true;
    }
};

// The calculator as the form calls it: notes its start value and answers
// with the value the test chose (none: cancelled, the start value back).
std::optional<double> g_calcAnswer;
// Kept as the text that was passed, so a test can check the exact format the form hands over.
QString g_calcStart;
class FakeCalculator final : public WindowProcedure
{
public:
    explicit FakeCalculator(const ProcedureCall &c) : WindowProcedure(c) { setGuard(Guard::Register); }

protected:
    bool setUp() override
    {
        g_calcStart = param(0);
        QTimer::singleShot(0, this, [this] {
            // A cancelled run still carries a value, the start amount. The form therefore has to
            // look at the response and not just at whether a number came back.
            if (g_calcAnswer)
                finish(Response::Completed, *g_calcAnswer);
            else
                finish(Response::Cancelled, g_calcStart.toDouble());
        });
        return true;
    }
};

// Each test gets its own folder, three clients and one settings record. Client 1 is the default
// firm, 2 is an ordinary recipient and 3 is blacklisted; the tests refer to them by these numbers.
class FormVeskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        setLfPath(m_dir.filePath(u"lf.dat"_s));
        Database::dropShared(u"BrwFMem"_s);
        // Resetting comes before the registrations, so a procedure that an earlier test added,
        // such as the fake calculator, does not stay available.
        resetWindows();
        registerCoreWindowResources();
        registerListProcedures();
        registerPaymentsProcedures();
        registerDirectoryProcedures();
        // Registered after the standard procedures, so that the form's call for a client reaches
        // the fake picker.
        Launcher::instance().registerProcedure(u"Browse_Client"_s,
                                               [](const ProcedureCall &c) { return new FakeClientPicker(c); });
        SetWorkDate(DayNumbers::fromDate(QDate(2026, 4, 20)));
        m_tables = std::make_unique<TableManagers>();
        addClient(1, u"ООО Своя фирма"_s);
        addClient(2, u"ООО Хороший"_s);
        addClient(3, u"ООО Черный"_s, 1);
        ::SetUp set;
        // The record type needs its leading colons above, because within the fixture the plain
        // name means the SetUp method.
        set.CURRENTX = 1;
        set.PAY_OUT_DEFAULT = 1;
        set.PERIOD = 93;
        // This rate is what the form shows as "20.00 %" and uses for the tax line until another
        // one is typed.
        set.NDS = 20;
        ASSERT_TRUE(m_tables->table<::SetUp>().value()->insert(set).ok());
    }
    void TearDown() override
    {
        closeAllWindows();
        // The tables are released after the windows that may use them and before the data folder
        // is unset.
        m_tables.reset();
        SetWorkDate(0);
        setLfPath({});
        DataDictionary::setDataFolder({});
    }
    void addClient(qint32 n, const QString &name, quint8 black = 0)
    {
        Clients c;
        c.NOMER = n;
        c.PAY_1 = name;
        c.BLACKLIS = black;
        ASSERT_TRUE(m_tables->table<Clients>().value()->insert(c).ok());
    }
    void setDefaultFirm(qint32 n)
    {
        auto t = m_tables->table<::SetUp>().value();
        // The settings row is fetched first because the update needs both the row as read and the
        // changed copy.
        auto row = t->first(::SetUp::BY_CURRENT).value();
        ASSERT_TRUE(row.has_value());
        ::SetUp changed = row->rec;
        changed.PAY_OUT_DEFAULT = n;
        ASSERT_TRUE(t->update(*row, changed).ok());
    }
    Table<Vesk> &docs() { return *m_tables->table<Vesk>().value(); }
    // Stores a reserved document before any form opens. An insert form thus works on a row that
    // already exists, and a test can compare that row or fetch it by id.
    TableRow<Vesk> reserve(Vesk start = {}) { return VeskDocuments::reserve(*m_tables, start, GetWorkDate()).value(); }
    // The bank date decides the state: 0 leaves the document unwired, a day number makes it wired.
    // The amount of 1000 is in hundredths, that is 10.00.
    TableRow<Vesk> saved(qint32 recipient, DayNumber bank = 0)
    {
        Vesk d;
        d.DATEX = GetWorkDate();
        d.YEAR = 2026;
        d.POTREB = recipient;
        d.PAY = 1;
        d.S1 = 1000;
        d.D_BANK = bank;
        auto id = docs().insert(d);
        return {id.value(), d};
    }

    // Holds the form and its eventual answer. The result stays empty until the completion runs,
    // which lets tests prove that a refused save did not finish the form.
    struct Opened
    {
        Form_Vesk *form = nullptr;
        std::optional<ProcedureResult> result;
    };
    std::shared_ptr<Opened> open(int request, const TableRow<Vesk> &row, bool copy = false)
    {
        auto o = std::make_shared<Opened>();
        ProcedureCall c;
        c.name = u"Form_Vesk"_s;
        c.request = request;
        c.payload = VeskFormCall{row, copy};
        // The callback holds its own shared pointer, so the structure stays valid even if the form
        // answers after the caller has let go of it.
        c.completion = [o](const ProcedureResult &r) { o->result = r; };
        o->form = qobject_cast<Form_Vesk *>(Launcher::instance().call(c));
        return o;
    }

    // Sends the plus with the keypad modifier and with its text, as a real key would. Without the
    // text, the checks that the plus is not typed into the field would prove nothing.
    static void keypadPlus(QWidget *w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, u"+"_s);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Plus, Qt::KeypadModifier, u"+"_s);
        QApplication::sendEvent(w, &release);
        QApplication::processEvents();
    }
    // One round of events can queue another, for example when a picker answers, closes and returns
    // the focus, so several rounds are run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Saves the form and gives the document as stored.
    Vesk saveAndRead(Form_Vesk *form, qint64 rowId)
    {
        // A refused save is recorded as a failure, but the row is still read, so the caller's
        // comparison shows what is stored.
        EXPECT_TRUE(form->save());
        QApplication::processEvents();
        return docs().fetchRow(rowId).value().rec;
    }

    // The folder is declared before the tables, so on destruction the tables go first and no file
    // is open when the folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<TableManagers> m_tables;
};

// These buttons change the purpose or the tax fields, and they must be enabled or disabled
// together with the form's mode.
const char16_t *const PurposeButtons[] = {u"CALLREMARK", u"CLEARREMARK", u"PLUSNDS", u"CALLLOOKUP:2",
                                          u"B106",       u"BNK",         u"B110"};

TEST_F(FormVeskTest, WiredDocumentOpensReadOnlyAndDeleteBecomesView)
{
    // A bank date equal to the work date makes this document wired, and that alone turns the
    // requested change into a view.
    const auto wired = saved(2, GetWorkDate());
    {
        auto o = open(Request::Change, wired);
        ASSERT_NE(o->form, nullptr);
        EXPECT_TRUE(o->form->isViewOnly());
        EXPECT_EQ(o->form->windowTitle(), u"Просмотр платежки"_s);
        EXPECT_TRUE(o->form->button(u"OK"_s)->isHidden());
        EXPECT_TRUE(o->form->button(u"WIRING"_s)->isHidden());
        EXPECT_EQ(o->form->button(u"CANCEL"_s)->text(), u"Закрыть"_s);
        EXPECT_TRUE(o->form->lineField(u"S1"_s)->isReadOnly());
        EXPECT_TRUE(o->form->purposeField()->isReadOnly());
        EXPECT_FALSE(o->form->checkField(u"B1"_s)->isEnabled());
        EXPECT_TRUE(o->form->statementText()->text().startsWith(u"Выписка от 20.04.2026"_s));
        o->form->cancel();
    }
    ScriptedMessageBox boxes;
    // The refusal appears while the form is being opened, so its answer has to be queued before
    // open is called.
    boxes.answer(MessageAnswer::Ok);
    auto o = open(Request::Delete, wired);
    ASSERT_NE(o->form, nullptr);
    EXPECT_TRUE(o->form->isViewOnly());
    EXPECT_EQ(boxes.last().text, u"Нельзя удалять документ с проводкой по банку !"_s);
    EXPECT_TRUE(docs().fetchRow(wired.rowId).ok());
}

TEST_F(FormVeskTest, SaveJoinsTheBlockSetsTheYearAndClearsTheReservation)
{
    const auto row = reserve();
    auto o = open(Request::Insert, row);
    ASSERT_NE(o->form, nullptr);
    EXPECT_EQ(o->form->lineField(u"DATEX"_s)->text(), u"20.04.2026"_s);
    EXPECT_EQ(o->form->lineField(u"POTREB"_s)->text(), u"1"_s);   // the default firm
    o->form->lineField(u"DATEX"_s)->setText(u"5.01.2027"_s);
    o->form->lineField(u"S1"_s)->setText(u"1234.5"_s);
    // These 25 digits must come back complete, with the leading zero, so the code is text and not
    // a number.
    o->form->lineField(u"ERASE_2"_s)->setText(u"0123456789012345678901234"_s);
    o->form->purposeField()->setPlainText(u"Оплата по счету 7"_s);
    // The counter shows stored characters: 6 + 1 + 2 + 1 + 5 + 1 + 1 = 17 for this single line.
    EXPECT_EQ(o->form->purposeLength()->text(), u"17"_s);
    o->form->lineField(u"P104"_s)->setText(u"18210102010011000110"_s);
    o->form->lineField(u"P106"_s)->setText(u"ТП"_s);
    ASSERT_TRUE(o->form->save());
    QApplication::processEvents();
    ASSERT_TRUE(o->result.has_value());
    EXPECT_EQ(o->result->response, Response::Completed);
    const auto stored = docs().fetchRow(row.rowId).value().rec;
    // The year follows the typed document date, not the work date, which is still in 2026.
    EXPECT_EQ(stored.YEAR, 2027);
    EXPECT_EQ(stored.NOMER, row.rec.NOMER);
    // Amounts are stored in hundredths: 1234.5 becomes 123450.
    EXPECT_EQ(stored.S1, 123450);
    EXPECT_EQ(stored.ERASE_2, u"0123456789012345678901234"_s);
    // The purpose and the tax fields are stored joined in one text, so it is split again before
    // the parts are compared. The parts can carry padding, hence the trimming.
    const PurposeBlock block = PurposeBlock::split(stored.REMARK_1);
    EXPECT_EQ(block.REMARK.trimmed(), u"Оплата по счету 7"_s);
    EXPECT_EQ(block.P104.trimmed(), u"18210102010011000110"_s);
    EXPECT_EQ(block.P106.trimmed(), u"ТП"_s);
    EXPECT_EQ(VeskDocuments::isReserved(*m_tables, row.rec.NUMBER).value(), false);
    // A plain save must not ask the caller to wire the document.
    EXPECT_FALSE(std::any_cast<VeskFormAnswer>(o->result->value).wire);
}

TEST_F(FormVeskTest, BadInputIsRefusedAtItsFieldAndNothingIsSaved)
{
    const auto row = reserve();
    auto o = open(Request::Insert, row);
    ASSERT_NE(o->form, nullptr);
    struct Case
    {
        const char *name;
        QString field;
        QString value;
    };
    const Case cases[] = {
        {"amount 0", u"S1"_s, u"0"_s},
        {"amount below 0", u"S1"_s, u"-5"_s},
        {"amount not a number", u"S1"_s, u"abc"_s},
        {"date past 2090", u"DATEX"_s, u"02.01.2090"_s},
        {"code beyond CP1251", u"ERASE_2"_s, u"日本"_s},
        {"unknown recipient", u"POTREB"_s, u"77"_s},
    };
    // All four fields are set to valid values at the start of each pass, so just the field under
    // test can cause the refusal and a bad value from the previous case cannot hide it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        o->form->lineField(u"S1"_s)->setText(u"100"_s);
        o->form->lineField(u"DATEX"_s)->setText(u"20.04.2026"_s);
        o->form->lineField(u"ERASE_2"_s)->clear();
        o->form->lineField(u"POTREB"_s)->setText(u"2"_s);
        QLineEdit *field = o->form->lineField(c.field);
        field->setText(c.value);
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        EXPECT_FALSE(o->form->save());
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_FALSE(o->result.has_value());
        // The whole record is compared with the reserved one, so a partial write of the other,
        // valid fields would show as well.
        EXPECT_EQ(docs().fetchRow(row.rowId).value().rec, row.rec);
    }
    // Typing past 800 characters into the purpose is cut at 800.
    o->form->purposeField()->setPlainText(QString(900, u'а'));
    EXPECT_EQ(o->form->purposeField()->toPlainText().size(), 800);
    EXPECT_EQ(o->form->purposeLength()->text(), u"800"_s);
}

TEST_F(FormVeskTest, BlacklistedRecipientIsRefusedInEveryPath)
{
    struct OpenCase
    {
        const char *name;
        Vesk start;
        bool copy;
        qint32 defaultFirm;
    };
    Vesk preset;
    preset.POTREB = 3;
    // The source document already names the blacklisted client. It is stored directly, because the
    // form would refuse to save it.
    Vesk source = saved(3).rec;
    const OpenCase openings[] = {
        {"caller's preset", preset, false, 1},
        {"copy", source, true, 1},
        {"default firm", Vesk{}, false, 3},
    };
    for (const OpenCase &c : openings) {
        SCOPED_TRACE(c.name);
        // The default firm is changed before the form opens, since the opening itself fills in the
        // recipient. In the first two cases it is harmless, so the message must come from the
        // preset or the copied document.
        setDefaultFirm(c.defaultFirm);
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        auto o = open(Request::Insert, reserve(c.start), c.copy);
        ASSERT_NE(o->form, nullptr);
        EXPECT_EQ(boxes.last().text, Blacklisted);
        // The form still opens after the message, but with an empty recipient, so the refused
        // client cannot be saved by accident.
        EXPECT_EQ(o->form->lineField(u"POTREB"_s)->text(), QString());
        o->form->close();
        QApplication::processEvents();
    }
    setDefaultFirm(1);

    auto o = open(Request::Insert, reserve());
    ASSERT_NE(o->form, nullptr);
    {
        SCOPED_TRACE("typed number");
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        o->form->lineField(u"POTREB"_s)->setText(u"3"_s);
        // Setting the text from code does not emit editingFinished, so the signal that starts the
        // check is raised by hand.
        Q_EMIT o->form->lineField(u"POTREB"_s)->editingFinished();
        EXPECT_EQ(boxes.last().text, Blacklisted);
        EXPECT_EQ(o->form->lineField(u"POTREB"_s)->text(), QString());
    }
    {
        SCOPED_TRACE("pick");
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        g_pick = 3;
        o->form->pickRecipient();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(boxes.last().text, Blacklisted);
        EXPECT_EQ(o->form->lineField(u"POTREB"_s)->text(), QString());
        // The same form then accepts client 2, which shows that an earlier refusal does not block
        // later picks.
        g_pick = 2;
        o->form->pickRecipient();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(o->form->lineField(u"POTREB"_s)->text(), u"2"_s);
        EXPECT_EQ(o->form->partyLabel(u"CLI_PAY_1"_s)->text(), u"ООО Хороший"_s);
    }
    {
        // The recipient was acceptable when picked and changes in the table afterwards. The
        // refusal shows that the save checks the stored client again instead of relying on the
        // earlier answer.
        SCOPED_TRACE("at save: blacklisted after the pick");
        auto clients = m_tables->table<Clients>().value();
        Clients probe;
        probe.NOMER = 2;
        auto row = clients->fetch(Clients::BY_NUMBER, probe).value();
        Clients black = row.rec;
        black.BLACKLIS = 1;
        ASSERT_TRUE(clients->update(row, black).ok());
        o->form->lineField(u"S1"_s)->setText(u"10"_s);
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        EXPECT_FALSE(o->form->save());
        EXPECT_EQ(boxes.last().text, Blacklisted);
        EXPECT_FALSE(o->result.has_value());
    }
}

TEST_F(FormVeskTest, RefusedWiringStaysAskedAndTheListWiresTheLaterSave)
{
    // The document is inserted through the list here, because the list is the caller that acts on
    // a wiring request once the form has saved.
    auto *list = qobject_cast<Browse_Vesk *>(Launcher::instance().start(u"Browse_Vesk"_s));
    ASSERT_NE(list, nullptr);
    list->insertDocument();
    Form_Vesk *form = nullptr;
    // The list opens the form itself and returns no pointer, so it is found among the launcher's
    // open windows.
    for (WindowProcedure *w : Launcher::instance().openWindows())
        if (auto *f = qobject_cast<Form_Vesk *>(w))
            form = f;
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(list->isEnabled());
    {
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        form->wire();   // amount 0: refused
        EXPECT_EQ(boxes.count(), 1);
    }
    // The refused attempt leaves the wish to wire in place. Once the amount is right, an ordinary
    // save is enough for the list to wire the document.
    EXPECT_TRUE(form->wireRequested());
    form->lineField(u"S1"_s)->setText(u"500"_s);
    // The number is taken before the save, because the form may be gone once events have been
    // processed.
    const qint32 number = form->shownRecord().NUMBER;
    ASSERT_TRUE(form->save());
    QApplication::processEvents();
    Vesk probe;
    probe.NUMBER = number;
    const auto stored = docs().fetch(Vesk::KEY_1, probe);
    ASSERT_TRUE(stored.ok());
    // The bank date equals the work date, which proves the wiring; 500 is stored as 50000.
    EXPECT_EQ(stored->rec.D_BANK, GetWorkDate());
    EXPECT_EQ(stored->rec.S1, 50000);
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(FormVeskTest, CancelledInsertFromTheListGivesItsNumbersBack)
{
    // This document takes number 1, so the insert started from the list reserves number 2.
    saved(2);
    auto *list = qobject_cast<Browse_Vesk *>(Launcher::instance().start(u"Browse_Vesk"_s));
    ASSERT_NE(list, nullptr);
    list->insertDocument();
    Form_Vesk *form = nullptr;
    for (WindowProcedure *w : Launcher::instance().openWindows())
        if (auto *f = qobject_cast<Form_Vesk *>(w))
            form = f;
    ASSERT_NE(form, nullptr);
    const qint32 number = form->shownRecord().NUMBER;
    EXPECT_EQ(number, 2);
    form->cancel();
    QApplication::processEvents();
    Vesk probe;
    probe.NUMBER = number;
    // Both the reserved row and its reservation must be gone. A leftover row would appear as an
    // empty document, and a leftover reservation would keep the number taken.
    EXPECT_FALSE(docs().fetch(Vesk::KEY_1, probe).ok());
    EXPECT_EQ(VeskDocuments::isReserved(*m_tables, number).value(), false);
}

TEST_F(FormVeskTest, AskVeskUnwiresAWiredDocument)
{
    // Three days before 20.04.2026 gives the 17.04.2026 expected in the dialog. The date cannot be
    // edited, because for a wired document accepting removes the wiring.
    auto wired = saved(2, GetWorkDate() - 3);
    std::optional<ProcedureResult> result;
    ProcedureCall c;
    c.name = u"AskVesk"_s;
    c.payload = wired;
    c.completion = [&result](const ProcedureResult &r) { result = r; };
    auto *dlg = qobject_cast<AskVesk *>(Launcher::instance().call(c));
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->dateField()->isEnabled());
    EXPECT_EQ(dlg->dateField()->text(), u"17.04.2026"_s);
    dlg->accept();
    QApplication::processEvents();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->response, Response::Completed);
    // A bank date of 0 is the unwired state; the document itself stays.
    EXPECT_EQ(docs().fetchRow(wired.rowId)->rec.D_BANK, 0);
}

TEST_F(FormVeskTest, ListShowsThePeriodToTomorrowAndRowCommandsNeedRows)
{
    auto *list = qobject_cast<Browse_Vesk *>(Launcher::instance().start(u"Browse_Vesk"_s));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->periodStart(), DayNumbers::fromDate(QDate(2026, 4, 1)));
    // The period runs from the first of the work month to the day after the work date, so a
    // document dated tomorrow is still listed.
    EXPECT_EQ(list->periodEnd(), DayNumbers::fromDate(QDate(2026, 4, 21)));
    EXPECT_EQ(list->list()->model()->rowCount(), 0);
    EXPECT_FALSE(list->button(u"change"_s)->isEnabled());
    EXPECT_TRUE(list->button(u"insert"_s)->isEnabled());
    {
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        // The command is called directly although its button would be disabled, since it can also
        // be reached another way and has to answer with a message on an empty list.
        list->viewDocument();
        EXPECT_EQ(boxes.last().text, u"В текущем списке нет документов !"_s);
    }
    Vesk tomorrow;
    tomorrow.DATEX = GetWorkDate() + 1;
    tomorrow.YEAR = 2026;
    tomorrow.POTREB = 2;
    tomorrow.S1 = 700;
    // The row is written past the list, so it appears once the period change below makes the list
    // read again.
    docs().insert(tomorrow);
    // The end is 21.04.2026 and the requested start is the 26th. The start is cut to the 21st,
    // leaving a period of one day, which is exactly the date of the new document.
    list->setPeriodStart(list->periodEnd() + 5);   // after the end: becomes the end
    EXPECT_EQ(list->periodStart(), list->periodEnd());
    EXPECT_EQ(list->list()->model()->rowCount(), 1);
    EXPECT_TRUE(list->button(u"change"_s)->isEnabled());
    EXPECT_EQ(list->recipientLine(0)->text(), u"ООО Хороший"_s);
    EXPECT_EQ(list->list()->model()->displayText(0, 6), u"ООО Хороший"_s);
    list->selectTab(2);   // unwired
    EXPECT_EQ(list->list()->model()->rowCount(), 1);
    list->selectTab(1);   // wired in the period
    EXPECT_EQ(list->list()->model()->rowCount(), 0);
    list->selectTab(0);
    list->startTotal(SumDocuments::All);
    // The total is computed while events run. The limit of 20 rounds keeps a sum that never ends
    // from hanging the test; 700 hundredths are then shown as 7.00.
    for (int i = 0; i < 20 && list->totalRunning(); ++i)
        QApplication::processEvents();
    EXPECT_EQ(list->totalField()->text(), u"7.00"_s);
}

TEST_F(FormVeskTest, TemplatesReplaceAndAppendAndTheStoredPurposeHasCrLf)
{
    Remark replace;
    replace.NAME = u"А замена"_s;
    replace.REMARK = u"Оплата по счету 1\r\nот 01.04"_s;
    replace.TYPE_INS = u"Заменить"_s;
    Remark append;
    append.NAME = u"Б добавка"_s;
    append.REMARK = u"Без НДС"_s;
    append.TYPE_INS = u"Добавить"_s;
    for (Remark r : {replace, append})
        ASSERT_TRUE(m_tables->table<Remark>().value()->insert(r).ok());

    const auto row = reserve();
    auto o = open(Request::Insert, row);
    ASSERT_NE(o->form, nullptr);
    o->form->lineField(u"S1"_s)->setText(u"100"_s);
    o->form->purposeField()->setPlainText(u"Старое назначение"_s);
    // The names begin with consecutive letters, so row 0 is the replacing template and row 1 the
    // appending one. The order counts: the first wipes the old purpose, the second adds a line to
    // the result.
    for (int pick : {0, 1}) {
        SCOPED_TRACE(pick);
        QPushButton *b = o->form->button(u"CALLREMARK"_s);
        ASSERT_TRUE(b->isEnabled());
        b->click();
        auto *list = openWindowOf<Browse_Remark>();
        ASSERT_NE(list, nullptr);
        // The form passes its own amount to the picker in hundredths, so 100 arrives as 10000.
        EXPECT_EQ(list->exampleAmount(), 10000);
        list->list()->setCurrentRow(pick);
        list->chooseCurrent();
        settle();
    }
    EXPECT_EQ(o->form->purposeField()->toPlainText(), u"Оплата по счету 1\nот 01.04\nБез НДС"_s);
    // 17 + CR LF + 8 + CR LF + 7, as stored.
    EXPECT_EQ(o->form->purposeLength()->text(), u"36"_s);

    const Vesk stored = saveAndRead(o->form, row.rowId);
    // The editor works with single line feeds while the stored text has CR LF, so each line break
    // counts as two characters in the stored length.
    EXPECT_EQ(FieldText::clip(PurposeBlock::split(stored.REMARK_1).REMARK),
              u"Оплата по счету 1\r\nот 01.04\r\nБез НДС"_s);

    // Opening the stored document again closes the circle: the text must return to the editor's
    // form, and saving it must not double or lose a line break.
    auto again = open(Request::Change, docs().fetchRow(row.rowId).value());
    ASSERT_NE(again->form, nullptr);
    EXPECT_EQ(again->form->purposeField()->toPlainText(), u"Оплата по счету 1\nот 01.04\nБез НДС"_s);
    EXPECT_EQ(again->form->purposeLength()->text(), u"36"_s);
    // Saved unchanged, the block is the same.
    EXPECT_EQ(saveAndRead(again->form, row.rowId).REMARK_1, stored.REMARK_1);
}

TEST_F(FormVeskTest, VatLineIsAppendedAtTheFormsRate)
{
    const auto row = reserve();
    auto o = open(Request::Insert, row);
    ASSERT_NE(o->form, nullptr);
    QLineEdit *nds = o->form->lineField(u"NDS"_s);
    ASSERT_NE(nds, nullptr);
    EXPECT_EQ(nds->text(), u"20.00 %"_s);   // the setting variant's rate
    o->form->purposeField()->setPlainText(u"Оплата"_s);
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    // With no amount there is nothing to compute from, so the button just gives a message and the
    // purpose stays at its single line.
    o->form->button(u"PLUSNDS"_s)->click();
    EXPECT_EQ(boxes.last().text, u"Для расчета НДС необходимо указать сумму документа !"_s);

    o->form->lineField(u"S1"_s)->setText(u"1200"_s);
    boxes.answer(MessageAnswer::Yes);
    o->form->button(u"PLUSNDS"_s)->click();
    // The tax is contained in the amount: 1200 * 20 / 120 = 200, written as 200-00.
    EXPECT_EQ(o->form->purposeField()->toPlainText(), u"Оплата\nВ том числе НДС: 20 % на сумму 200-00 руб."_s);
    // The rate typed into the form is the one used.
    nds->setText(u"10"_s);
    boxes.answer(MessageAnswer::Yes);
    o->form->button(u"PLUSNDS"_s)->click();
    // At 10 % the contained tax is 1200 * 10 / 110 = 109.09. The line from the first click is not
    // taken out of the base; both lines come from the full amount.
    EXPECT_EQ(boxes.last().text, u"Добавить в назначение платежа строку:|В том числе НДС: 10 % на сумму 109-09 руб."_s);

    const Vesk stored = saveAndRead(o->form, row.rowId);
    EXPECT_EQ(FieldText::clip(PurposeBlock::split(stored.REMARK_1).REMARK),
              u"Оплата\r\nВ том числе НДС: 20 % на сумму 200-00 руб.\r\nВ том числе НДС: 10 % на сумму 109-09 руб."_s);
}

TEST_F(FormVeskTest, KeypadPlusPicksTheCodeAndTheTaxPeriodWithoutTypingIt)
{
    CodKBK code;
    code.NUMBER = u"18201061201010000510"_s;
    code.NAME = u"Единый налоговый платеж"_s;
    ASSERT_TRUE(m_tables->table<CodKBK>().value()->insert(code).ok());
    const auto row = reserve();
    auto o = open(Request::Insert, row);
    ASSERT_NE(o->form, nullptr);
    o->form->lineField(u"S1"_s)->setText(u"100"_s);

    QLineEdit *p104 = o->form->lineField(u"P104"_s);
    // A partly typed code shows that the key leaves existing text alone: it is still 182 while the
    // list is open, and the picked code later replaces it instead of being appended.
    p104->setText(u"182"_s);
    keypadPlus(p104);
    auto *codes = openWindowOf<Browse_KBK>();
    ASSERT_NE(codes, nullptr);
    EXPECT_TRUE(codes->isSelectMode());
    EXPECT_EQ(p104->text(), u"182"_s);
    // The save waits while the list is open.
    EXPECT_TRUE(o->form->purposeCommands()->isPicking());
    // Saving now would finish the form while a picker still owes it an answer, so the save is
    // refused and the result stays empty.
    EXPECT_FALSE(o->form->save());
    EXPECT_FALSE(o->result.has_value());
    codes->list()->setCurrentRow(0);
    codes->chooseCurrent();
    settle();
    EXPECT_EQ(p104->text(), u"18201061201010000510"_s);

    QLineEdit *p107 = o->form->lineField(u"P107"_s);
    keypadPlus(p107);
    auto *period = openWindowOf<AskPNS>();
    ASSERT_NE(period, nullptr);
    // The plus must not be left in the field, because the dialog's answer is to be its whole
    // content.
    EXPECT_TRUE(p107->text().isEmpty());
    period->okButton()->click();
    settle();
    EXPECT_EQ(p107->text(), u"Д1.04.2026"_s);   // from the document date 20.04.2026

    const PurposeBlock block = PurposeBlock::split(saveAndRead(o->form, row.rowId).REMARK_1);
    EXPECT_EQ(FieldText::clip(block.P104), u"18201061201010000510"_s);
    EXPECT_EQ(FieldText::clip(block.P107), u"Д1.04.2026"_s);
}

TEST_F(FormVeskTest, PurposeAndCalculatorButtonsFollowTheMode)
{
    // Registered before any form opens, since the calculator button is enabled just when the
    // program has such a procedure.
    Launcher::instance().registerProcedure(u"RunCalculator"_s, [](const ProcedureCall &c) { return new FakeCalculator(c); });
    struct Case
    {
        const char *name;
        int request;
        DayNumber bank;
        bool enabled;
    };
    const Case cases[] = {
        {"change", Request::Change, 0, true},
        {"view", Request::View, 0, false},
        {"wired opened for change", Request::Change, 61730, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new document. In the third one the request is a change, and the nonzero
        // bank date alone makes the form read-only.
        auto o = open(c.request, saved(2, c.bank));
        ASSERT_NE(o->form, nullptr);
        for (const char16_t *name : PurposeButtons)
            EXPECT_EQ(o->form->button(QString::fromUtf16(name))->isEnabled(), c.enabled)
                << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(o->form->button(u"BCALC1"_s)->isEnabled(), c.enabled);
        EXPECT_EQ(o->form->lineField(u"NDS"_s)->isReadOnly(), !c.enabled);
        EXPECT_EQ(o->form->purposeCommands()->isViewOnly(), !c.enabled);
        // In view mode the keypad "+" opens nothing.
        keypadPlus(o->form->lineField(u"P107"_s));
        // The same key that opens the period dialog in change mode must do nothing in the other
        // two cases. A dialog that did open is closed before the form so that the next case starts
        // without it.
        EXPECT_EQ(openWindowOf<AskPNS>() != nullptr, c.enabled);
        if (auto *d = openWindowOf<AskPNS>())
            d->close();
        settle();
        o->form->close();
        settle();
    }
}

TEST_F(FormVeskTest, CalculatorAnswerBecomesTheAmount)
{
    {
        auto o = open(Request::Insert, reserve());
        ASSERT_NE(o->form, nullptr);
        // This block runs before the registration below and covers the program without a
        // calculator. The state is taken when the form opens, so a second form is opened
        // afterwards.
        EXPECT_FALSE(o->form->button(u"BCALC1"_s)->isEnabled());   // no calculator in the program
        o->form->close();
        settle();
    }
    Launcher::instance().registerProcedure(u"RunCalculator"_s, [](const ProcedureCall &c) { return new FakeCalculator(c); });
    auto o = open(Request::Insert, reserve());
    ASSERT_NE(o->form, nullptr);
    QLineEdit *amount = o->form->lineField(u"S1"_s);
    amount->setText(u"1234.5"_s);
    g_calcAnswer = 1500.255;
    // The answer comes through a zero timer, so the amount changes only once settle has run the
    // events.
    o->form->button(u"BCALC1"_s)->click();
    settle();
    // The typed 1234.5 is handed over with two decimals.
    EXPECT_EQ(g_calcStart, u"1234.50"_s);
    EXPECT_EQ(amount->text(), u"1500.26"_s);   // rounded half away from zero
    EXPECT_EQ(o->form->focusWidget(), amount);

    g_calcAnswer.reset();   // cancelled: the amount stays
    o->form->button(u"BCALC1"_s)->click();
    settle();
    // The fake returns the start value when cancelled, and the form must ignore it because of the
    // response.
    EXPECT_EQ(amount->text(), u"1500.26"_s);

    {
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Ok);
        g_calcAnswer = 1e15;   // beyond the amount's 13 digits
        o->form->button(u"BCALC1"_s)->click();
        settle();
        EXPECT_EQ(boxes.last().text, u"Сумма документа указана неверно !"_s);
        // An answer that does not fit is refused with a message, and the last good amount stays in
        // the field.
        EXPECT_EQ(amount->text(), u"1500.26"_s);
    }
    // The global outlives this test, so it is cleared for others that use the fake calculator.
    g_calcAnswer.reset();
}

TEST_F(FormVeskTest, TheFormAndTheCommandsCountTheSame800Characters)
{
    const auto row = reserve();
    auto o = open(Request::Insert, row);
    ASSERT_NE(o->form, nullptr);
    o->form->lineField(u"S1"_s)->setText(u"1200"_s);
    QPlainTextEdit *purpose = o->form->purposeField();
    // 399 + line break + 500 shows 900 characters, stores 901: cut to 800 stored.
    purpose->setPlainText(QString(399, u'а') + u"\n"_s + QString(500, u'б'));
    // The line break counts as two stored characters: 399 + 2 + 399 = 800. The editor therefore
    // keeps 799 visible characters, one fewer than the counter shows.
    EXPECT_EQ(purpose->toPlainText(), QString(399, u'а') + u"\n"_s + QString(399, u'б'));
    EXPECT_EQ(o->form->purposeLength()->text(), u"800"_s);

    // The VAT line after 797 stored characters: cut at 800, no broken line break.
    purpose->setPlainText(QString(400, u'а') + u"\n"_s + QString(395, u'б'));
    EXPECT_EQ(o->form->purposeLength()->text(), u"797"_s);
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Yes);
    o->form->button(u"PLUSNDS"_s)->click();
    // The text stores 400 + 2 + 395 = 797 characters. Of the added line there is room for the CR
    // LF and one letter, which makes exactly 800. With one character less of room the cut would
    // fall right after the break.
    EXPECT_EQ(purpose->toPlainText(), QString(400, u'а') + u"\n"_s + QString(395, u'б') + u"\nВ"_s);
    EXPECT_EQ(o->form->purposeLength()->text(), u"800"_s);

    // The date dropped on a full purpose is cut the same way.
    o->form->dropDateOnPurpose();
    // The counting function used by the commands is asked directly, so the form's counter and the
    // commands are held to the same measure.
    EXPECT_EQ(PurposeText::storedLength(purpose->toPlainText()), 800);

    // The save takes it (the check counts the stored form too) and reads it back.
    const Vesk stored = saveAndRead(o->form, row.rowId);
    const QString remark = FieldText::clip(PurposeBlock::split(stored.REMARK_1).REMARK);
    EXPECT_EQ(remark, QString(400, u'а') + u"\r\n"_s + QString(395, u'б') + u"\r\nВ"_s);
    auto again = open(Request::Change, docs().fetchRow(row.rowId).value());
    ASSERT_NE(again->form, nullptr);
    // The stored text is converted by the same function as the expected value, so the comparison
    // covers reading a purpose of full length and not the conversion itself.
    EXPECT_EQ(again->form->purposeField()->toPlainText(), PurposeText::toEditor(remark));
    EXPECT_EQ(again->form->purposeLength()->text(), u"800"_s);
}

TEST_F(FormVeskTest, ADamagedPageOfThePaymentsShowsTheDamagedFileMessageAndStopsWrites)
{
    // Several documents give the table content, so that a damaged page is met when the list reads
    // it.
    for (int i = 0; i < 20; ++i)
        saved(2);
    const QString path = DataDictionary::filePath(Vesk::table());
    // The test's own connection is closed before the file is altered from outside; otherwise it
    // could go on using pages it had already read.
    m_tables.reset();
    ASSERT_TRUE(damageTablePage(path, "Vesk1"));
    // The damage is not yet known at this point. It is discovered by reading, so the later check
    // that the file counts as damaged depends on the list having been opened.
    ASSERT_FALSE(Database::isDamaged(path));

    ScriptedMessageBox boxes;
    // How many messages appear depends on how often the list reads, so each gets the default
    // answer instead of one from a fixed script.
    boxes.answerDefaultWhenEmpty();
    auto *list = qobject_cast<Browse_Vesk *>(Launcher::instance().start(u"Browse_Vesk"_s));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_GE(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, u"Файл повреждён"_s);
    EXPECT_TRUE(boxes.last().text.startsWith(u"Повреждена структура файла "_s + path)) << boxes.last().text.toStdString();

    // Nothing writes into it any more, and the check at start finds it too.
    EXPECT_TRUE(Database::isDamaged(path));
    auto db = Database::open(path);
    ASSERT_TRUE(db.ok());
    // Opening the file still works, but starting a transaction must fail, which keeps further
    // writes out of a damaged file.
    Transaction tx(*db.value(), 1);
    EXPECT_FALSE(tx.ok());
    EXPECT_EQ(tx.error().code, RuntimeError::FileCorrupt);
    // This check finds the damage by examining the file, so a later program start can report it
    // without the list having been opened.
    auto checked = db.value()->quickCheck();
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error().code, RuntimeError::FileCorrupt);
    EXPECT_EQ(checked.error().messageNo, 26);
}

} // namespace

namespace {

// Inside the frame the document form is a dialog of its own: the lists it
// calls open above it, not in the frame underneath, take the focus, and
// answer it; meanwhile the form waits disabled.
TEST_F(FormVeskTest, PickersOpenAboveTheFormAndAnswerIt)
{
    CodKBK code;
    code.NUMBER = u"18201061201010000510"_s;
    code.NAME = u"Единый налоговый платеж"_s;
    ASSERT_TRUE(m_tables->table<CodKBK>().value()->insert(code).ok());
    Remark tpl;
    tpl.NUMBER = 1;
    tpl.NAME = u"Аренда"_s;
    tpl.REMARK = u"Оплата аренды"_s;
    tpl.TYPE_INS = u"Заменить"_s;
    ASSERT_TRUE(m_tables->table<Remark>().value()->insert(tpl).ok());

    // The other tests run without a frame, where each window stands alone anyway. A real frame
    // with an MDI area is needed to show that the pickers do not land inside it.
    QMainWindow frame;
    auto *area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    Launcher::instance().setMdiArea(area);
    frame.show();
    auto o = open(Request::Insert, reserve());
    ASSERT_NE(o->form, nullptr);
    settle();

    struct Case
    {
        const char *button;
        const char *field;
        QString expected;
    };
    const Case cases[] = {
        {"CALLLOOKUP:2", "P104", u"18201061201010000510"_s},
        {"CALLREMARK", "REMARK", u"Оплата аренды"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        auto *button = o->form->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
        // The most recently opened window is last in the list. Comparing it with the form catches
        // a button that opened nothing.
        WindowProcedure *picker = Launcher::instance().openWindows().last();
        ASSERT_NE(picker, o->form);
        EXPECT_EQ(picker->subWindow(), nullptr);
        EXPECT_TRUE(area->subWindowList().isEmpty());
        ASSERT_TRUE(picker->isWindow());
        ASSERT_NE(picker->windowHandle(), nullptr);
        // The transient parent ties the picker to the form in the window system, which keeps it
        // above the form and not just above the frame.
        EXPECT_EQ(picker->windowHandle()->transientParent(), o->form->windowHandle());
        EXPECT_EQ(QApplication::activeWindow(), picker);
        EXPECT_FALSE(o->form->isEnabled());

        auto *list = qobject_cast<ListWindow *>(picker);
        // Both pickers are list windows, so one path through the base class can choose the first
        // row in either case.
        ASSERT_NE(list, nullptr);
        list->list()->setCurrentRow(0);
        list->chooseCurrent();
        settle();
        EXPECT_TRUE(o->form->isEnabled());
        EXPECT_EQ(QApplication::activeWindow(), o->form);
        // The purpose is a multi-line editor and not a line field, so its case is read through a
        // different accessor. Comparing with a string_view compares the characters, not the
        // pointers.
        const QString value = c.field == std::string_view("REMARK") ? o->form->purposeField()->toPlainText()
                                                                     : o->form->lineField(QString::fromLatin1(c.field))->text();
        EXPECT_EQ(value.trimmed(), c.expected);
    }
    // The frame and its area are locals that end with this test, so the launcher must let go of
    // the area before they are destroyed.
    Launcher::instance().setMdiArea(nullptr);
}

} // namespace
