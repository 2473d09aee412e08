/*
 * Runs the three counterparty report windows from their output dialog to the printed text: the
 * check of requisites, the register and the single card. openPrinting() opens a window and accepts
 * its dialog with the printer tab, after which the window works on by itself and is deleted when
 * done. Tests therefore hold it in a QPointer and take its turning null as the end.
 * RecordingExporters catches the pages in place of a printer and must exist before the window
 * opens; ScriptedMessageBox does the same for messages.
 */
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/waitfor.h"

#include "../../core/reportfixtures.h"
#include "core/askreportmodel.h"
#include "core/brwmem.h"
#include "core/clients.h"
#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/ui/askreport.h"
#include "core/ui/datespinbox.h"
#include "counterparties/ui/report_allclient.h"
#include "counterparties/ui/report_client.h"
#include "counterparties/ui/report_clienttest.h"
#include "platform/httpclient.h"
#include "platform/protectedfile.h"
#include "support/cannedhttpsserver.h"
#include "support/scriptedmessagebox.h"
#include "support/windowdatatest.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a counterparty whose requisites pass the bank check as they stand; a test spoils the one
// field it is about.
Clients client(const QString &name, const QString &inn = u"5001007329"_s)
{
    Clients c;
    c.PAY_1 = name;
    c.INN = inn;
    c.KPP = u"500101001"_s;
    c.BANK1 = u"ПАО Банк"_s;
    c.BIK1 = u"049805123"_s;
    c.COUNT1 = u"40702810600000001234"_s;
    c.COUNT2 = u"30101810300000000123"_s;
    return c;
}

// Where a text stands in the printed text; -1 when it is missing.
qsizetype at(const QString &printed, const QString &text)
{
    return printed.indexOf(text);
}

// Adds to the base fixture the canned tax service and the steps for opening a report window with
// its output already chosen.
class ClientReportWindows : public WindowDataTest
{
protected:
    void TearDown() override
    {
        // The shared table and the two settings belong to the process, not to the fixture, so they
        // are dropped here to keep one test's data and server address from reaching the next.
        WindowDataTest::TearDown();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        HttpClient::caFileSetting().remove();
        VatPayerCheck::serviceAddress().remove();
    }
    qint32 add(Clients c)
    {
        // The insert fills in the record's number in the local copy, which is what the caller gets
        // back.
        auto id = m_tables->table<Clients>().value()->insert(c);
        EXPECT_TRUE(id.ok());
        return c.NOMER;
    }
    // Opens a report window and answers its output dialog with the printer.
    template <class W>
    QPointer<W> openPrinting(const QString &name, const QStringList &params)
    {
        ProcedureCall call;
        call.name = name;
        call.params = params;
        // The window deletes itself when its work is over, so a plain pointer would be left
        // dangling.
        QPointer<W> window = new W(call);
        EXPECT_TRUE(window->open());
        AskReport *dialog = nullptr;
        // The output dialog may appear only after some events have run, so it is polled for as a
        // child of the window. If it does not come within 5 seconds the test is marked failed and
        // the window is still returned.
        EXPECT_TRUE(waitFor([&] { return (dialog = window->template findChild<AskReport *>()) != nullptr; }, 5000));
        if (dialog) {
            // The tab that is current at accept() decides the output, so it is set first.
            dialog->tabs()->setCurrentIndex(AskReportModel::TabPrint);
            dialog->accept();
        }
        return window;
    }
    QPointer<Report_ClientTest> openTest(const QString &tab)
    {
        // Parameters are passed as text padded to ten characters, so "6" becomes a 6 and nine
        // spaces.
        auto window = openPrinting<Report_ClientTest>(u"Report_ClientTest"_s, {tab.leftJustified(10), u"0         "_s});
        // The pointer is tested before the stage is read, since the window could be gone by then.
        EXPECT_TRUE(waitFor([&] { return window && window->stage() == Report_ClientTest::Stage::Ready; }));
        return window;
    }

    CannedHttpsServer m_server;
};

TEST_F(ClientReportWindows, TaxServiceIsAskedOffTheGuiThread)
{
    add(client(u"Альфа"_s));
    Clients wrongKey = client(u"Бета"_s, u"7707083893"_s);
    // Only the last digit differs from the good account. With the BIK's last three digits, 123,
    // put in front and the weights 7, 1, 3 repeated, the units of the products add up to 60 for
    // ...1234 and to 61 for ...1235; a valid account needs a multiple of 10.
    wrongKey.COUNT1 = u"40702810600000001235"_s;
    add(wrongKey);

    CannedAnswer canned;
    // The one-second delay opens the gap in which the window's events are counted below.
    canned.delaySeconds = 1.0;
    // The answer names the INN and KPP of the first counterparty, and its state 1 must come out as
    // the "registered, but had no status" line in the report.
    canned.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope><soap:Body><NdsResponse2 "
                  "DTActUL=\"14.03.2026\"><NP INN=\"5001007329\" KPP=\"500101001\" State=\"1\"/>"
                  "</NdsResponse2></soap:Body></soap:Envelope>";
    QString error;
    ASSERT_TRUE(m_server.start(canned, &error)) << error.toStdString();
    HttpClient::caFileSetting().setValue(m_server.caFile());
    VatPayerCheck::serviceAddress().setValue(m_server.baseUrl() + u"/"_s);

    RecordingExporters exporters;
    QPointer<Report_ClientTest> window = openTest(u"6"_s);
    ASSERT_TRUE(window);
    // Nothing is read before "Создать"; the date shows only with the check.
    // The window names the output it works for.
    EXPECT_EQ(window->windowTitle(), u"Печать на принтер"_s);
    EXPECT_EQ(window->textLabel()->text(), u"Ошибки в реквизитах"_s);
    EXPECT_EQ(window->startButton()->text(), u"Создать"_s);
    EXPECT_TRUE(window->dateField()->isHidden());
    window->fnsBox()->setChecked(true);
    EXPECT_FALSE(window->dateField()->isHidden());
    // Two days after the date in the service's answer, so the heading shows that it prints the
    // date chosen in the window.
    window->dateField()->setDate(DayNumbers::fromDate(QDate(2026, 3, 16)));
    bool checked = false;
    QObject::connect(window, &Report_ClientTest::checkFinished, [&] { checked = true; });

    window->startButton()->click();
    EXPECT_EQ(window->startButton()->text(), u"Пауза"_s);
    // Counting starts once the request has reached the server, so the ticks fall within the time
    // the service is being waited for.
    ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 1; }));
    // While the service takes its second, the window's events go on.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    ASSERT_TRUE(waitFor([&] { return checked; }));
    // One second at 20 ms allows about 50 ticks. Asking for more than 10 leaves room for a slow
    // machine, while a blocked GUI thread would give hardly any.
    EXPECT_GT(ticks, 10);
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));

    // Only the counterparty that passed the bank check was sent.
    EXPECT_EQ(m_server.requests().size(), 1);
    ASSERT_EQ(exporters.calls.size(), 1);
    ASSERT_EQ(exporters.calls[0].pageTexts.size(), 1);
    const QString printed = exporters.calls[0].pageTexts[0];
    const qsizetype heading =
        at(printed, u"Реестр контрагентов с ошибками в реквизитах на 16.03.2026 (с проверкой на сайте ФНС России)"_s);
    const qsizetype alpha = at(printed, u"Альфа"_s);
    const qsizetype status = at(printed, u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН, но не имел статус"_s);
    const qsizetype beta = at(printed, u"Бета"_s);
    const qsizetype key = at(printed, u"Ошибка контрольной суммы в расчетном счете"_s);
    // A missing text has position -1. With the heading at 0 and every later text strictly behind
    // the one before, the chain proves both that all five are present and that they come in this
    // order.
    EXPECT_EQ(heading, 0);
    EXPECT_LT(heading, alpha);
    EXPECT_LT(alpha, status);
    EXPECT_LT(status, beta);
    EXPECT_LT(beta, key);
}

TEST_F(ClientReportWindows, NothingFoundSaysSoWhenTheWindowCloses)
{
    add(client(u"Альфа"_s));
    RecordingExporters exporters;
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    QPointer<Report_ClientTest> window = openTest(u"6"_s);
    ASSERT_TRUE(window);
    // The tax service box is left unticked, so only the local checks run, and the single
    // counterparty passes them.
    window->startButton()->click();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(exporters.calls.isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, u"Сообщение"_s);
    EXPECT_EQ(boxes.last().text,
              u"Ошибки в реквизитах контрагентов не найдены -| рекомендуем загрузить справочник БИК и повторить проверку !"_s);
}

TEST_F(ClientReportWindows, EmptyPartGivesMessage28AndKeepsTheWindow)
{
    add(client(u"Альфа"_s));  // not on the black list
    RecordingExporters exporters;
    ScriptedMessageBox boxes;
    // Two boxes are expected: one when no records are found and one when the window closes.
    boxes.answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
    QPointer<Report_ClientTest> window = openTest(u"5"_s);
    ASSERT_TRUE(window);
    window->startButton()->click();
    ASSERT_TRUE(waitFor([&] { return boxes.count() == 1; }));
    EXPECT_EQ(boxes.last().text, u"Нет записей доступных процессу."_s);
    // Gives a window that was about to close the chance to do so, so the next assertion really
    // shows that it stays.
    QApplication::processEvents();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->stage(), Report_ClientTest::Stage::NoRecords);
    window->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    ASSERT_EQ(boxes.count(), 2);
    // Closing after an attempt that found no records still gives the nothing-found message, unlike
    // a cancel before the start.
    EXPECT_EQ(boxes.last().text, ClientRequisitesTest::nothingFoundText(false));
    EXPECT_TRUE(exporters.calls.isEmpty());
}

TEST_F(ClientReportWindows, CancelBeforeCreateChecksNothingAndSaysNothing)
{
    add(client(u"Альфа"_s));
    RecordingExporters exporters;
    ScriptedMessageBox boxes;
    QPointer<Report_ClientTest> window = openTest(u"6"_s);
    ASSERT_TRUE(window);
    // The window is still in its Ready stage, so closing it leaves neither a message nor a report.
    window->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(exporters.calls.isEmpty());
}

TEST_F(ClientReportWindows, RegisterAndCardTakeTheirParameters)
{
    Clients listed = client(u"Бета"_s);
    listed.BLACKLIS = 1;
    // The blanks around the address must be gone when it reaches the e-mail settings of the card.
    listed.EMAIL = u"  beta@example.test  "_s;
    const qint32 beta = add(listed);
    add(client(u"Альфа"_s));

    {
        // Each report has its own block and its own recorder, so the call counts do not add up
        // across the two.
        RecordingExporters exporters;
        QPointer<Report_AllClient> window =
            openPrinting<Report_AllClient>(u"Report_AllClient"_s, {u"5         "_s, u"0         "_s});
        ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
        ASSERT_EQ(exporters.calls.size(), 1);
        // value(0) gives an empty string when no page was printed, so the checks fail instead of
        // reading past the end.
        const QString printed = exporters.calls[0].pageTexts.value(0);
        EXPECT_EQ(at(printed, u"Реестр контрагентов"_s), 0);
        EXPECT_GT(at(printed, u"Бета"_s), 0);
        // The register was asked for part 5, the black list, which the second counterparty is not
        // on.
        EXPECT_EQ(at(printed, u"Альфа"_s), -1);
        EXPECT_EQ(exporters.calls[0].request.title, u"Реестр контрагентов"_s);
    }
    {
        RecordingExporters exporters;
        // The card takes the record's number as its only parameter, here without padding.
        QPointer<Report_Client> window = openPrinting<Report_Client>(u"Report_Client"_s, {QString::number(beta)});
        // A one-record card does not flash its progress window.
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isDeferred());
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), u"Создание отчета ..."_s);
        ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
        ASSERT_EQ(exporters.calls.size(), 1);
        EXPECT_TRUE(exporters.calls[0].pageTexts.value(0).startsWith(u"Карточка контрагента Бета ИНН"_s));
        EXPECT_EQ(exporters.calls[0].request.eset.ESETTO, u"beta@example.test"_s);
        EXPECT_EQ(exporters.calls[0].request.title, u"Карточка контрагента"_s);
    }
}

} // namespace
