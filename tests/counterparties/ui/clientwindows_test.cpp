/*
 * Tests the counterparty windows (client list, card, tree, groups, projects and the tax service
 * check) by starting them through the launcher and acting on their widgets. Records are put
 * straight into tables in a temporary data folder, a window is operated, and the tables are read
 * back to see what was stored. Windows and dialogs do not block the test: it finds a dialog by its
 * type, acts on it and waits until it is gone before checking results. Message boxes take their
 * answers from a queue filled beforehand. The tax service tests run against a local HTTPS server
 * that gives a prepared reply.
 */
#include <QApplication>
#include <QTest>
#include <QDate>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTextCursor>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/waitfor.h"

#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/clients.h"
#include "core/corewindowresources.h"
#include "core/cvid.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/ui/coreprocedures.h"
#include "core/ui/coreresourcesregistration.h"
#include "core/ui/edittext.h"
#include "core/ui/listprocedures.h"
#include "core/ui/selectmark.h"
#include "core/vesk.h"
#include "counterparties/ui/browse_client.h"
#include "counterparties/ui/browse_cvid.h"
#include "counterparties/ui/browse_project.h"
#include "counterparties/ui/form_project.h"
#include "counterparties/ui/browse_treeclient.h"
#include "counterparties/ui/checkrequisitesprocedure.h"
#include "counterparties/ui/counterpartiesprocedures.h"
#include "counterparties/ui/form_client.h"
#include "counterparties/vatpayercheck.h"
#include "platform/fieldtext.h"
#include "platform/httpclient.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"
#include "platform/workdate.h"
#include "support/cannedhttpsserver.h"
#include "support/openwindow.h"
#include "support/scriptedmessagebox.h"
#include "support/waitfor.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A key press and release as the keyboard sends them.
void sendKey(QWidget *w, int key, const QString &text = {})
{
    // sendEvent delivers synchronously and straight to the widget, so the effect can be checked on
    // the next line without running the event loop.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Types a text one character at a time (Cyrillic included).
void typeText(QWidget *w, const QString &text)
{
    // The character travels in the event's text and the key code stays unknown, so letters without
    // a Qt key constant need no mapping.
    for (const QChar ch : text)
        sendKey(w, Qt::Key_unknown, QString(ch));
}

// Builds a call with a request, payload and completion, which the tests use where a window must
// return a result. Payload and completion may be left out when the test does not look at them.
ProcedureCall makeCall(const QString &name, const QStringList &params, int request, std::any payload = {},
                       Completion done = {})
{
    ProcedureCall c;
    c.name = name;
    c.params = params;
    c.request = request;
    c.payload = std::move(payload);
    c.completion = std::move(done);
    return c;
}

// Reads column 1 of every row in the order shown, so a comparison checks the sorting as well as
// the filter. Padding is trimmed off.
QStringList listNames(ListView *list)
{
    QStringList names;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        names << list->model()->displayText(r, 1).trimmed();
    return names;
}

class ClientWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        registerCoreWindowResources();
        registerCoreProcedures();
        registerListProcedures();
        registerCounterpartiesProcedures();
    }
    // Windows are deleted while their data folder is still set. The two settings are written by
    // the VAT check tests and outlive a fixture, so they are removed here to keep the next test
    // from using a server that is gone.
    void TearDown() override
    {
        deleteAllWindows();
        DataDictionary::setDataFolder({});
        HttpClient::caFileSetting().remove();
        VatPayerCheck::serviceAddress().remove();
    }

    // Works on a copy, so the caller's record is left as it was. A test that needs the stored
    // NOMER reads the row back with stored(). On failure it returns 0 and records a failed
    // expectation.
    qint64 addClient(Clients c)
    {
        auto t = m_tables.table<Clients>();
        EXPECT_TRUE(t.ok());
        auto id = t.value()->insert(c);
        EXPECT_TRUE(id.ok());
        return id.ok() ? id.value() : 0;
    }
    // Fetches from the table rather than from a window, so it shows what was really saved. A
    // missing row fails the test and yields an empty record.
    Clients stored(qint64 rowId)
    {
        auto row = m_tables.table<Clients>().value()->fetchRow(rowId);
        EXPECT_TRUE(row.ok());
        return row.ok() ? row->rec : Clients{};
    }
    // Walks the name key, so callers may rely on name order when they index the result. Returning
    // true from the callback keeps the walk going to the last row.
    QList<Clients> allClients()
    {
        QList<Clients> out;
        (void)m_tables.table<Clients>().value()->forEach(KeyRead<Clients>{.key = Clients::BY_NAME},
                                                         [&](const TableRow<Clients> &r) {
                                                             out << r.rec;
                                                             return true;
                                                         });
        return out;
    }
    static Clients named(const QString &name, const QString &inn = {})
    {
        Clients c;
        c.PAY_1 = name;
        c.INN = inn;
        return c;
    }

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first and the managers are gone before the
    // temporary folder is removed.
    TableManagers m_tables;
};

TEST_F(ClientWindowsTest, SearchFieldAnchorsTypedInCyrillic)
{
    addClient(named(u"ИП Сидоров"_s));
    addClient(named(u"Торговый дом ООО"_s));
    addClient(named(u"ООО Ромашка"_s, u"7701234567"_s));
    auto *w = static_cast<Browse_Client *>(Launcher::instance().start(u"Browse_Client"_s, {u"0"_s}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"Контрагенты"_s);
    EXPECT_EQ(w->tabs()->currentIndex(), int(Browse_Client::AllTab));
    EXPECT_EQ(listNames(w->list()).size(), 3);

    // Each typed text maps to the names left in the list. With the three clients above, a leading
    // ^ keeps names that begin with the text, and a trailing | keeps names that end with it:
    // "ООО|" finds "Торговый дом ООО" but not "ООО Ромашка". "7701" matches through the INN, and
    // the word "ПОИСК" filters nothing out.
    struct Case
    {
        QString typed;
        QStringList names;
    };
    const QList<Case> cases{
        {u"^ИП"_s, {u"ИП Сидоров"_s}},
        {u"ООО|"_s, {u"Торговый дом ООО"_s}},
        {u"7701"_s, {u"ООО Ромашка"_s}},
        {u"ПОИСК"_s, {u"ИП Сидоров"_s, u"ООО Ромашка"_s, u"Торговый дом ООО"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        w->searchField()->setFocus();
        w->searchField()->clear();
        // Typed key by key after clearing, then confirmed with Return, so the field's own key
        // handling is exercised; setText would bypass it.
        typeText(w->searchField(), c.typed);
        sendKey(w->searchField(), Qt::Key_Return, u"\r"_s);
        EXPECT_EQ(listNames(w->list()), c.names);
    }
}

TEST_F(ClientWindowsTest, ModesOpenOnTheirTabsAndOwnershipFilters)
{
    // One client for each flag: HOME for the own firm, FIZIK for a person, BLACKLIS for the
    // blacklist. The tabs below are told apart by which of the three they show.
    Clients firm = named(u"Наша фирма"_s);
    firm.HOME = 1;
    addClient(firm);
    Clients person = named(u"Петров"_s);
    person.FIZIK = 1;
    addClient(person);
    Clients black = named(u"Жулик"_s);
    black.BLACKLIS = 1;
    addClient(black);

    // Parameter "1" with a Select request opens the list as a picker for own firms, so only the
    // HOME client is listed.
    auto *picker = Launcher::instance().call(makeCall(u"Browse_Client"_s, {u"1"_s}, Request::Select));
    ASSERT_NE(picker, nullptr);
    auto *w = static_cast<Browse_Client *>(picker);
    EXPECT_EQ(w->windowTitle(), u"Выбор предприятия"_s);
    EXPECT_EQ(listNames(w->list()), QStringList{u"Наша фирма"_s});
    w->selectTab(Browse_Client::WorkingTab);
    // The working tab leaves out the blacklisted client but keeps the own firm.
    EXPECT_EQ(listNames(w->list()), (QStringList{u"Наша фирма"_s, u"Петров"_s}));
    w->ownershipButton(ClientListFilter::Person)->click();
    EXPECT_EQ(listNames(w->list()), QStringList{u"Петров"_s});
    // The ownership filter stays in force when the tab changes. "Жулик" has no FIZIK flag, so it
    // passes the Legal filter on the black tab.
    w->ownershipButton(ClientListFilter::Legal)->click();
    w->selectTab(Browse_Client::BlackTab);
    EXPECT_EQ(listNames(w->list()), QStringList{u"Жулик"_s});
    // The group tab before a group is picked lists those without a group.
    w->ownershipButton(ClientListFilter::All)->click();
    w->selectTab(Browse_Client::GroupTab);
    // None of the three has a group, so all are listed here, the blacklisted one included.
    EXPECT_EQ(listNames(w->list()).size(), 3);
}

TEST_F(ClientWindowsTest, MarkTransitionsAreStored)
{
    const qint64 id = addClient(named(u"Ромашка"_s));
    auto *w = static_cast<Browse_Client *>(Launcher::instance().start(u"Browse_Client"_s, {u"0"_s}));
    ASSERT_NE(w, nullptr);
    struct Step
    {
        int choice;
        int mark;
    };
    // Choices 3 and 1 store their own number, while choice 6 stores 0 and so clears the mark. The
    // steps run on one row, each starting from the mark the last one left.
    for (const Step &s : {Step{3, 3}, Step{1, 1}, Step{6, 0}}) {
        SCOPED_TRACE(s.choice);
        w->markClient();
        auto *dialog = openWindowOf<SelectMark>();
        ASSERT_NE(dialog, nullptr);
        dialog->choiceButton(s.choice)->click();
        // The dialog disappears some time after the click. Without this wait the next round could
        // find the old dialog, or the row could be read too early.
        ASSERT_TRUE(waitFor([&] { return openWindowOf<SelectMark>() == nullptr; }, 2000));
        EXPECT_EQ(stored(id).MARK, s.mark);
    }
    // No rows: the message, nothing else.
    ScriptedMessageBox boxes;
    boxes.answer(1);
    // The only client has no HOME flag, so the firms tab is empty.
    w->selectTab(Browse_Client::FirmsTab);
    w->markClient();
    EXPECT_EQ(boxes.last().text, u"В текущем списке нет записей !"_s);
    EXPECT_EQ(openWindowOf<SelectMark>(), nullptr);
}

TEST_F(ClientWindowsTest, CopyOpensANewCardWithTheCopiedValues)
{
    // A person with a 12-digit INN: the flag is dropped in the copied card, and the INN is what
    // brings it back on saving.
    Clients person = named(u"Петров Иван"_s, u"760307073214"_s);
    person.FIZIK = 1;
    person.BANK1 = u"Банк"_s;
    addClient(person);
    auto *w = static_cast<Browse_Client *>(Launcher::instance().start(u"Browse_Client"_s, {u"0"_s}));
    ASSERT_NE(w, nullptr);

    // Cancelled: nothing is added.
    w->copyClient();
    auto *form = openWindowOf<Form_Client>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"Добавить нового контрагента ?"_s);
    EXPECT_EQ(form->lineField(u"BANK1"_s)->text(), u"Банк"_s);
    // The copy opens with the flag cleared although the source row has FIZIK 1.
    EXPECT_EQ(form->checkField(u"FIZIK"_s)->isChecked(), false);
    form->cancel();
    ASSERT_TRUE(waitFor([&] { return openWindowOf<Form_Client>() == nullptr; }, 2000));
    EXPECT_EQ(allClients().size(), 1);

    w->copyClient();
    form = openWindowOf<Form_Client>();
    ASSERT_NE(form, nullptr);
    // Saved without touching a field, so whatever is stored comes from the copy and from the save
    // rules.
    form->save();
    ASSERT_TRUE(waitFor([&] { return openWindowOf<Form_Client>() == nullptr; }, 2000));
    const QList<Clients> all = allClients();
    ASSERT_EQ(all.size(), 2);
    // The copy gets a number of its own instead of taking over the source's.
    EXPECT_NE(all.at(0).NOMER, all.at(1).NOMER);
    EXPECT_EQ(all.at(1).BANK1, u"Банк"_s);
    // A new card with a 12-digit INN is a person's again.
    EXPECT_EQ(all.at(1).FIZIK, 1);
}

TEST_F(ClientWindowsTest, FormSaveRulesForThePersonFlag)
{
    const qint64 legal = addClient(named(u"ООО Альфа"_s, u"7707083893"_s));
    Clients old = named(u"Старый"_s, u"7707083893"_s);
    // An odd non-zero value, used to show that saving turns it into a plain 1.
    old.FIZIK = 3;
    const qint64 oldId = addClient(old);

    // The INN sets the flag only for a new card: 12 digits give 1 on insert, but the same INN
    // typed into an existing legal client leaves 0. A set flag survives a 10-digit INN, though 3
    // is written back as 1.
    struct Case
    {
        const char *name;
        int request;
        qint64 rowId;
        QString inn;
        quint8 expected;
    };
    const QList<Case> cases{
        {"insert with 12 digits", Request::Insert, 0, u"760307073214"_s, 1},
        {"change with 12 digits", Request::Change, legal, u"760307073214"_s, 0},
        {"old flag 3 stored as 1", Request::Change, oldId, u"7707083893"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableRow<Clients> row;
        // Row id 0 stands for a card not stored yet; the others are fetched so that the form gets
        // the real row to change.
        if (c.rowId)
            row = m_tables.table<Clients>().value()->fetchRow(c.rowId).value();
        else
            row.rec = named(u"Новый"_s);
        // Declared before the call because the completion writes into it by reference when the
        // form finishes.
        ProcedureResult result;
        auto *form = static_cast<Form_Client *>(Launcher::instance().call(
            makeCall(u"Form_Client"_s, {}, c.request, row, [&](const ProcedureResult &r) { result = r; })));
        ASSERT_NE(form, nullptr);
        QLineEdit *inn = form->lineField(u"INN"_s);
        inn->setFocus();
        // Selecting everything makes the typed digits replace the old INN instead of being added
        // to it.
        inn->selectAll();
        typeText(inn, c.inn);
        form->save();
        ASSERT_TRUE(waitFor([&] { return openWindowOf<Form_Client>() == nullptr; }, 2000));
        ASSERT_EQ(result.response, Response::Completed);
        // The pointer form of any_cast gives null on a different payload type, so a wrong result
        // fails the assertion below and does not throw.
        const auto *saved = std::any_cast<TableRow<Clients>>(&result.value);
        ASSERT_NE(saved, nullptr);
        // The row id comes from the result because an inserted card has none beforehand.
        EXPECT_EQ(stored(saved->rowId).FIZIK, c.expected);
        EXPECT_EQ(stored(saved->rowId).INN, c.inn);
    }
}

TEST_F(ClientWindowsTest, TabFollowsTheFieldsInTheOrderTheCardShowsThem)
{
    TableRow<Clients> row;
    row.rec = named(u"Новый"_s);
    auto *form = static_cast<Form_Client *>(
        Launcher::instance().call(makeCall(u"Form_Client"_s, {}, Request::Insert, row, [](const ProcedureResult &) {})));
    ASSERT_NE(form, nullptr);
    // focusWidget() reports a widget only inside the active window, so the form has to be
    // activated before the focus is moved.
    QApplication::setActiveWindow(form);
    QWidget *name = form->findChild<QWidget *>(u"PAY_1"_s);
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // Starts with the field after PAY_1, since the first Tab already leaves it. The names are
    // object names, so renaming a widget changes this list too.
    const QStringList expected{u"BTEXTX1"_s, u"INN"_s, u"BKPP"_s, u"KPP"_s, u"LOC:NCVID"_s, u"NAME"_s, u"COLOR"_s,
                               u"BCOLOR"_s, u"BANK1"_s, u"BIK1"_s, u"BIK2"_s, u"BUTTON10"_s, u"COUNT1"_s, u"COUNT2"_s,
                               u"BUTTON11"_s};
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Each Tab goes to whatever holds the focus at that moment, so the walk continues from the
        // previous stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // A spin box's focus sits in its inner line edit.
        while (now && now->objectName().isEmpty() && now->parentWidget())
            now = now->parentWidget();
        // A lost focus or an unnamed widget is recorded as an empty string and shows up as a
        // mismatch at that position.
        visited << (now ? now->objectName() : QString());
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(ClientWindowsTest, NameRefusesCharactersCp1251CannotHold)
{
    ScriptedMessageBox boxes;
    boxes.answer(1);
    auto *form = static_cast<Form_Client *>(Launcher::instance().call(
        makeCall(u"Form_Client"_s, {}, Request::Insert, TableRow<Clients>{})));
    ASSERT_NE(form, nullptr);
    QLineEdit *name = form->lineField(u"NAME"_s);
    name->setFocus();
    // The euro sign exists in cp1251, so these four characters pass. The check mark does not: it
    // is refused with one message and the text stays as it was.
    typeText(name, u"Аб€в"_s);
    typeText(name, u"✓"_s);
    EXPECT_EQ(name->text(), u"Аб€в"_s);
    // The count covers both typings, which proves that the accepted characters raised no box.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains(u"«✓»"_s));
}

TEST_F(ClientWindowsTest, BankByBikFindsATypedBikWithLeadingBlanks)
{
    ScriptedMessageBox boxes;
    auto *form = static_cast<Form_Client *>(Launcher::instance().call(
        makeCall(u"Form_Client"_s, {}, Request::Insert, TableRow<Clients>{})));
    ASSERT_NE(form, nullptr);
    form->lineField(u"BIK1"_s)->setText(u"  044525225"_s);
    // Answers the box shown while the bank directory is still empty; the lookup stops there with a
    // request to load it.
    boxes.answer(1);
    form->bankByBik();
    EXPECT_EQ(boxes.last().text, u"Необходимо загрузить справочник БИК !"_s);

    // The bank refers to its town by number: TOWN 5 matches NUMBER 5. The card then shows both as
    // "ПАО СБЕРБАНК, г. Москва", and KSNP goes to COUNT2.
    BIKTown town;
    town.NUMBER = 5;
    town.NAME = u"Москва"_s;
    ASSERT_TRUE(m_tables.table<BIKTown>().value()->insert(town).ok());
    BIKCode bank;
    bank.NEWNUM = u"044525225"_s;
    bank.KSNP = u"30101810400000000225"_s;
    bank.NAMEP = u"ПАО СБЕРБАНК"_s;
    bank.TOWN = 5;
    ASSERT_TRUE(m_tables.table<BIKCode>().value()->insert(bank).ok());
    boxes.answer(MessageAnswer::Yes);
    form->bankByBik();
    EXPECT_EQ(boxes.last().text, u"Считать информацию о банке по его БИК ?"_s);
    EXPECT_EQ(form->lineField(u"BANK1"_s)->text(), u"ПАО СБЕРБАНК, г. Москва"_s);
    EXPECT_EQ(form->lineField(u"COUNT2"_s)->text(), u"30101810400000000225"_s);
    // The blanks are ignored for the search only; the field keeps what the user typed.
    EXPECT_EQ(form->lineField(u"BIK1"_s)->text(), u"  044525225"_s);
    // The picker of the directory is not there yet: its path does nothing.
    EXPECT_EQ(Launcher::instance().isRegistered(u"Browse_BIK"_s), false);
    // "Найти" is usable on a card being edited.
    EXPECT_EQ(form->button(u"EGRUL"_s)->isEnabled(), true);
}

TEST_F(ClientWindowsTest, FullNameThroughTheTextEditor)
{
    auto *form = static_cast<Form_Client *>(Launcher::instance().call(
        makeCall(u"Form_Client"_s, {}, Request::Insert, TableRow<Clients>{})));
    ASSERT_NE(form, nullptr);
    form->nameField()->setPlainText(u"ООО"_s);
    form->editFullName();
    auto *editor = openWindowOf<EditText>();
    ASSERT_NE(editor, nullptr);
    // The card is disabled while the editor is open and comes back once it closes, which the last
    // check confirms.
    EXPECT_EQ(form->isEnabled(), false);
    // "ООО" is 3 characters, out of the 250 the field may hold.
    EXPECT_EQ(editor->counter()->text(), u"Заполнение поля: 3 из 250 символов"_s);
    editor->entry()->moveCursor(QTextCursor::End);
    // The name is kept on one line: the line break typed here comes back as a space, giving "ООО
    // Ромашка".
    editor->entry()->insertPlainText(u"\nРомашка"_s);
    editor->save();
    ASSERT_TRUE(waitFor([&] { return openWindowOf<EditText>() == nullptr; }, 2000));
    EXPECT_EQ(form->nameField()->toPlainText(), u"ООО Ромашка"_s);
    EXPECT_EQ(form->isEnabled(), true);
}

TEST_F(ClientWindowsTest, DeletesFollowTheRelationRules)
{
    CVid group;
    group.NAME = u"Покупатели"_s;
    ASSERT_TRUE(m_tables.table<CVid>().value()->insert(group).ok());
    Clients recipient = named(u"Получатель"_s);
    // group.NUMBER is read after the insert, because the link must hold the number of the stored
    // group.
    recipient.CVID = group.NUMBER;
    // Read back from the table for its NOMER, which the document below needs.
    recipient = stored(addClient(recipient));
    Clients payer = stored(addClient(named(u"Плательщик"_s)));
    Vesk doc;
    // The document names one client as recipient and the other as payer. Only the first link
    // prevents a delete, which the two attempts further down tell apart.
    doc.POTREB = recipient.NOMER;
    doc.PAY = payer.NOMER;
    ASSERT_TRUE(m_tables.table<Vesk>().value()->insert(doc).ok());

    ScriptedMessageBox boxes;
    // The group its counterparty names stays.
    auto *groups = static_cast<Browse_CVid *>(Launcher::instance().start(u"Browse_CVid"_s));
    ASSERT_NE(groups, nullptr);
    // Yes confirms the delete, and the second answer closes the error box that refuses it.
    boxes.answer(MessageAnswer::Yes).answer(1);
    groups->deleteGroup();
    EXPECT_EQ(boxes.last().caption, u"Ошибка удаления связанной записи"_s);
    EXPECT_EQ(groups->list()->model()->rowCount(), 1);

    auto *list = static_cast<Browse_Client *>(Launcher::instance().start(u"Browse_Client"_s, {u"0"_s}));
    ASSERT_NE(list, nullptr);
    // The recipient of a document stays; the list is by name: Плательщик, Получатель.
    list->list()->setCurrentRow(1);
    boxes.answer(MessageAnswer::Yes).answer(1);
    list->deleteClient();
    EXPECT_EQ(boxes.last().caption, u"Ошибка удаления связанной записи"_s);
    EXPECT_EQ(allClients().size(), 2);
    // A payer only goes.
    list->list()->setCurrentRow(0);
    // One answer is enough, because deleting the payer asks for confirmation and then goes through
    // without an error.
    boxes.answer(MessageAnswer::Yes);
    list->deleteClient();
    ASSERT_EQ(allClients().size(), 1);
    EXPECT_EQ(allClients().at(0).PAY_1, u"Получатель"_s);
}

TEST_F(ClientWindowsTest, PickShowsTheMessageOnceAndCancelNone)
{
    Clients c = named(u"Ромашка"_s);
    c.MESSAGEX = u"Звонить бухгалтеру"_s;
    addClient(c);
    ScriptedMessageBox boxes;

    ProcedureResult result;
    auto *w = static_cast<Browse_Client *>(Launcher::instance().call(makeCall(
        u"Browse_Client"_s, {u"2"_s}, Request::Select, {}, [&](const ProcedureResult &r) { result = r; })));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"Выбор контрагента"_s);
    // Closing the picker without a choice must report Cancelled and must not show the client's
    // message.
    w->close();
    ASSERT_TRUE(waitFor([&] { return openWindowOf<Browse_Client>() == nullptr; }, 2000));
    EXPECT_EQ(result.response, Response::Cancelled);
    EXPECT_EQ(boxes.count(), 0);

    w = static_cast<Browse_Client *>(Launcher::instance().call(makeCall(
        u"Browse_Client"_s, {u"2"_s}, Request::Select, {}, [&](const ProcedureResult &r) { result = r; })));
    ASSERT_NE(w, nullptr);
    boxes.answer(1);
    // Return in the table picks the current row, and the message is shown on the way out.
    sendKey(w->list()->table(), Qt::Key_Return, u"\r"_s);
    ASSERT_TRUE(waitFor([&] { return openWindowOf<Browse_Client>() == nullptr; }, 2000));
    EXPECT_EQ(result.response, Response::Completed);
    // Counted since the start of the test, so this covers the cancelled opening too: one box for
    // the one real pick.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, u"Звонить бухгалтеру"_s);
    EXPECT_EQ(boxes.last().icon, MessageIcon::Information);
    const auto *picked = std::any_cast<TableRow<Clients>>(&result.value);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->rec.PAY_1, u"Ромашка"_s);
}

TEST_F(ClientWindowsTest, TreeAddsIntoTheGroupOfTheLine)
{
    CVid group;
    group.NAME = u"Поставщики"_s;
    ASSERT_TRUE(m_tables.table<CVid>().value()->insert(group).ok());
    auto *tree = static_cast<Browse_TreeClient *>(Launcher::instance().start(u"Browse_TreeClient"_s));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Browse_TreeClient::popupTexts(),
              (QStringList{u"Добавить"_s, u"Изменить"_s, u"Удалить"_s, u"-"_s, u"Развернуть"_s, u"Свернуть"_s}));
    // Nothing is added on the root line.
    tree->selectLine(0);
    tree->insertClient();
    EXPECT_EQ(openWindowOf<Form_Client>(), nullptr);

    tree->selectLine(1);
    tree->insertClient();
    auto *form = openWindowOf<Form_Client>();
    ASSERT_NE(form, nullptr);
    form->nameField()->setPlainText(u"Новый поставщик"_s);
    form->save();
    ASSERT_TRUE(waitFor([&] { return openWindowOf<Form_Client>() == nullptr; }, 2000));
    ASSERT_EQ(allClients().size(), 1);
    // The test never fills in the group on the card, so it can only have come from the selected
    // line.
    EXPECT_EQ(allClients().at(0).CVID, group.NUMBER);
    // Saving moves the tree to the new client's line. The check for a negative line must come
    // before the line is used as an index.
    ASSERT_GE(tree->currentLine(), 0);
    EXPECT_EQ(tree->model().lines().at(tree->currentLine()).text, u" Новый поставщик"_s);
}

TEST_F(ClientWindowsTest, GroupCopyNeedsANewName)
{
    CVid group;
    group.NAME = u"Покупатели"_s;
    ASSERT_TRUE(m_tables.table<CVid>().value()->insert(group).ok());
    auto *w = static_cast<Browse_CVid *>(Launcher::instance().start(u"Browse_CVid"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->button(u"COPY"_s)->isEnabled(), true);
    ScriptedMessageBox boxes;
    boxes.answer(1);
    w->copyGroup();
    ASSERT_EQ(w->isEditing(), true);
    // The copy starts as an edit in place that holds the source's name, so committing it at once
    // is bound to collide with the existing group.
    EXPECT_EQ(w->editor()->text(), u"Покупатели"_s);
    EXPECT_EQ(w->commitEdit(), false);
    EXPECT_EQ(boxes.last().caption, u"Ошибка дублирования в ключе"_s);
    // A refused commit leaves the editor open, so the name can be corrected and committed again.
    EXPECT_EQ(w->isEditing(), true);
    w->editor()->setText(u"Покупатели 2"_s);
    EXPECT_EQ(w->commitEdit(), true);
    EXPECT_EQ(w->list()->model()->rowCount(), 2);
}

TEST_F(ClientWindowsTest, ProjectsByTabAndTheirRelations)
{
    // The work date is shared by the whole program. The new card takes its start date from it, and
    // it is set back to 0 after the save so that it does not reach later tests.
    SetWorkDate(DayNumbers::fromDate(QDate(2025, 3, 15)));
    auto *w = static_cast<Browse_Project *>(Launcher::instance().start(u"Browse_Project"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->button(u"copy"_s)->isEnabled(), false);
    w->insertProject();
    auto *form = openWindowOf<Form_Project>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"Добавить новый проект ?"_s);
    EXPECT_EQ(form->startField()->text(), u"15.03.2025"_s);
    form->nameField()->setText(u"Стройка"_s);
    // Given an end date, the saved project is absent from the open tab and listed on the closed
    // one.
    form->endField()->setText(u"01.04.2025"_s);
    form->save();
    ASSERT_TRUE(waitFor([&] { return openWindowOf<Form_Project>() == nullptr; }, 2000));
    SetWorkDate(0);

    // Like listNames(), but the project's name is in column 0. It reads the model on each call, so
    // it can be polled after a tab change.
    auto names = [&] {
        QStringList out;
        for (int r = 0; r < w->list()->model()->rowCount(); ++r)
            out << w->list()->model()->displayText(r, 0).trimmed();
        return out;
    };
    EXPECT_EQ(names(), QStringList{u"Стройка"_s});
    w->selectTab(Browse_Project::OpenTab);
    EXPECT_EQ(names(), QStringList{});
    w->selectTab(Browse_Project::ClosedTab);
    ASSERT_TRUE(waitFor([&] { return names() == QStringList{u"Стройка"_s}; }, 2000));

    // A project a document names stays.
    auto project = w->currentProject();
    ASSERT_TRUE(project.has_value());
    // Dates are stored as day numbers, so the expected value goes through the same conversion.
    EXPECT_EQ(project->rec.DATE_S, quint32(DayNumbers::fromDate(QDate(2025, 3, 15))));
    Vesk doc;
    // The document's VID points at the project, and this link is what makes the delete below fail.
    doc.VID = project->rec.NUMBER;
    ASSERT_TRUE(m_tables.table<Vesk>().value()->insert(doc).ok());
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Yes).answer(1);
    w->deleteProject();
    EXPECT_EQ(boxes.last().caption, u"Ошибка удаления связанной записи"_s);
    EXPECT_EQ(names(), QStringList{u"Стройка"_s});
}

class VatCheckWindowTest : public ClientWindowsTest
{
protected:
    // The order matters: the server must run before its certificate file and address can be read,
    // and both settings must be in place before the procedure starts. The check is still under way
    // on return, so callers connect to checkFinished and wait.
    CheckRequisitesProcedure *startCheck(const CannedAnswer &canned)
    {
        QString error;
        EXPECT_TRUE(m_server.start(canned, &error)) << error.toStdString();
        HttpClient::caFileSetting().setValue(m_server.caFile());
        VatPayerCheck::serviceAddress().setValue(m_server.baseUrl());
        Clients c = named(u"ПАО Сбербанк"_s, u"7707083893"_s);
        c.KPP = u"773601001"_s;
        return static_cast<CheckRequisitesProcedure *>(Launcher::instance().start(
            u"CheckRequisites"_s, {requisitesCheckCounterpartyText(c), requisitesCheckBankText(c)}));
    }

    // Destroyed only after TearDown has deleted the windows, so the server outlasts any check that
    // still talks to it.
    CannedHttpsServer m_server;
};

TEST_F(VatCheckWindowTest, AnswerComesBackFromTheWorker)
{
    CannedAnswer canned;
    // The reply names the same INN and KPP as the client that startCheck() sends, so it counts as
    // the answer for that client.
    canned.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/"
                  "soap/envelope/\"><soap:Body><NdsResponse2 xmlns=\"http://ws.unisoft/FNSNDSCAWS2/Response\" "
                  "DTActUL=\"14.03.2026\" DTActFL=\"13.03.2026\"><NP INN=\"7707083893\" KPP=\"773601001\" "
                  "DT=\"15.03.2026\" State=\"0\"/></NdsResponse2></soap:Body></soap:Envelope>";
    ScriptedMessageBox boxes;
    boxes.answer(3);
    auto *check = startCheck(canned);
    ASSERT_NE(check, nullptr);
    bool finished = false;
    QObject::connect(check, &CheckRequisitesProcedure::checkFinished, [&] { finished = true; });
    ASSERT_TRUE(waitFor([&] { return finished; }, 20000));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, u"Информация из ФНС России"_s);
    EXPECT_EQ(boxes.last().icon, MessageIcon::Information);
    // One check makes one request; a repeat would show up here.
    EXPECT_EQ(m_server.requests().size(), 1);
}

TEST_F(VatCheckWindowTest, AStalledServiceTimesOutWhileTheWindowsStayResponsive)
{
    CannedAnswer canned;
    canned.body = "<x State=\"0\"/>";
    // Far longer than the 1.5 second limit set below, so the check has to end by its own timeout
    // and not by a reply.
    canned.delaySeconds = 30;
    ScriptedMessageBox boxes;
    boxes.answer(1).answer(1);
    auto *check = startCheck(canned);
    ASSERT_NE(check, nullptr);
    // Set right after the start and before the first wait, so that the limits apply to the request
    // this test watches.
    check->options().connectTimeoutMs = 5000;
    check->options().timeoutMs = 1500;
    bool finished = false;
    QObject::connect(check, &CheckRequisitesProcedure::checkFinished, [&] { finished = true; });

    // The GUI thread goes on while the request waits.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // A 50 ms timer could fire about 30 times during the 1500 ms timeout. Asking for at least 15
    // leaves room for a slow machine, yet fails if the GUI thread is blocked during the request.
    ticker.start(50);
    ASSERT_TRUE(waitFor([&] { return check->isRequestRunning(); }, 2000));
    EXPECT_EQ(check->cancelButton()->isEnabled(), true);
    ASSERT_TRUE(waitFor([&] { return finished; }, 15000));
    EXPECT_GE(ticks, 15);
    // Two boxes in a fixed order: first the request error, then the general message that no status
    // was obtained.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.requests().at(0).text.startsWith(u"Ошибка запроса на сервер ФНС: 28"_s))
        << boxes.requests().at(0).text.toStdString();
    EXPECT_EQ(boxes.requests().at(1).text, u"Не удалось получить статус контрагента в ФНС России !"_s);
}

TEST_F(VatCheckWindowTest, CancelEndsTheCheckWithoutItsBoxes)
{
    CannedAnswer canned;
    canned.body = "<x State=\"0\"/>";
    canned.delaySeconds = 30;
    ScriptedMessageBox boxes;
    auto *check = startCheck(canned);
    ASSERT_NE(check, nullptr);
    bool finished = false;
    QObject::connect(check, &CheckRequisitesProcedure::checkFinished, [&] { finished = true; });
    // Waits until the request is really running, so the click cancels work in progress and not a
    // check that has yet to begin.
    ASSERT_TRUE(waitFor([&] { return check->isRequestRunning(); }, 2000));
    check->cancelButton()->click();
    // The 5 second limit is well under the server's 30 second delay, so the cancel cannot pass by
    // simply waiting for the reply.
    ASSERT_TRUE(waitFor([&] { return finished; }, 5000));
    // No answers were queued, because a cancelled check must end without an error or result box.
    EXPECT_EQ(boxes.count(), 0);
}

} // namespace
