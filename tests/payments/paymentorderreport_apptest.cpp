/*
 * Runs PaymentOrderReport on tables in a temporary folder and compares the page texts, the
 * questions asked and the counts of printed and skipped documents. The fixture opens the tables,
 * addClient and addDoc fill them, and run drives the report until it signals that it has finished.
 * Rows, settings and scripted answers must be in place before run is called, because the checks
 * ask their questions while it is working. QuestionProbe stands between the report and the
 * scripted answers to note the report's state.
 */
#include "payments/paymentorderreport.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../core/reportfixtures.h"
#include "core/brwmem.h"
#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "payments/purposeblock.h"
#include "platform/database.h"
#include "platform/protectedfile.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace {

DayNumber day(int d, int m, int y = 2026)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

// The heading with two blanks between its parts, as printed. On its own it would also find 11 at
// the start of 110, so the period test appends a blank to it.
QString title(int number)
{
    return u"ПЛАТЕЖНОЕ  ПОРУЧЕНИЕ  №  "_s + QString::number(number);
}

class PaymentOrderReportTest : public ::testing::Test
{
protected:
    // The data folder must be set before TableManagers is created, so that the tables lie in the
    // temporary folder. Within the fixture the plain name SetUp means this method, which is why
    // the settings type is written ::SetUp.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        m_tables = std::make_unique<TableManagers>();
        m_setUp.FORMATNOMERPP = 1;
    }
    // The managers go first, then the files and the shared database are closed, and the folder is
    // reset last. m_dir deletes its directory only after this, when the fixture is destroyed; on
    // Windows a file still open would prevent that.
    void TearDown() override
    {
        m_tables.reset();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }

    // NOMER is read after the insert because the insert fills it in.
    qint32 addClient(const QString &name, const QString &email = {})
    {
        Clients c;
        c.PAY_1 = name;
        c.EMAIL = email;
        EXPECT_TRUE(m_tables->table<Clients>().value()->insert(c).ok());
        return c.NOMER;
    }
    // Returns NUMBER, the unique key that setDocument takes; nomer is the number printed on the
    // form and may repeat. ke sets the copies: 3 gives three pages, 2 gives two, and both 1 and 0
    // give one.
    qint32 addDoc(qint32 nomer, DayNumber date, quint8 ke = 0, const QString &kbk = {}, qint32 payer = 0,
                  qint32 recipient = 0)
    {
        Vesk v;
        v.NOMER = nomer;
        v.DATEX = date;
        v.YEAR = DayNumbers::toDate(date).year();
        v.S1 = 10000;
        v.KE = ke;
        v.PAY = payer;
        v.POTREB = recipient;
        PurposeBlock block;
        block.REMARK = u"Оплата"_s;
        block.P104 = kbk;
        v.REMARK_1 = block.join();
        EXPECT_TRUE(m_tables->table<Vesk>().value()->insert(v).ok());
        return v.NUMBER;
    }
    // Runs the report to its end, the event loop serving the checks between
    // the batches, and returns the page texts it printed.
    QStringList run(PaymentOrderReport &report)
    {
        RecordingExporters exporters;
        report.eset().SKIPPREVIEW = ReportOutputMode::Printer;
        bool finished = false;
        QObject::connect(&report, &ReportEngine::finished, &report, [&finished](int) { finished = true; });
        if (!report.start())
            return {};
        report.runToEnd();
        QElapsedTimer timer;
        timer.start();
        // The report goes on only while events are processed. After ten seconds the loop gives up,
        // so a report that never finishes fails the check below instead of hanging the test.
        while (!finished && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(finished);
        // Without a call to an exporter nothing was printed, and the caller gets an empty list.
        return exporters.calls.isEmpty() ? QStringList() : exporters.calls.first().pageTexts;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TableManagers> m_tables;
    ::SetUp m_setUp;
};

// The rows go in out of order, 12 before 11, so the order of the pages comes from the report. Both
// end days belong to the period. The copies make 1 + 3 + 1 = 5 pages, but document 12 counts once
// among the three printed.
TEST_F(PaymentOrderReportTest, PeriodPrintsItsDocumentsInOrderWithTheirCopies)
{
    addDoc(12, day(2, 3), 3);
    addDoc(11, day(2, 3), 0);
    addDoc(13, day(3, 3), 1);
    addDoc(14, day(4, 3), 1); // after the period
    addDoc(10, day(1, 3), 1); // before it
    PaymentOrderReport report(*m_tables, m_setUp);
    report.setRange(day(2, 3), day(3, 3));
    const QStringList pages = run(report);
    ASSERT_EQ(pages.size(), 5);
    const int expected[] = {11, 12, 12, 12, 13};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(pages[i].contains(title(expected[i]) + u' ')) << i;
    EXPECT_EQ(report.printedDocuments(), 3);
    EXPECT_EQ(report.skippedDocuments(), 0);
}

TEST_F(PaymentOrderReportTest, OneDocumentByItsUniqueNumber)
{
    // The address is stored with blanks around it and must reach the output settings trimmed.
    const qint32 mail = addClient(u"Получатель"_s, u"  buh@example.ru  "_s);
    addDoc(21, day(2, 3), 0, {}, 0, 0);
    const qint32 wanted = addDoc(22, day(2, 3), 0, {}, 0, mail);
    PaymentOrderReport report(*m_tables, m_setUp);
    report.setDocument(wanted);
    const QStringList pages = run(report);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(title(22)));
    EXPECT_TRUE(pages[0].contains(u"Получатель"_s));
    EXPECT_EQ(report.eset().ESETTO, u"buh@example.ru"_s);
}

// How the report stood when a question was asked.
struct AskedState
{
    // These defaults are the reverse of what the test below expects, and -1 can be no page count.
    bool inBatch = true;
    bool held = false;
    int pages = -1;
};

// Answers through the scripted boxes and notes the report's state at each
// question.
class QuestionProbe final : public MessageBoxHandler
{
public:
    // Installs itself as the handler and keeps the previous one for the destructor to put back.
    // m_previous is declared last, so the list and both references are ready before the first
    // question can arrive.
    QuestionProbe(ScriptedMessageBox &answers, const ReportEngine &report)
        : m_answers(answers), m_report(report), m_previous(setMessageBoxHandler(this))
    {
    }
    ~QuestionProbe() override { setMessageBoxHandler(m_previous); }
    int show(const MessageRequest &request) override
    {
        states.append({m_report.isInBatch(), m_report.isHeld(), m_report.PageCount()});
        return m_answers.show(request);
    }
    QList<AskedState> states;

private:
    ScriptedMessageBox &m_answers;
    const ReportEngine &m_report;
    MessageBoxHandler *m_previous;
};

// The questions come between the batches, with the reading held after the
// document asked about, the last document included; a No leaves out that
// document only.
TEST_F(PaymentOrderReportTest, RefusedCheckSkipsOnlyThatDocument)
{
    m_setUp.CHECKBANK = 1;
    // Only 32 and 34 carry this code, so the answers go to them in turn: No drops 32, Yes keeps
    // 34. With the two copies of 33 that leaves four pages.
    const QString shortKbk = u"1821010201001100011"_s; // 19 digits
    addDoc(31, day(2, 3));
    addDoc(32, day(2, 3), 0, shortKbk);
    addDoc(33, day(2, 3), 2);
    addDoc(34, day(3, 3), 0, shortKbk);
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::No).answer(MessageAnswer::Yes);
    PaymentOrderReport report(*m_tables, m_setUp);
    // Created after the boxes and the report, so it is destroyed before them and never refers to
    // an object already gone.
    QuestionProbe probe(boxes, report);
    report.setRange(day(1, 3), day(31, 3));
    const QStringList pages = run(report);

    ASSERT_EQ(boxes.count(), 2);
    for (const MessageRequest &box : boxes.requests()) {
        EXPECT_TRUE(box.text.startsWith(u"Указанный в документе код КБК: "_s + shortKbk + u"|"_s)) << box.text.toStdString();
        EXPECT_EQ(box.defaultButton, MessageAnswer::No);
    }
    ASSERT_EQ(probe.states.size(), 2);
    for (const AskedState &state : probe.states) {
        EXPECT_FALSE(state.inBatch);
        EXPECT_TRUE(state.held);
    }
    // Asked about 32 after 31 was printed; about 34 after 33's two copies.
    EXPECT_EQ(probe.states[0].pages, 1);
    EXPECT_EQ(probe.states[1].pages, 3);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].contains(title(31)));
    EXPECT_TRUE(pages[1].contains(title(33)));
    EXPECT_TRUE(pages[2].contains(title(33)));
    EXPECT_TRUE(pages[3].contains(title(34)));
    EXPECT_EQ(report.printedDocuments(), 3);
    EXPECT_EQ(report.skippedDocuments(), 1);
}

// Every document refused: nothing to print, and nothing goes to the output.
TEST_F(PaymentOrderReportTest, AllRefusedPrintsNothing)
{
    m_setUp.CHECKBANK = 1;
    // This code has the full 20 characters, so the question is about the letter X and not about
    // the length.
    addDoc(41, day(2, 3), 0, u"1821010201001100011X"_s);
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::No);
    PaymentOrderReport report(*m_tables, m_setUp);
    report.setRange(day(1, 3), day(31, 3));
    EXPECT_EQ(run(report), QStringList());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains(u"Код КБК должен состоять только из цифр !"_s));
    EXPECT_EQ(report.skippedDocuments(), 1);
    EXPECT_EQ(report.response(), ReportEngine::Cancelled);
}

TEST_F(PaymentOrderReportTest, ThreeDigitFormChecksTheDocumentsOwnNumber)
{
    m_setUp.CHECKBANK = 1;
    // In this form 1234 is printed by its last three digits, 234, which is also the number of the
    // other document. The check must compare the stored numbers, or it would take the two for
    // duplicates.
    m_setUp.FORMATNOMERPP = 2;
    addDoc(234, day(1, 3));
    const qint32 big = addDoc(1234, day(2, 3));
    {
        // Printed as 234, but no other document is numbered 1234: no question.
        ScriptedMessageBox boxes;
        PaymentOrderReport report(*m_tables, m_setUp);
        report.setDocument(big);
        const QStringList pages = run(report);
        EXPECT_EQ(boxes.count(), 0);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains(title(234)));
    }
    // Now a second document really has the number 1234, and the question must name that document's
    // date, 03.03.2026, not the date of the one being printed.
    addDoc(1234, day(3, 3));
    {
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::Yes);
        PaymentOrderReport report(*m_tables, m_setUp);
        report.setDocument(big);
        EXPECT_EQ(run(report).size(), 1);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, u"Номер платежного документа: 1234 уже был использован 03.03.2026 г. !||"
                                     u"Продолжить подготовку документа к печати ?"_s);
    }
}

} // namespace
