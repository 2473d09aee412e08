/*
 * Exercises loading the BIK directory from a file and from the web, both through the load window
 * itself and through the dialog that asks for the source. Each test works in its own temporary
 * data folder, so the bank table starts out empty and bankCount() shows what a load stored. The
 * web tests point two static settings at a local canned HTTPS server, and TearDown removes them
 * again. Message boxes go to a ScriptedMessageBox, which has to exist before the load starts so
 * that it can answer and count them.
 */
#include "counterparties/ui/bikloaddialog.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include "support/waitfor.h"

#include "core/bikcode.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "counterparties/ui/askloadbik.h"
#include "platform/httpclient.h"
#include "platform/ui/contentfit.h"
#include "platform/ui/fontscaling.h"
#include "support/cannedhttpsserver.h"
#include "support/scriptedmessagebox.h"
#include "support/waitfor.h"
#include "support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns an empty string for a page without labels, so first() is not called on an empty list.
QString labelOf(AskLoadBIK *ask, int tab)
{
    const QList<QLabel *> labels = ask->sheet()->widget(tab)->findChildren<QLabel *>();
    return labels.isEmpty() ? QString() : labels.first()->text();
}

class BikLoadDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
    }
    // The data folder and both settings are static and outlive the fixture; left in place, they
    // would lead the next test to a deleted folder or a stopped server.
    void TearDown() override
    {
        DataDictionary::setDataFolder({});
        BikDirectoryLoad::directoryAddress().remove();
        HttpClient::caFileSetting().remove();
    }

    // Opens its own table managers on the current data folder, so the count comes from what the
    // load has stored. A table that does not open fails the test and counts as 0; a failed read
    // also counts as 0.
    size_t bankCount()
    {
        TableManagers tables;
        auto banks = tables.table<BIKCode>();
        EXPECT_TRUE(banks.ok());
        if (!banks.ok())
            return 0;
        auto rows = banks.value()->read(KeyRead<BIKCode>{.key = BIKCode::BY_BIK});
        return rows.ok() ? rows.value().size() : 0;
    }

    // Runs a load window to its end; the result it signalled.
    BikLoadResult run(BikLoadDialog &dialog)
    {
        // The slot writes to these locals by reference, and it is connected before start() so that
        // even a very quick load cannot signal unheard.
        BikLoadResult result;
        bool done = false;
        QObject::connect(&dialog, &BikLoadDialog::loadFinished, &dialog, [&](const BikLoadResult &r) {
            result = r;
            done = true;
        });
        dialog.start();
        EXPECT_TRUE(dialog.isVisible());
        // The signal arrives through the event loop that waitFor() keeps turning. By the time it
        // is seen, the window must have stopped running and hidden itself.
        EXPECT_TRUE(waitFor([&] { return done; }, 20000));
        EXPECT_FALSE(dialog.isRunning());
        EXPECT_FALSE(dialog.isVisible());
        return result;
    }

    QTemporaryDir m_dir;
};

TEST_F(BikLoadDialogTest, LoadsAFileOnAWorkerAndShowsNothingOnSuccess)
{
    ScriptedMessageBox boxes;
    BikLoadDialog dialog(BikLoadDialog::Source::File, testDataDir() + u"/bik/attributes/base.xml"_s);
    const BikLoadResult r = run(dialog);
    EXPECT_EQ(r.outcome, BikLoadResult::Outcome::Loaded);
    EXPECT_EQ(r.date, DayNumbers::fromDate(QDate(2024, 3, 15)));
    // The progress value stays readable after the window has hidden, and a completed load leaves
    // it at 100.
    EXPECT_EQ(dialog.value(), 100);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(bankCount(), 4u);
}

// The failure's boxes are shown on the GUI thread, in order, before the
// signal; the directory stays empty.
TEST_F(BikLoadDialogTest, ShowsTheBoxesOfAFailedDownload)
{
    CannedHttpsServer server;
    QString error;
    ASSERT_TRUE(server.start(CannedAnswer{404, "nothing", "text/plain"}, &error)) << error.toStdString();
    // The client must accept the test server's certificate, so its CA file is set along with the
    // address.
    HttpClient::caFileSetting().setValue(server.caFile());
    BikDirectoryLoad::directoryAddress().setValue(server.baseUrl());

    ScriptedMessageBox boxes;
    // One answer for each of the two boxes the failure shows, the request error first and the
    // refusal second.
    boxes.answer(1).answer(1);
    BikLoadDialog dialog(BikLoadDialog::Source::Web);
    const BikLoadResult r = run(dialog);
    EXPECT_EQ(r.outcome, BikLoadResult::Outcome::NoText);
    // A load that stored nothing reports day number 0 as its date.
    EXPECT_EQ(r.date, 0);
    const QList<MessageRequest> shown = boxes.requests();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].text.startsWith(u"Ошибка запроса: 404|"_s)) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[1].text.startsWith(u"Сервер ответил отказом на запрос справочника БИК !"_s));
    EXPECT_EQ(bankCount(), 0u);
}

// "Отменить" during a stalled download ends the load at once, quietly.
TEST_F(BikLoadDialogTest, CancelStopsAStalledDownload)
{
    CannedHttpsServer server;
    QString error;
    // The last value holds the answer back for 30 seconds, so the download is still waiting when
    // the button is pressed.
    ASSERT_TRUE(server.start(CannedAnswer{200, "<biks/>", "text/xml", 30.0}, &error)) << error.toStdString();
    HttpClient::caFileSetting().setValue(server.caFile());
    BikDirectoryLoad::directoryAddress().setValue(server.baseUrl());

    ScriptedMessageBox boxes;
    BikLoadDialog dialog(BikLoadDialog::Source::Web);
    BikLoadResult result;
    bool done = false;
    QObject::connect(&dialog, &BikLoadDialog::loadFinished, &dialog, [&](const BikLoadResult &r) {
        result = r;
        done = true;
    });
    dialog.start();
    // The condition is never true, so this simply runs events for 300 ms and gives the worker time
    // to get into the download.
    waitFor([] { return false; }, 300);
    QPushButton *cancelButton = nullptr;
    // The button is looked up by its caption; if no button carries it, the pointer stays null and
    // the assertion below stops the test before the click.
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == u"Отменить"_s)
            cancelButton = b;
    ASSERT_NE(cancelButton, nullptr);
    cancelButton->click();
    // Well before the server's 30 seconds: the transfer looks at the cancel
    // flag at least once a second.
    ASSERT_TRUE(waitFor([&] { return done; }, 5000));
    EXPECT_EQ(result.outcome, BikLoadResult::Outcome::Cancelled);
    EXPECT_EQ(boxes.count(), 0);
}

// The asking dialog: tab " &2. Из файла " and OK run the load and hand the
// directory date back.
TEST_F(BikLoadDialogTest, AskLoadBikHandsTheDateBack)
{
    ScriptedMessageBox boxes;
    QWidget parent;
    // An optional tells "not called back yet" apart from a callback that brought 0.
    std::optional<DayNumber> date;
    AskLoadBIK *ask = AskLoadBIK::start(&parent, [&date](DayNumber d) { date = d; });
    EXPECT_EQ(ask->windowTitle(), u"Загрузить справочник БИК ?"_s);
    ASSERT_EQ(ask->sheet()->count(), 2);
    EXPECT_EQ(ask->sheet()->tabText(0), u" &1. С сайта ЦБ РФ "_s);
    EXPECT_EQ(ask->sheet()->tabText(1), u" &2. Из файла "_s);
    // The current tab decides the source, so it is chosen before OK is pressed.
    ask->sheet()->setCurrentIndex(1);
    ask->setFileName(testDataDir() + u"/bik/elements/base.xml"_s);
    const auto buttons = ask->findChildren<QPushButton *>();
    // The OK button is recognised by its tooltip.
    for (QPushButton *b : buttons)
        if (b->toolTip() == u"Выполнить операцию"_s)
            b->click();
    // The load runs on after the click returns, so the callback's date serves as the sign that it
    // has ended.
    ASSERT_TRUE(waitFor([&] { return date.has_value(); }, 20000));
    EXPECT_EQ(*date, DayNumbers::fromDate(QDate(2024, 3, 15)));
    EXPECT_EQ(bankCount(), 4u);
    EXPECT_EQ(boxes.count(), 0);

    std::optional<DayNumber> none;
    AskLoadBIK *second = AskLoadBIK::start(&parent, [&none](DayNumber d) { none = d; });
    // Rejecting calls back with 0 before reject() returns, which is why there is no wait here.
    second->reject();
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, 0);
}

// At every scale the dialog opens with both tabs whole, and each tab says
// where the directory comes from.
TEST_F(BikLoadDialogTest, AskLoadBikShowsItsTabsWholeAtEveryScale)
{
    (void)AnyFontClass::baseFont();
    // The scale is set before the dialog is built, and each pass makes a new parent and dialog, so
    // no layout is carried over from the previous size.
    for (int scale : {8, 11, 16}) {
        SCOPED_TRACE(scale);
        AnyFontClass::setProgramScale(scale);
        AnyFontClass::setAppFont(scale, true);
        QWidget parent;
        AskLoadBIK *ask = AskLoadBIK::start(&parent, [](DayNumber) {});
        // Lets the pending show and layout events run; widths measured earlier would not be the
        // final ones.
        QApplication::processEvents();
        // Reports every cut widget with its actual and needed width instead of stopping at the
        // first one.
        for (const ContentFit::Cut &cut : ContentFit::cutWidgets(ask))
            ADD_FAILURE() << cut.widget.toStdString() << " is " << cut.width << " px wide, needs " << cut.needed;
        for (int tab = 0; tab < ask->sheet()->count(); ++tab) {
            // A label on a page that is not current is not visible, so each tab is brought to the
            // front before its label is checked.
            ask->sheet()->setCurrentIndex(tab);
            QApplication::processEvents();
            const QList<QLabel *> labels = ask->sheet()->widget(tab)->findChildren<QLabel *>();
            ASSERT_EQ(labels.size(), 1);
            EXPECT_TRUE(labels.first()->isVisible());
            EXPECT_FALSE(labels.first()->text().trimmed().isEmpty());
            EXPECT_TRUE(ContentFit::cutWidgets(ask).isEmpty());
        }
        EXPECT_TRUE(labelOf(ask, 0).contains(BikDirectoryLoad::directoryUrl()));
        ask->reject();
    }
    // The font belongs to the whole application, so the base scale is put back for the tests that
    // follow.
    AnyFontClass::setProgramScale(AnyFontClass::BaseScale);
    AnyFontClass::setAppFont(AnyFontClass::BaseScale, true);
}

} // namespace

