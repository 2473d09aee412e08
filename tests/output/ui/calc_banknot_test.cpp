/*
 * Checks the banknote counter and the report printed from its counts. The counter turns counts
 * into row sums and a total, and its print button starts the report with the counts packed into
 * one text parameter. printed() takes the same road without the counter: it starts the report with
 * a parameter, accepts the print tab and reads the page texts from a recording exporter. Each test
 * works on a data folder of its own, while the launcher, window registry and databases are shared
 * and therefore reset around it.
 */
#include "output/ui/calc_banknot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "support/waitfor.h"

#include "../../core/reportfixtures.h"
#include "core/askreportmodel.h"
#include "core/brwmem.h"
#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/ui/askreport.h"
#include "output/banknotreport.h"
#include "output/ui/outputprocedures.h"
#include "output/ui/report_banknot.h"
#include "platform/database.h"
#include "platform/protectedfile.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/qtprinters.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class BanknotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        WindowProcedure::setResourcesFactory(&CoreWindowResources::create);
        WindowRegistry::instance().reset();
        Launcher::instance().reset();
        registerOutputProcedures();
    }
    void TearDown() override
    {
        // Windows are closed before the files and the shared table are let go, since they may
        // still be using them.
        closeAllWindows();
        // Repeated here because a failed ASSERT leaves the test before its own reset of the flag.
        WindowRegistry::instance().setBlockMulti(false);
        WindowProcedure::setResourcesFactory({});
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }
    // With current at 0 it adds one variant that is not current; with 2 it adds two, both marked
    // current. AUTOX counts from 1, so the table must be empty beforehand.
    void addVariants(int current)
    {
        TableManagers tables;
        auto t = tables.table<::SetUp>();
        ASSERT_TRUE(t.ok());
        for (int i = 0; i < std::max(current, 1); ++i) {
            ::SetUp s;
            s.AUTOX = quint16(i + 1);
            s.NAME = u"Вариант %1"_s.arg(i + 1);
            s.CURRENTX = current > 0 ? 1 : 0;
            ASSERT_TRUE(t.value()->insert(s).ok());
        }
    }
    // Runs the report as the counter's "Печать" starts it, to the printer,
    // and gives the texts of its pages.
    QStringList printed(const QString &parameter)
    {
        // Has to exist before the report starts, so that the print reaches it and not a real
        // printer.
        RecordingExporters exporters;
        // A guarded pointer, because the window may be deleted while events are processed; the
        // wait below then sees null.
        QPointer<WindowProcedure> window = Launcher::instance().start(u"Report_Banknot"_s, {parameter});
        EXPECT_TRUE(window);
        AskReport *dialog = nullptr;
        EXPECT_TRUE(waitFor([&] { return window && (dialog = window->findChild<AskReport *>()) != nullptr; }));
        if (!dialog)
            return {};
        dialog->tabs()->setCurrentIndex(AskReportModel::TabPrint);
        dialog->accept();
        EXPECT_TRUE(waitFor([&] { return !exporters.calls.isEmpty(); }));
        return exporters.calls.isEmpty() ? QStringList() : exporters.calls.first().pageTexts;
    }

    QTemporaryDir m_dir;
};

TEST_F(BanknotTest, CountsGiveRowSumsAndTheTotal)
{
    auto *w = qobject_cast<Calc_Banknot *>(Launcher::instance().start(u"Calc_Banknot"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->totalLabel()->text(), QString());
    w->countField(0)->setValue(3);
    w->countField(14)->setValue(7);
    // Row 0 is the 5000 rouble note and row 14 the kopeck: 3 × 5000 gives 15,000.00 and 7 × 0.01
    // gives 0.07.
    EXPECT_EQ(w->sumLabel(0)->text(), u"15,000.00 руб."_s);
    EXPECT_EQ(w->sumLabel(14)->text(), u"0.07 руб."_s);
    EXPECT_EQ(w->sumLabel(1)->text(), QString());
    EXPECT_EQ(w->totalLabel()->text(), u"15,000.07 руб."_s);
    EXPECT_EQ(w->countField(1)->text().trimmed(), QString());   // blank while 0

    w->countField(0)->setValue(BanknoteCount::MaxCount);
    // 999,999 notes of 5000, the largest sum a row can reach.
    EXPECT_EQ(w->sumLabel(0)->text(), u"4,999,995,000.00 руб."_s);
    w->countField(0)->setValue(BanknoteCount::MaxCount + 1);   // beyond the counter: held
    EXPECT_EQ(w->countField(0)->value(), BanknoteCount::MaxCount);
    // The widest row sum has to fit its label, or its end would be cut off.
    EXPECT_LE(QFontMetrics(w->sumLabel(0)->font()).horizontalAdvance(w->sumLabel(0)->text()), w->sumLabel(0)->width());

    w->resetButton()->click();
    for (int row = 0; row < BanknoteCount::Rows; ++row)
        EXPECT_EQ(w->sumLabel(row)->text(), QString()) << row;
    EXPECT_EQ(w->totalLabel()->text(), QString());
    EXPECT_EQ(w->counts(), BanknoteCount::Counts{});
}

TEST_F(BanknotTest, TheReportPrintsItsBandOnceWhateverTheVariants)
{
    BanknoteCount::Counts counts{};
    counts[0] = 2;
    counts[14] = 3;
    const QString parameter = BanknoteCount::parameter(counts);
    // No current variant, then two: the band must come out once in both cases, neither skipped nor
    // repeated for each variant.
    for (int current : {0, 2}) {
        SCOPED_TRACE(current);
        addVariants(current);
        const QStringList pages = printed(parameter);
        ASSERT_EQ(pages.size(), 1);
        const QString text = pages.first();
        EXPECT_EQ(text.count(u"Покупюрка"_s), 1);
        EXPECT_EQ(text.count(u"Банкноты"_s), 1);
        EXPECT_EQ(text.count(u"Монеты"_s), 1);
        EXPECT_TRUE(text.contains(u"5000 рублей 2 10,000.00"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"1 копейка 3 0.03"_s)) << text.toStdString();
        // 2 × 5000 and 3 × 0.01 make 10,000.03.
        EXPECT_TRUE(text.contains(u"Всего  10,000.03 руб."_s)) << text.toStdString();
        TableManagers tables;
        // Emptied for the next round, which numbers its variants from 1 again.
        ASSERT_TRUE(tables.table<::SetUp>().value()->clear().ok());
    }
}

TEST_F(BanknotTest, AnEmptyCountPrintsBlankSums)
{
    const QStringList pages = printed(BanknoteCount::parameter({}));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(u"Итого Монеты"_s)) << pages.first().toStdString();
    // With no sum between them, the number of spaces before the next text may be two or three, so
    // both are accepted.
    EXPECT_TRUE(pages.first().contains(u"Всего   Дата"_s) || pages.first().contains(u"Всего  Дата"_s)) << pages.first().toStdString();
    EXPECT_EQ(BanknotReport::totalLine({}), u"Всего  "_s);
}

TEST_F(BanknotTest, PrintHandsTheCountsToTheReport)
{
    // Allows one window per procedure; the counter and the report are different procedures, so
    // both can still be open together.
    WindowRegistry::instance().setBlockMulti(true);
    auto *w = qobject_cast<Calc_Banknot *>(Launcher::instance().start(u"Calc_Banknot"_s));
    ASSERT_NE(w, nullptr);
    w->countField(1)->setValue(4);
    w->printButton()->click();
    QPointer<Report_Banknot> report;
    for (WindowProcedure *p : Launcher::instance().openWindows())
        if (auto *r = qobject_cast<Report_Banknot *>(p))
            report = r;
    ASSERT_TRUE(report);
    // Reads the parameter back: the 4 entered in row 1 must return at index 1.
    EXPECT_EQ(BanknoteCount::readParameter(report->param(0))[1], 4);
    EXPECT_TRUE(w->isOpened());   // the counter stays for another print
    // With one window per procedure a second counter is not opened beside the first.
    EXPECT_EQ(Launcher::instance().start(u"Calc_Banknot"_s), nullptr);
    WindowRegistry::instance().setBlockMulti(false);
}

} // namespace
