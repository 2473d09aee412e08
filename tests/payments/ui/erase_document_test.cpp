/*
 * Checks the window that erases payment documents: the typed code, the warning, the date range and
 * the rollback. The fixture stores two documents from different years, and success is measured by
 * how many remain. Each run scripts its message answers, opens a fresh window, fills the fields,
 * accepts and waits until the window has deleted itself. Only then are the messages and the table
 * examined.
 */
#include "payments/ui/erase_document.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "platform/protectedfile.h"
#include "support/scriptedmessagebox.h"
#include "support/waitfor.h"
#include "support/windowdatatest.h"

using namespace Qt::StringLiterals;

namespace {

// Takes day, month and year in the written order, while QDate expects them the other way round.
DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

class Erase_DocumentWindow : public WindowDataTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowDataTest::SetUp());
        for (DayNumber d : {day(5, 3, 2020), day(31, 12, 2021)}) {
            Vesk v;
            v.DATEX = d;
            v.YEAR = DayNumbers::toDate(d).year();
            ASSERT_TRUE(m_tables->table<Vesk>().value()->insert(v).ok());
        }
    }
    // Gives -1 when the read fails, so a broken table cannot pass for an empty one in a check that
    // expects 0.
    int documents()
    {
        auto rows = m_tables->table<Vesk>().value()->read(KeyRead<Vesk>{.key = Vesk::KEY_1});
        return rows.ok() ? int(rows.value().size()) : -1;
    }
};

TEST_F(Erase_DocumentWindow, CodeWarningAndDeletion)
{
    // The code is read from the setting the window itself compares with, so the cases hold for
    // whatever value it has.
    const QString code = EraseDocuments::confirmationCode().value();
    const struct
    {
        const char *name;
        QString typed;
        bool reversed;
        QList<int> answers;     // the warning's answer, when it is asked
        bool injectFailure;
        QString lastMessage;
        int left;
    } cases[] = {
        {"wrong case", code.toLower(), false, {}, false, u"Неправильный пароль - операция отменена !"_s, 2},
        {"warning refused", code, false, {MessageAnswer::No}, false, {}, 2},
        {"failure rolls back", code, false, {MessageAnswer::Yes}, true, u"Не удалось выполнить операцию !"_s, 2},
        {"reversed range", code, true, {MessageAnswer::Yes}, false, {}, 2},
        {"deleted", code, false, {MessageAnswer::Yes}, false, {}, 0},
    };
    // The cases share one set of documents, and just the last one may delete. That is why each
    // earlier case expects 2 left and why the order cannot change.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBox boxes;
        for (int a : c.answers)
            boxes.answer(a);
        // Queued after the warning's answer, because the closing message comes second. In the
        // rollback case the queue is Yes, then Ok.
        if (!c.lastMessage.isEmpty())
            boxes.answer(MessageAnswer::Ok);
        ProcedureCall call;
        call.name = u"Erase_Document"_s;
        QPointer<Erase_Document> window = new Erase_Document(call);
        ASSERT_TRUE(window->open());
        EXPECT_EQ(window->windowTitle(), u"Выполнить очистку платежных документов ?"_s);
        ASSERT_TRUE(window->findChild<QLabel *>() != nullptr);
        // The start date lies after the end date, so no document falls into the range and both
        // stay although the warning was confirmed.
        if (c.reversed) {
            window->dateField(1)->setText(u"31.12.2021"_s);
            window->dateField(2)->setText(u"01.01.2000"_s);
        }
        // The hook returns false before a document is deleted, which makes the operation fail
        // midway; both documents must still be there.
        if (c.injectFailure)
            window->setBeforeDelete([](const Vesk &) { return false; });
        window->codeField()->setText(c.typed);
        window->accept();
        // The QPointer turns null when the window is destroyed, so this waits for the real end of
        // the operation. A window that never closes fails here.
        ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
        const QList<MessageRequest> shown = boxes.requests();
        if (!c.answers.isEmpty()) {
            ASSERT_GE(shown.size(), 1);
            EXPECT_EQ(shown[0].caption, u"Предупреждение"_s);
            EXPECT_TRUE(shown[0].text.startsWith(u"Выполнение данной операции приведет к безвозвратному|"_s));
            // Yes is preselected.
            EXPECT_EQ(shown[0].defaultButton, MessageAnswer::Yes);
        }
        // last() is consulted just in cases that expect a message, since a silent case may have
        // shown none.
        EXPECT_EQ(c.lastMessage.isEmpty() ? QString() : boxes.last().text, c.lastMessage);
        EXPECT_EQ(documents(), c.left);
    }
}

TEST_F(Erase_DocumentWindow, PromptShowsTheCodeItCompares)
{
    // A fixed mixed-case value makes the exact label text predictable.
    EraseDocuments::confirmationCode().setValue(u"Ab3dE6gH9j"_s);
    ProcedureCall call;
    call.name = u"Erase_Document"_s;
    QPointer<Erase_Document> window = new Erase_Document(call);
    ASSERT_TRUE(window->open());
    bool shown = false;
    for (const QLabel *label : window->findChildren<QLabel *>())
        shown = shown || label->text() == u"Пароль:  Ab3dE6gH9j"_s;
    EXPECT_TRUE(shown);
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Yes);
    window->codeField()->setText(u"Ab3dE6gH9j"_s);
    window->accept();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    EXPECT_EQ(documents(), 0);
    // The stored code is removed again so that it does not carry over to later tests.
    EraseDocuments::confirmationCode().remove();
}

} // namespace
