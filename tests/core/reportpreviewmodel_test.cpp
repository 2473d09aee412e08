/*
 * Checks the preview's state without a window: parsing the page list to print, the zoom list,
 * paging through a grid of pages and the layout of its cells. The paging test is one running
 * sequence on a single model, so each step starts from the page, grid and zoom the previous step
 * left. Zoom values below zero are fitting modes, and positive ones are percentages.
 */
#include <gtest/gtest.h>

#include "core/reportpreviewmodel.h"

using namespace Qt::StringLiterals;

namespace {

TEST(ReportPreviewModel, PagesToPrint)
{
    struct Case
    {
        QString text;
        bool odd, even;
        QList<int> pages;
    };
    // All rows use a report of 6 pages. A range that runs backwards, starts at 0 or lacks its end
    // gives nothing, while one that runs past the end is cut: in " 6 , 1 ,9, 3-99999999" page 9 is
    // dropped, the range becomes 3-6, and the result is sorted with 6 listed once.
    const Case cases[] = {
        {u"2,4-5"_s, true, true, {2, 4, 5}},
        {u"5-2"_s, true, true, {}},
        {u"0-3"_s, true, true, {}},
        {u"x"_s, true, true, {}},
        {u""_s, true, true, {}},
        {u"1-6"_s, true, false, {1, 3, 5}},
        {u"1-6"_s, false, true, {2, 4, 6}},
        {u"1-6"_s, false, false, {}},
        {u" 6 , 1 ,9, 3-99999999"_s, true, true, {1, 3, 4, 5, 6}},
        {u"2-"_s, true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ReportPreviewModel::parsePagesToPrint(c.text, 6, c.odd, c.even), c.pages);
    }
}

TEST(ReportPreviewModel, ZoomList)
{
    ASSERT_EQ(ReportPreviewModel::zoomSteps().size(), 14);
    // Indexes count from 1, so 100% at index 6 is zoomSteps()[5]. A value not in the list, such as
    // 125, gets 15, one past the 14 steps.
    EXPECT_EQ(ReportPreviewModel::ZoomIndexOf(-2), 1);
    EXPECT_EQ(ReportPreviewModel::ZoomIndexOf(-1), 2);
    EXPECT_EQ(ReportPreviewModel::ZoomIndexOf(100), 6);
    EXPECT_EQ(ReportPreviewModel::ZoomIndexOf(330), 14);
    EXPECT_EQ(ReportPreviewModel::ZoomIndexOf(125), 15);
    EXPECT_EQ(ReportPreviewModel::zoomSteps()[5].menuText, u"100% Масштаб"_s);
    EXPECT_EQ(ReportPreviewModel::zoomSteps()[0].menuText, u"\tВесь лист"_s);

    ReportPreviewModel model;
    // 125 is not a listed step: the index becomes 0, and ZoomValueAt(0) answers with the model's
    // own zoom.
    model.showPages(3, 125, 1, 1, 1);
    EXPECT_EQ(model.zoomIndex(), 0);
    EXPECT_EQ(model.ZoomValueAt(0), 125);
    EXPECT_EQ(model.ZoomValueAt(3), 50);
    EXPECT_EQ(model.zoomStatus(), u"Масштаб: 125%"_s);
    // Zoom 0 is taken as the whole page.
    model.showPages(3, 0, 1, 1, 1);
    EXPECT_EQ(model.zoomValue(), ReportPreviewModel::WholePage);
    EXPECT_EQ(model.zoomStatus(), u"Масштаб: Весь лист"_s);
}

TEST(ReportPreviewModel, PagingAndGrid)
{
    ReportPreviewModel model;
    model.showPages(5, -2, 1, 2, 2);
    EXPECT_EQ(model.pagesToPrint(), u"1-5"_s);
    EXPECT_EQ(model.shownPages(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(model.sheetStatus(), u"Лист 1-4 из 5"_s);
    // Page 5 lies outside the shown 1-4, so the grid of four moves just far enough to end on it: 5
    // - 4 + 1 = 2.
    model.setCurrentPage(5);
    EXPECT_EQ(model.firstPage(), 2);
    EXPECT_EQ(model.shownPages(), (QList<int>{2, 3, 4, 5}));
    model.setCurrentPage(3);   // inside the grid: only the border moves
    EXPECT_EQ(model.firstPage(), 2);
    EXPECT_FALSE(model.canNext() && model.currentPage() == 5);

    // Growing the grid keeps it within the pages.
    model.setPagesAcross(3);
    // 3 across by 2 down needs 6 pages and there are 5, so the old width stays.
    EXPECT_EQ(model.pagesAcross(), 2);
    EXPECT_FALSE(model.acceptsGrid(3, 2));
    EXPECT_TRUE(model.acceptsGrid(2, 2));

    // A click on a grid page shows it at page width; a second one returns.
    model.clickPage(4);
    EXPECT_EQ(model.zoomValue(), ReportPreviewModel::PageWidth);
    EXPECT_EQ(model.currentPage(), 4);
    EXPECT_EQ(model.shownPages(), QList<int>{4});
    EXPECT_FALSE(model.canChangeDisplay());
    model.clickPage(4);
    EXPECT_TRUE(model.isGrid());

    // Each page keeps its aspect in its cell.
    model.changeDisplay(2, 1);
    // Cells of 200 x 264: the portrait page is limited by the height, the
    // landscape one by the width.
    const QList<QRectF> cells = model.gridRects(QSizeF(454, 300), {QSizeF(210, 297), QSizeF(297, 210)});
    // With gaps of 18, a cell is (454 - 3 * 18) / 2 = 200 wide and 300 - 2 * 18 = 264 high. The
    // portrait page at full height is about 186.7 wide, so it fits.
    ASSERT_EQ(cells.size(), 2);
    EXPECT_DOUBLE_EQ(cells[0].height(), 264);
    EXPECT_NEAR(cells[0].width(), 264 * 210.0 / 297, 1e-9);
    EXPECT_DOUBLE_EQ(cells[1].left(), 18 + 200 + 18);
    EXPECT_DOUBLE_EQ(cells[1].width(), 200);
    EXPECT_NEAR(cells[1].height(), 200 * 210.0 / 297, 1e-9);
}

TEST(ReportPreviewModel, OnePageDisablesPaging)
{
    ReportPreviewModel model;
    model.showPages(1, -1, 1, 1, 1);
    EXPECT_EQ(model.sheetStatus(), u"Лист 1 из 1"_s);
    EXPECT_FALSE(model.canNext());
    EXPECT_FALSE(model.canPrevious());
    EXPECT_FALSE(model.canJump());
    EXPECT_FALSE(model.canChangeDisplay());
    EXPECT_FALSE(model.pageFieldsEnabled());
}

} // namespace
