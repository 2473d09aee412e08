/*
 * Tests the model behind the report output dialog. A model is built from output settings, held by
 * reference, and a report variant; setters then change the choice, and accept() writes it back
 * into the settings and stores the period. The period, copies and tab tests follow this path,
 * while the last test calls static functions that turn codes into texts. The working date and the
 * exporter registry are shared by the whole process, so the tests that change them reset them at
 * the end.
 */
#include <QDate>

#include <gtest/gtest.h>

#include "core/askreportmodel.h"
#include "core/reportexporters.h"
#include "platform/settings.h"
#include "platform/workdate.h"

using namespace Qt::StringLiterals;

namespace {

DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

// A report variant with just the fields these tests need. SOTA is read by character position, and
// period code 93 means the first day of the working date's month.
SetUp variant(quint8 typeCopy = 0, const QString &sota = u"0010002000"_s, quint16 period = 93)
{
    SetUp s;
    s.TYPECOPY = typeCopy;
    s.SOTA = sota;
    s.PERIOD = period;
    return s;
}

TEST(AskReportModel, PeriodCorrections)
{
    // With a fixed working date the fallback values are known: period code 93 gives 01.06.2026 as
    // the start, and the end falls back to 15.06.2026 itself.
    SetWorkDate(day(15, 6, 2026));
    // These use the same keys as the model, so the test can plant stored dates before building it
    // and read back what accept() saved.
    const Setting<int> dateStart{u"DateStart"_s, 0};
    const Setting<int> dateEnd{u"DateEnd"_s, 0};
    struct Case
    {
        const char *name;
        DayNumber storedStart, storedEnd, passedStart, passedEnd, start, end;
    };
    // Each bound is corrected on its own: a start in 1999 falls back to 01.06.2026 while the end
    // of 30.06.2026 stays, though it lies after the working date. An end of 02.01.2035 is already
    // too late and becomes the working date. A start after the end is pulled back to the end, and
    // passed dates win over stored ones.
    const Case cases[] = {
        {"stored values", day(1, 2, 2026), day(10, 2, 2026), 0, 0, day(1, 2, 2026), day(10, 2, 2026)},
        {"nothing stored", 0, 0, 0, 0, day(1, 6, 2026), day(15, 6, 2026)},
        {"start before 2000", day(15, 3, 1999), day(30, 6, 2026), 0, 0, day(1, 6, 2026), day(30, 6, 2026)},
        {"end after 2035", day(1, 2, 2026), day(2, 1, 2035), 0, 0, day(1, 2, 2026), day(15, 6, 2026)},
        {"start after end", day(20, 2, 2026), day(10, 2, 2026), 0, 0, day(10, 2, 2026), day(10, 2, 2026)},
        {"passed period kept", day(1, 1, 2026), day(2, 1, 2026), day(3, 3, 2026), day(4, 4, 2026), day(3, 3, 2026),
         day(4, 4, 2026)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dateStart.setValue(c.storedStart);
        dateEnd.setValue(c.storedEnd);
        ReportOutputSettings eset;
        AskReportModel model(eset, variant(), u"Реестр"_s, true, c.passedStart, c.passedEnd);
        EXPECT_EQ(model.periodStart(), c.start);
        EXPECT_EQ(model.periodEnd(), c.end);
    }
    ReportOutputSettings eset;
    AskReportModel model(eset, variant(), u"Реестр"_s, true, day(1, 3, 2026), day(5, 3, 2026));
    // The bound being set gives way, never the other one: 09.03 is cut to the end, 05.03. The end
    // set to 01.01 is then raised to the start, which is now 05.03 too.
    model.setPeriodStart(day(9, 3, 2026));
    EXPECT_EQ(model.periodStart(), day(5, 3, 2026));
    model.setPeriodEnd(day(1, 1, 2026));
    EXPECT_EQ(model.periodEnd(), day(5, 3, 2026));
    model.accept();
    EXPECT_EQ(dateStart.value(), day(5, 3, 2026));
    EXPECT_EQ(dateEnd.value(), day(5, 3, 2026));
    SetWorkDate(0);
}

TEST(AskReportModel, CopiesByEngineOrByPrinter)
{
    struct Case
    {
        quint8 typeCopy;
        int copies;
        bool collate;
        int countCopy, printerCopies;
        bool printerCollate;
    };
    // TYPECOPY decides who repeats the pages. With 1, three copies go to COUNTCOPY and the printer
    // is told 1; with 0 it is the other way round, and the collate choice goes to the printer.
    const Case cases[] = {
        {1, 3, false, 3, 1, false},
        {0, 3, true, 1, 3, true},
        {1, 1, false, 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.typeCopy) << " " << c.copies);
        ReportOutputSettings eset;
        AskReportModel model(eset, variant(c.typeCopy), u"Отчет"_s, false, 0, 0);
        model.setCopies(c.copies);
        if (c.collate)
            model.toggleCollate();
        model.accept();
        EXPECT_EQ(eset.COUNTCOPY, c.countCopy);
        EXPECT_EQ(eset.printer.copies, c.printerCopies);
        EXPECT_EQ(eset.printer.collate, c.printerCollate);
    }
    // One copy or a printer that cannot collate clears the choice.
    ReportOutputSettings eset;
    AskReportModel model(eset, variant(), u"Отчет"_s, false, 0, 0);
    model.setCopies(2);
    model.toggleCollate();
    EXPECT_TRUE(model.collate());
    model.setCopies(1);
    EXPECT_FALSE(model.collate());
    EXPECT_FALSE(model.isCollateEnabled());
}

TEST(AskReportModel, TabsGiveOutputModes)
{
    struct Case
    {
        int tab;
        QString sota;
        quint8 mode, foo;
    };
    // The mode is expected in SKIPPREVIEW. DOC and ODT share mode 2 and differ only in FOO, while
    // for PDF the third character of SOTA decides FOO.
    const Case cases[] = {
        {AskReportModel::TabPreview, u"0000000000"_s, 0, 0}, {AskReportModel::TabPrint, u"0000000000"_s, 1, 0},
        {AskReportModel::TabDoc, u"0000000000"_s, 2, 0},     {AskReportModel::TabOdt, u"0000000000"_s, 2, 1},
        {AskReportModel::TabPdf, u"0010000000"_s, 3, 1},     {AskReportModel::TabPdf, u"0000000000"_s, 3, 0},
        {AskReportModel::TabXps, u"0000000000"_s, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        ReportOutputSettings eset;
        AskReportModel model(eset, variant(0, c.sota), u"Отчет"_s, false, 0, 0);
        // Checked before a tab is chosen: these values must be in the settings as soon as the
        // model is built.
        EXPECT_EQ(eset.ZOOM, -1);
        EXPECT_EQ(eset.WIN10, 1);
        EXPECT_EQ(eset.NAMEREPORT, u"Отчет"_s);
        model.setTab(c.tab);
        model.accept();
        EXPECT_EQ(eset.SKIPPREVIEW, c.mode);
        EXPECT_EQ(eset.FOO, c.foo);
    }
    ReportOutputSettings eset;
    // The seventh character of SOTA is taken as a digit for LINEW, here 7.
    AskReportModel model(eset, variant(0, u"0000007000"_s), u"Отчет"_s, false, 0, 0);
    EXPECT_EQ(eset.LINEW, 7);
}

TEST(AskReportModel, TabsFollowTheRegisteredExporters)
{
    ReportExporters::instance().reset();
    // The only exporter in the registry; its callback reports completion at once, and this test
    // never runs it. It is enough for the PDF tab, while DOC, ODT and XPS stay disabled.
    ReportExporters::instance().registerExporter(u"ExportViaPrinter"_s, [](const ExportRequest &, ExportDone d) { d({}); }, {1});
    ReportOutputSettings eset;
    AskReportModel model(eset, variant(), u"Отчет"_s, false, 0, 0);
    EXPECT_TRUE(model.isTabEnabled(AskReportModel::TabPreview));
    EXPECT_TRUE(model.isTabEnabled(AskReportModel::TabPrint));
    EXPECT_FALSE(model.isTabEnabled(AskReportModel::TabDoc));
    EXPECT_FALSE(model.isTabEnabled(AskReportModel::TabOdt));
    EXPECT_TRUE(model.isTabEnabled(AskReportModel::TabPdf));
    EXPECT_FALSE(model.isTabEnabled(AskReportModel::TabXps));
    // Leaves the registry empty, so that tests run later in this process do not find this
    // exporter.
    ReportExporters::instance().reset();
}

TEST(AskReportModel, PrinterStatusAndOutputButton)
{
    EXPECT_EQ(AskReportModel::PrinterStatusText(0).text, u"Готов к печати"_s);
    EXPECT_EQ(AskReportModel::PrinterStatusText(0x10).text, u"Нет бумаги"_s);
    EXPECT_EQ(AskReportModel::PrinterStatusText(0x10).cls, AskReportModel::StatusClass::Problem);
    EXPECT_EQ(AskReportModel::PrinterStatusText(0x20000).cls, AskReportModel::StatusClass::Good);
    // The code is matched as a whole: 0x11 contains the bit of 0x10, yet it gives the unknown text
    // and not the one for missing paper.
    EXPECT_EQ(AskReportModel::PrinterStatusText(0x11).text, u"???"_s);
    EXPECT_EQ(AskReportModel::PrinterStatusText(AskReportModel::StatusUnknown).cls,
              AskReportModel::StatusClass::Neutral);
    EXPECT_EQ(AskReportModel::PrinterStatusText(AskReportModel::StatusNoPrinter).text, u"Принтер не установлен"_s);

    ReportOutputSettings eset;
    eset.SKIPPREVIEW = 4;
    // For mode 4 this value selects the caption that says the program makes the XPS itself.
    eset.WIN10 = 0;
    eset.FOO = 1;
    EXPECT_EQ(AskReportModel::SetReportOutputButton(eset).caption, u"Экспорт в XPS (средствами программы)"_s);
    eset.SKIPPREVIEW = 2;
    EXPECT_EQ(AskReportModel::SetReportOutputButton(eset).caption, u"Документ ODT"_s);
    eset.FOO = 0;
    EXPECT_EQ(AskReportModel::SetReportOutputButton(eset).caption, u"Документ DOCX"_s);
    // No output mode has this number. The caption is empty, and the call also changes its
    // argument, setting SKIPPREVIEW back to 0.
    eset.SKIPPREVIEW = 9;
    EXPECT_TRUE(AskReportModel::SetReportOutputButton(eset).caption.isEmpty());
    EXPECT_EQ(eset.SKIPPREVIEW, 0);
}

} // namespace
