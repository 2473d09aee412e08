#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTabBar>

#include <gtest/gtest.h>

#include "../reportfixtures.h"
#include "core/askreportmodel.h"
#include "core/ui/askreport.h"
#include "core/ui/reportwindow.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

class Report_Test final : public ReportWindow
{
public:
    using ReportWindow::ReportWindow;
    QStringList rows;

protected:
    QString reportTitle() const override { return u"Проверочный отчет"_s; }
    std::unique_ptr<ReportEngine> createEngine() override { return std::make_unique<ListReport>(rows, 2); }
};

void waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

AskReport *waitForDialog(QWidget *window)
{
    AskReport *dialog = nullptr;
    waitFor([&] { return (dialog = window->findChild<AskReport *>()) != nullptr; }, 5000);
    return dialog;
}

// A report procedure asks for the output, reads its records and prints.
TEST(ReportWindow, AsksThenRunsAndPrints)
{
    RecordingExporters exporters;
    ProcedureCall call;
    call.name = u"Report_Test"_s;
    QPointer<Report_Test> window = new Report_Test(call);
    window->rows = numberedRows(5);
    ASSERT_TRUE(window->open());
    AskReport *dialog = waitForDialog(window);
    ASSERT_NE(dialog, nullptr);
    dialog->tabs()->setCurrentIndex(AskReportModel::TabPrint);
    dialog->accept();
    waitFor([&] { return window.isNull(); });
    EXPECT_TRUE(window.isNull());
    ASSERT_EQ(exporters.calls.size(), 1);
    EXPECT_EQ(exporters.calls[0].name, u"PrintPages"_s);
    EXPECT_EQ(exporters.calls[0].pageTexts,
              (QStringList{u"Страница 1 Запись 1 Запись 2"_s, u"Страница 2 Запись 3 Запись 4"_s, u"Страница 3 Запись 5"_s}));
    EXPECT_EQ(exporters.calls[0].request.title, u"Проверочный отчет"_s);
}

TEST(ReportWindow, CancelledDialogEndsWithoutOutput)
{
    RecordingExporters exporters;
    ProcedureCall call;
    call.name = u"Report_Test"_s;
    QPointer<Report_Test> window = new Report_Test(call);
    window->rows = numberedRows(5);
    ASSERT_TRUE(window->open());
    AskReport *dialog = waitForDialog(window);
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    waitFor([&] { return window.isNull(); });
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(exporters.calls.isEmpty());
}

TEST(ReportWindow, NoRecordSaysSo)
{
    RecordingExporters exporters;
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    ProcedureCall call;
    call.name = u"Report_Test"_s;
    QPointer<Report_Test> window = new Report_Test(call);
    ASSERT_TRUE(window->open());
    AskReport *dialog = waitForDialog(window);
    ASSERT_NE(dialog, nullptr);
    dialog->accept();
    waitFor([&] { return window.isNull(); });
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(boxes.last().text, u"Нет записей доступных процессу."_s);
    EXPECT_TRUE(exporters.calls.isEmpty());
}

} // namespace
