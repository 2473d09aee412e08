/*
 * Checks how ApplyReportFont rewrites the items of a finished page from the output settings, and
 * how the stored typeface and colour fall back to defaults. designedPage() builds the same five
 * items on each call, so one copy can be changed and another kept for comparison. The checks
 * address items by index, so the order in which designedPage() adds them matters.
 */
#include <gtest/gtest.h>

#include "core/reportfont.h"
#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace {

ReportPage designedPage()
{
    ReportPage page;
    ReportFont font{u"Times New Roman"_s, 12, true, false};
    page.addText(u"Заголовок"_s, font, QRectF(10, 10, 50, 5));
    page.addLine(QPointF(10, 20), QPointF(100, 20), 0.3, qRgb(0, 0, 255));
    page.addBox(BoxItem{QRectF(10, 30, 20, 10), 0.25, qRgb(0, 0, 0), qRgb(200, 200, 200)});
    // Width 0 means no border; the steps below must not turn it into a visible one.
    page.addBox(BoxItem{QRectF(10, 50, 20, 10), 0, qRgb(0, 0, 0), qRgb(10, 10, 10)});
    page.addImage(ImageItem{QRectF(0, 0, 5, 5), QByteArray("png")});
    return page;
}

TEST(ApplyReportFont, LineStepsAndColours)
{
    struct Case
    {
        int step;
        double width;   // -1: as designed
    };
    // Steps 1 to 5 replace the designed width; 0 and 6 lie outside that range and leave 0.3 and
    // 0.25 as they were.
    const Case cases[] = {{0, -1}, {1, 0.127}, {2, 0.1778}, {3, 0.254}, {4, 0.381}, {5, 0.508}, {6, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        ReportOutputSettings eset;
        eset.FONTNAME = u"Arial"_s;
        eset.FONTCOLOR = 0x00ff00;   // green
        eset.LINEW = quint8(c.step);
        ReportPage page = designedPage();
        ApplyReportFont(eset, page);
        ASSERT_EQ(page.itemCount(), 5);
        const auto &run = std::get<TextRun>(page.items()[0]);
        EXPECT_EQ(run.font.family, u"Arial"_s);
        EXPECT_EQ(run.font.pointSize, 12);
        EXPECT_TRUE(run.font.bold);
        EXPECT_EQ(run.color, qRgb(0, 255, 0));
        const auto &line = std::get<LineItem>(page.items()[1]);
        EXPECT_EQ(line.color, qRgb(0, 255, 0));
        EXPECT_NEAR(line.width, c.width < 0 ? 0.3 : c.width, 1e-9);
        const auto &box = std::get<BoxItem>(page.items()[2]);
        EXPECT_EQ(box.borderColor, qRgb(0, 255, 0));
        EXPECT_EQ(box.fillColor, qRgb(200, 200, 200));
        EXPECT_NEAR(box.borderWidth, c.width < 0 ? 0.25 : c.width, 1e-9);
        // A box without a border stays without one.
        EXPECT_EQ(std::get<BoxItem>(page.items()[3]).borderWidth, 0.0);
        EXPECT_EQ(std::get<ImageItem>(page.items()[4]), std::get<ImageItem>(designedPage().items()[4]));
    }
}

TEST(ApplyReportFont, EmptyTypefaceKeepsTheDesign)
{
    // FONTNAME stays empty while colour and line step are set: without a typeface neither of those
    // may be applied.
    ReportOutputSettings eset;
    eset.FONTCOLOR = 0x0000ff;
    eset.LINEW = 5;
    ReportPage page = designedPage();
    ApplyReportFont(eset, page);
    EXPECT_EQ(page, designedPage());
}

TEST(ReportFontSettings, DefaultsAndStore)
{
    EXPECT_EQ(ReportFontSettings::fontName(), u"Times New Roman"_s);
    EXPECT_EQ(ReportFontSettings::fontColor(), 0);
    // Blanks around the name are cut before it is stored.
    ReportFontSettings::store(u"  Tahoma "_s, 0x123456);
    EXPECT_EQ(ReportFontSettings::fontName(), u"Tahoma"_s);
    EXPECT_EQ(ReportFontSettings::fontColor(), 0x123456);
    // An empty name brings the default typeface back.
    ReportFontSettings::store(QString(), 0);
    EXPECT_EQ(ReportFontSettings::fontName(), u"Times New Roman"_s);
}

} // namespace
