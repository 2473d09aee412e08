#include "payments/paymentorderreport.h"

#include <QDate>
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

QString title(int number)
{
    return u"ПЛАТЕЖНОЕ  ПОРУЧЕНИЕ  №  "_s + QString::number(number);
}

class PaymentOrderReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        m_tables = std::make_unique<TableManagers>();
        m_setUp.FORMATNOMERPP = 1;
    }
    void TearDown() override
    {
        m_tables.reset();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }

    qint32 addClient(const QString &name, const QString &email = {})
    {
        Clients c;
        c.PAY_1 = name;
        c.EMAIL = email;
        EXPECT_TRUE(m_tables->table<Clients>().value()->insert(c).ok());
        return c.NOMER;
    }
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
    // Runs the report to its end and returns the page texts it printed.
    QStringList run(PaymentOrderReport &report)
    {
        RecordingExporters exporters;
        report.eset().SKIPPREVIEW = ReportOutputMode::Printer;
        if (!report.start())
            return {};
        report.runToEnd();
        return exporters.calls.isEmpty() ? QStringList() : exporters.calls.first().pageTexts;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TableManagers> m_tables;
    ::SetUp m_setUp;
};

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

TEST_F(PaymentOrderReportTest, RefusedCheckSkipsOnlyThatDocument)
{
    m_setUp.CHECKBANK = 1;
    addDoc(31, day(2, 3));
    addDoc(32, day(2, 3), 0, u"1821010201001100011"_s); // 19 digits
    addDoc(33, day(2, 3));
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::No);
    PaymentOrderReport report(*m_tables, m_setUp);
    report.setRange(day(1, 3), day(31, 3));
    const QStringList pages = run(report);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith(u"Указанный в документе код КБК: 1821010201001100011|"_s));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(title(31)));
    EXPECT_TRUE(pages[1].contains(title(33)));
    EXPECT_EQ(report.skippedDocuments(), 1);
}

TEST_F(PaymentOrderReportTest, ThreeDigitFormChecksTheDocumentsOwnNumber)
{
    m_setUp.CHECKBANK = 1;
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
