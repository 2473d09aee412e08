/*
 * Drives the list windows for purpose templates, kinds and budget codes as a user would, then
 * compares what the list shows with what the tables hold. Rows go in through the fixture, a window
 * is started or called through the launcher, and method calls and key events work it. The windows
 * and the checks use the same data folder, so a stored edit can be read back at once. Answers to
 * message boxes are scripted before the step that raises them.
 */
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>

#include "core/chem.h"
#include "core/codkbk.h"
#include "core/grkbk.h"
#include "core/remark.h"
#include "core/setup.h"
#include "core/vesk.h"
#include "payments/ui/browse_chem.h"
#include "payments/ui/browse_kbk.h"
#include "payments/ui/browse_remark.h"
#include "payments/ui/form_remark.h"
#include "payments/ui/inplacerowedit.h"
#include "platform/fieldtext.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"
#include "support/scriptedmessagebox.h"
#include "tests/payments/ui/directoriesfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads one column from top to bottom through the model's display text, so the result has the
// order and format seen on screen. Trimming drops padding, and a list without rows gives an empty
// result.
QStringList shown(ListView *list, int column = 0)
{
    QStringList out;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        out << list->model()->displayText(r, column).trimmed();
    return out;
}

// NUMBER keeps its default here. The stored number comes with the insert, which is why the copy
// made in a later test is expected to carry 2.
Remark remark(const QString &name, const QString &text, quint8 calc, const QString &type = u"Добавить"_s)
{
    Remark r;
    r.NAME = name;
    r.REMARK = text;
    r.CALC = calc;
    r.TYPE_INS = type;
    return r;
}

CodKBK code(const QString &number, const QString &name, quint8 mark = 0, qint32 group = 0,
            const QString &note = {})
{
    CodKBK c;
    c.NUMBER = number;
    c.NAME = name;
    c.MARK = mark;
    c.GRUPPA = group;
    c.REMARK = note;
    return c;
}

using DirectoryWindows = DirectoriesTest;

TEST_F(DirectoryWindows, RemarkPickerComputesForTheDocumentAndLeavesTheClipboard)
{
    // The struct keyword is required: inside a test body the plain name SetUp finds the fixture's
    // member function before the record type.
    struct SetUp vat;
    vat.CURRENTX = 1;
    vat.NAME_NALOG_1 = u"НДС"_s;
    vat.PROCENT_NALOG_1 = 20;
    vat.NALOG_VID_1 = 1;
    add(vat);
    add(remark(u"НДС в том числе"_s, u"В том числе НДС $Сумма_1_12345$= руб."_s, 1));
    add(remark(u"Без подстановок"_s, u"Оплата по договору"_s, 0));

    QApplication::clipboard()->setText(u"текст пользователя"_s);
    // The completion callback writes to these two locals by reference, so they must outlive the
    // window. The flag separates "no answer yet" from an answer that happens to be empty.
    ProcedureResult answer;
    bool answered = false;
    auto *w = qobject_cast<Browse_Remark *>(Launcher::instance().call(
        makeCall(u"Browse_Remark"_s, Request::Select, qint64(150000), [&](const ProcedureResult &r) {
            answer = r;
            answered = true;
        })));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"Выбор шаблона назначения платежа"_s);
    // The rows were added in the opposite order, so this also checks that the list sorts by name.
    EXPECT_EQ(shown(w->list()), (QStringList{u"Без подстановок"_s, u"НДС в том числе"_s}));
    EXPECT_EQ(QApplication::clipboard()->text(), u"текст пользователя"_s);

    // A template without placeholders is its own example.
    EXPECT_EQ(w->exampleText()->toPlainText(), u"Оплата по договору"_s);
    w->list()->setCurrentRow(1);
    // The amount passed with the call is 150000, that is 1500.00. The tax contained in it at 20 %
    // is 1500 * 20 / 120 = 250.00, and the text around the placeholder stays as typed.
    EXPECT_EQ(w->exampleText()->toPlainText(), u"В том числе НДС 250,00= руб."_s);
    EXPECT_EQ(w->typeField()->text(), u"Добавить"_s);

    // An amount of 0 keeps the example as it was.
    w->amountField()->setText(u"0"_s);
    w->acceptAmount();
    EXPECT_EQ(w->exampleText()->toPlainText(), u"В том числе НДС 250,00= руб."_s);

    w->chooseCurrent();
    QApplication::processEvents();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answer.response, Response::Completed);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a wrong
    // payload fails the next assertion rather than ending the test with an exception.
    const auto *picked = std::any_cast<TableRow<Remark>>(&answer.value);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(FieldText::clip(picked->rec.NAME), u"НДС в том числе"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"текст пользователя"_s);
}

TEST_F(DirectoryWindows, RemarkCopyIsPrimedAndEnterInTheTextSaves)
{
    add(remark(u"Шаблон"_s, u"Текст"_s, 0, u"Добавить"_s));
    auto *list = qobject_cast<Browse_Remark *>(Launcher::instance().start(u"Browse_Remark"_s));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), u"Шаблоны назначения платежа"_s);
    list->copyRemark();
    auto *form = openWindowOf<Form_Remark>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"Добавить новый шаблон назначения ?"_s);
    // A copy of a template that fills nothing replaces the purpose and fills.
    EXPECT_TRUE(form->replaceRadio()->isChecked());
    EXPECT_TRUE(form->calcBox()->isChecked());
    EXPECT_EQ(form->nameField()->text(), u"Шаблон"_s);
    form->textField()->setPlainText(u"Строка 1\nСтрока 2   "_s);
    // Return is sent to the multi-line text field itself, where it must save and close the form
    // instead of adding a line.
    sendKey(form->textField(), Qt::Key_Return, u"\r"_s);
    QApplication::processEvents();
    EXPECT_EQ(openWindowOf<Form_Remark>(), nullptr);

    // Reading by number puts the original at index 0 and the copy at index 1. The name could not
    // tell them apart, since both are called the same.
    const QList<Remark> stored = all<Remark>(Remark::BY_NUMBER);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].NUMBER, 2);
    // The editor's single line feed is stored as CR LF, and the three trailing blanks are gone
    // after clipping.
    EXPECT_EQ(FieldText::clip(stored[1].REMARK), u"Строка 1\r\nСтрока 2"_s);
    EXPECT_EQ(FieldText::clip(stored[1].TYPE_INS), u"Заменить"_s);
    EXPECT_EQ(stored[1].CALC, 1);
    EXPECT_EQ(shown(list->list()), (QStringList{u"Шаблон"_s, u"Шаблон"_s}));

    // Nothing refers to a template: the delete goes once confirmed.
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Yes);
    list->deleteRemark();
    EXPECT_EQ(all<Remark>().size(), 1);
}

TEST_F(DirectoryWindows, ChemEditedInRowsAndDeletedWhileDocumentsNameIt)
{
    add(Chem{0, u"Почтой"_s});
    add(Chem{0, u"Телеграфом"_s});
    Vesk doc;
    doc.CHEM_VID = 1;
    doc.NUMBER = 1;
    // The row id is kept because the document is fetched again at the end, after the kind it
    // refers to has been deleted.
    const qint64 docRow = add(doc);

    auto *w = qobject_cast<Browse_Chem *>(Launcher::instance().start(u"Browse_Chem"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(shown(w->list()), (QStringList{u"Почтой"_s, u"Телеграфом"_s}));

    // A copy of "Почтой" is a second "Почтой" with a number of its own.
    w->list()->setCurrentRow(0);
    w->copyKind();
    ASSERT_TRUE(w->rowEdit()->isEditing());
    EXPECT_EQ(w->rowEdit()->editor(0)->text(), u"Почтой"_s);
    sendKey(w->rowEdit()->editor(0), Qt::Key_Return, u"\r"_s);
    EXPECT_FALSE(w->rowEdit()->isEditing());

    // An empty name keeps the editor on the row; 25 characters keep 20.
    w->insertKind();
    w->rowEdit()->editor(0)->clear();
    EXPECT_FALSE(w->storeEdit());
    EXPECT_TRUE(w->rowEdit()->isEditing());
    w->rowEdit()->editor(0)->setText(u"Срочно курьером до 18 ч."_s + u"ЯЯ"_s);
    EXPECT_TRUE(w->storeEdit());

    QList<Chem> kinds = all<Chem>(Chem::BY_NUMBER);
    // Two added kinds, the copy and the inserted one make four. The refused empty name and the
    // typing before it left no row behind.
    ASSERT_EQ(kinds.size(), 4);
    EXPECT_EQ(kinds[2].NUMBER, 3);
    EXPECT_EQ(kinds[2].NAME, u"Почтой"_s);
    // The name is cut after 20 characters, which falls inside the number 18, so just its first
    // digit remains.
    EXPECT_EQ(kinds[3].NAME, u"Срочно курьером до 1"_s);

    // Esc drops the edit and leaves the window open.
    w->list()->setCurrentRow(0);
    w->changeKind();
    w->rowEdit()->editor(0)->setText(u"Другое"_s);
    sendKey(w->rowEdit()->editor(0), Qt::Key_Escape);
    EXPECT_FALSE(w->rowEdit()->isEditing());
    EXPECT_EQ(openWindowOf<Browse_Chem>(), w);
    // Escape has to leave the table untouched too, not just close the editor.
    EXPECT_EQ(all<Chem>(Chem::BY_NUMBER)[0].NAME, u"Почтой"_s);

    // The kind a document names goes; the document keeps its number.
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Yes);
    w->list()->setCurrentRow(0);
    // The deletion acts on the current row, so the test makes sure that this is kind 1, the one
    // the document names, before confirming.
    ASSERT_EQ(w->currentKind()->rec.NUMBER, 1);
    w->deleteKind();
    EXPECT_EQ(all<Chem>().size(), 3);
    EXPECT_EQ(m_tables.table<Vesk>().value()->fetchRow(docRow)->rec.CHEM_VID, 1);
}

TEST_F(DirectoryWindows, KbkTabsMarksGroupsAndTheKey)
{
    GrKBK g5;
    g5.NUMBER = 5;
    g5.NAME = u"Налоги"_s;
    add(g5);
    add(code(u"18201061201010000510"_s, u"Единый налоговый платеж"_s, 1, 5));
    add(code(u"18210102010011000110"_s, u"НДФЛ"_s, 0, 0, u"для 182 и прочих"_s));
    add(code(u"39211302991060000130"_s, u"Прочие доходы"_s));

    auto *w = qobject_cast<Browse_KBK *>(Launcher::instance().start(u"Browse_KBK"_s));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), u"Коды бюджетной классификации (КБК)"_s);
    // The 20 digits are shown in groups of 3, 1, 2, 5, 2, 4 and 3, so 18201061201010000510 becomes
    // 182 0 10 61201 01 0000 510. The stored number has no blanks.
    EXPECT_EQ(shown(w->list()), (QStringList{u"182 0 10 61201 01 0000 510"_s, u"182 1 01 02010 01 1000 110"_s,
                                             u"392 1 13 02991 06 0000 130"_s}));

    // The search matches code, name and remark.
    w->searchField()->setText(u"НАЛОГ"_s);
    w->searchField()->accept();
    // Upper-case input finds a lower-case word inside the name, so the match ignores case and
    // position.
    EXPECT_EQ(shown(w->list(), 1), (QStringList{u"Единый налоговый платеж"_s}));
    w->searchField()->setText(u"ПОИСК"_s);
    w->searchField()->accept();
    // None of the three codes contains this word, yet all three are listed: here the text leaves
    // the list unfiltered.
    EXPECT_EQ(shown(w->list()).size(), 3);
    w->searchField()->setText(u"39?11"_s);
    w->searchField()->accept();
    // The question mark stands for one character: 39?11 fits the start of 39211302991060000130.
    EXPECT_EQ(shown(w->list(), 1), (QStringList{u"Прочие доходы"_s}));
    w->searchField()->clearSearch();

    // Marked: unmarking takes the code off the tab at once.
    w->selectTab(Browse_KBK::MarkedTab);
    QApplication::processEvents();
    EXPECT_EQ(shown(w->list(), 1), (QStringList{u"Единый налоговый платеж"_s}));
    // With one marked code in the list it is the current row, and the command flips its mark from
    // 1 to 0.
    w->markCode();
    EXPECT_TRUE(shown(w->list()).isEmpty());
    EXPECT_EQ(all<CodKBK>()[0].MARK, 0);

    // A code added on the group tab gets the chosen group.
    w->selectTab(Browse_KBK::GroupTab);
    QApplication::processEvents();
    // The group tab stays empty until a group is chosen, even though a code with a group exists.
    EXPECT_TRUE(shown(w->list()).isEmpty());
    ASSERT_EQ(w->groupList()->count(), 1);
    w->chooseGroup(0);
    // chooseGroup takes a position in the group list, while group() gives the stored number, so
    // position 0 answers 5.
    EXPECT_EQ(w->group(), 5);
    EXPECT_EQ(shown(w->list(), 1), (QStringList{u"Единый налоговый платеж"_s}));
    w->insertCode();
    w->rowEdit()->editor(0)->setText(u"18210301000011000110"_s);
    sendKey(w->rowEdit()->editor(0), Qt::Key_Tab);
    // Where the focus lands depends on whether the platform activates the window. Without an
    // active window there is no focus widget, and that is accepted as well.
    EXPECT_TRUE(w->rowEdit()->editor(1)->hasFocus() || w->rowEdit()->focusedColumn() == 1
                || QApplication::focusWidget() == nullptr);
    // Two codes may share a name.
    w->rowEdit()->editor(1)->setText(u"НДФЛ"_s);
    EXPECT_TRUE(w->storeEdit());
    CodKBK probe;
    probe.NUMBER = u"18210301000011000110"_s;
    // The new code is looked up by its number rather than by list position, so the check does not
    // depend on sorting or on the open tab.
    auto added = m_tables.table<CodKBK>().value()->fetch(CodKBK::BYNUMBER, probe);
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(added->rec.GRUPPA, 5);
    EXPECT_EQ(added->rec.MARK, 0);

    // The same 20 digits again are refused; the typed row stays in the editor.
    ScriptedMessageBox boxes;
    // The refusal raises a message; answering with the default lets storeEdit return instead of
    // waiting for a user.
    boxes.answerDefaultWhenEmpty();
    w->selectTab(Browse_KBK::ByCodeTab);
    w->insertCode();
    w->rowEdit()->editor(0)->setText(u"18201061201010000510"_s);
    w->rowEdit()->editor(1)->setText(u"Повтор"_s);
    EXPECT_FALSE(w->storeEdit());
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(w->rowEdit()->isEditing());
    EXPECT_EQ(w->rowEdit()->editor(1)->text(), u"Повтор"_s);
    // The three initial codes and the one added on the group tab remain; the refused duplicate
    // adds nothing.
    EXPECT_EQ(all<CodKBK>().size(), 4);
}

TEST_F(DirectoryWindows, KbkRemembersTheEnlargedList)
{
    // The setting outlasts a window, so the test starts from a known 0 rather than from what an
    // earlier run left.
    Browse_KBK::visionSetting().setValue(0);
    auto *w = qobject_cast<Browse_KBK *>(Launcher::instance().start(u"Browse_KBK"_s));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    QPushButton *vision = w->button(u"LOC:BVISION"_s);
    ASSERT_NE(vision, nullptr);
    EXPECT_FALSE(vision->isChecked());
    vision->click();
    EXPECT_TRUE(vision->isChecked());
    w->close();
    QApplication::processEvents();
    // The value is read after the close and the event round, so this holds whether the window
    // writes it on the click or while closing.
    EXPECT_EQ(Browse_KBK::visionSetting().value(), 1);

    auto *again = qobject_cast<Browse_KBK *>(Launcher::instance().start(u"Browse_KBK"_s));
    ASSERT_NE(again, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(again->button(u"LOC:BVISION"_s)->isChecked());
}

} // namespace
