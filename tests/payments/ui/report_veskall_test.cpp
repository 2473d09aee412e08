/*
 * Opens the payment registers in their different kinds and checks what each accepts, which filters
 * it offers and what it totals. The fixture stores one own firm and two documents, only one of
 * them paid by that firm, so a working firm filter shows in the total. A register by date first
 * shows the output dialog, then waits in a ready state for its filters, and builds only when its
 * button is pressed.
 */
#include "payments/ui/report_veskall.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../core/reportfixtures.h"
#include "core/askreportmodel.h"
#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/ui/askreport.h"
#include "platform/protectedfile.h"
#include "support/scriptedmessagebox.h"
#include "support/waitfor.h"
#include "support/windowdatatest.h"

using namespace Qt::StringLiterals;

namespace {

class Report_VeskAllWindow : public WindowDataTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowDataTest::SetUp());
        Clients2 own;
        own.NOMER = 5;
        // Marks the firm as one of the user's own, which puts it in the firm list; payer 6 has no
        // such record.
        own.HOME = 1;
        own.PAY_1 = u"ООО Своя фирма"_s;
        ASSERT_TRUE(m_tables->table<Clients2>().value()->insert(own).ok());
        for (qint32 pay : {5, 6}) {
            Vesk v;
            v.NOMER = pay;
            v.DATEX = DayNumbers::fromDate(QDate(2026, 3, 5));
            v.D_BANK = v.DATEX;
            v.YEAR = 2026;
            // Payer 5 gets 5000, or 50.00, and payer 6 gets 6000, or 60.00. The two together would
            // total 110.00.
            v.S1 = 1000 * pay;
            v.PAY = pay;
            ASSERT_TRUE(m_tables->table<Vesk>().value()->insert(v).ok());
        }
    }
    Report_VeskAll *open(VeskRegisterKind kind, const QStringList &params)
    {
        ProcedureCall call;
        call.params = params;
        auto *w = new Report_VeskAll(kind, call);
        // A register that refuses its parameters fails to open, and the caller gets null.
        if (!w->open())
            return nullptr;
        return w;
    }
};

TEST_F(Report_VeskAllWindow, AFilterExpressionIsRefused)
{
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    // The third parameter is an extra filter in the register by date, where any text is refused;
    // the recipient register below takes "7" in the same place.
    EXPECT_EQ(open(VeskRegisterKind::ByDate, {QString(), QString(), u"VES:S1 > 0"_s}), nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, u"Дополнительный фильтр реестра не поддерживается.|Реестр не создан."_s);
}

TEST_F(Report_VeskAllWindow, OpensPausedAndBuildsWithTheFirmChosen)
{
    RecordingExporters exporters;
    const QString start = QString::number(DayNumbers::fromDate(QDate(2026, 3, 1)));
    const QString end = QString::number(DayNumbers::fromDate(QDate(2026, 3, 31)));
    QPointer<Report_VeskAll> w = open(VeskRegisterKind::ByDate, {start, end, QString()});
    ASSERT_TRUE(w);
    AskReport *dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = w->findChild<AskReport *>()) != nullptr; }));
    EXPECT_EQ(dialog->model().title(), u"Реестр платежных документов"_s);
    dialog->tabs()->setCurrentIndex(AskReportModel::TabPrint);
    dialog->accept();
    ASSERT_TRUE(waitFor([&] { return w->runState() == ReportWindow::RunState::Ready; }));
    EXPECT_EQ(w->pauseButton()->text(), u"Создать"_s);
    // Visibility is asked relative to the register window, so the answer does not depend on that
    // window being shown itself.
    EXPECT_FALSE(w->firmList()->isVisibleTo(w));
    w->firmBox()->setChecked(true);
    EXPECT_TRUE(w->firmList()->isVisibleTo(w));
    EXPECT_EQ(w->firmList()->currentData().toInt(), 5);
    w->pauseButton()->click();
    ASSERT_TRUE(waitFor([&] { return !exporters.calls.isEmpty(); }));
    ASSERT_EQ(exporters.calls[0].pageTexts.size(), 1);
    // Only the 5000 of firm 5 is counted. A total of 110.00 would mean that the filter had no
    // effect.
    EXPECT_TRUE(exporters.calls[0].pageTexts[0].contains(u"ВСЕГО 50.00"_s)) << exporters.calls[0].pageTexts[0].toStdString();
}

TEST_F(Report_VeskAllWindow, RecipientRegisterHasOnlyTheMarkFilter)
{
    QPointer<Report_VeskAll> w = open(VeskRegisterKind::ByClient, {QString(), QString(), u"7"_s});
    ASSERT_TRUE(w);
    // The firm and project boxes are not created at all for this kind, so code that uses them must
    // allow for null.
    EXPECT_EQ(w->firmBox(), nullptr);
    EXPECT_EQ(w->projectBox(), nullptr);
    ASSERT_NE(w->markGroup(), nullptr);
    EXPECT_EQ(w->markGroup()->checkedId(), 2);
    w->close();
}

} // namespace
