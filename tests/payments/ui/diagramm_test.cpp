/*
 * Runs the Diagramm window over a data folder that holds a single payment and checks what it shows
 * before and after a calculation. The fixture fixes the work date and inserts the row; the test
 * then opens the window, calculates, saves the chart in three formats and calculates again for a
 * month with no payment. That order matters, because the pictures are taken from the chart that
 * the first calculation filled.
 */
#include "payments/ui/diagramm.h"

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "platform/protectedfile.h"
#include "platform/workdate.h"
#include "support/windowdatatest.h"

using namespace Qt::StringLiterals;

namespace {

class DiagrammWindow : public WindowDataTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowDataTest::SetUp());
        // The window preselects its month and year from the work date, so fixing it keeps the
        // expected April 2026 independent of the real calendar.
        SetWorkDate(DayNumbers::fromDate(QDate(2026, 4, 20)));
        Vesk v;
        v.DATEX = DayNumbers::fromDate(QDate(2026, 4, 10));
        v.D_BANK = v.DATEX;
        v.YEAR = 2026;
        v.S1 = 150000;
        ASSERT_TRUE(m_tables->table<Vesk>().value()->insert(v).ok());
    }
    void TearDown() override
    {
        WindowDataTest::TearDown();
        // The work date outlives the fixture, so it is put back to 0 for the tests that follow.
        SetWorkDate(0);
    }
};

TEST_F(DiagrammWindow, QueryShowsTheMonthAndSavesItsPictures)
{
    ProcedureCall call;
    call.name = u"Diagramm"_s;
    QPointer<Diagramm> w = new Diagramm(call);
    ASSERT_TRUE(w->open());
    EXPECT_FALSE(w->chartView()->isVisibleTo(w));
    EXPECT_FALSE(w->printButton()->isEnabled());
    EXPECT_FALSE(w->monthList(2)->isEnabled());
    EXPECT_EQ(w->monthList(1)->currentText(), u"Апрель"_s);
    EXPECT_EQ(w->yearField(1)->value(), 2026);

    // The same month twice: the second period goes off.
    w->secondBox()->setChecked(true);
    EXPECT_TRUE(w->monthList(2)->isEnabled());
    w->calculate();
    EXPECT_FALSE(w->secondBox()->isChecked());
    EXPECT_FALSE(w->monthList(2)->isEnabled());
    // April gives 30 entries, and index 9 is the 10th, the day that carries the fixture's 150000.
    ASSERT_EQ(w->days().size(), 30u);
    EXPECT_EQ(w->days()[9].first, 150000);
    EXPECT_TRUE(w->chartView()->isVisibleTo(w));
    EXPECT_TRUE(w->printButton()->isEnabled());
    EXPECT_EQ(w->windowTitle(), u"Оборот по платежкам за апрель 2026 г."_s);

    const struct
    {
        QString kind;
        QByteArray head;
    } pictures[] = {{u"png"_s, "\x89PNG"}, {u"svg"_s, "<?xml"}, {u"pdf"_s, "%PDF"}};
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.kind.toStdString());
        const QString file = m_dir.filePath(u"Tarvelo."_s + p.kind);
        ASSERT_TRUE(w->saveChart(file, p.kind).ok());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Comparing just the leading signature proves the format without depending on fonts or
        // rendering.
        EXPECT_TRUE(f.readAll().startsWith(p.head));
    }

    // A month without wired documents hides the chart again.
    w->monthList(1)->setCurrentIndex(0);
    w->calculate();
    EXPECT_TRUE(w->days().empty());
    EXPECT_FALSE(w->chartView()->isVisibleTo(w));
    EXPECT_FALSE(w->printButton()->isEnabled());
    w->close();
}

} // namespace
