/*
 * Checks that a window designed for the base scale of 11 grows as a whole when a larger scale is
 * applied, and returns to its design on reset. Sizes, fonts, fixed widths and table columns are
 * multiplied by the new scale over 11, while toolbars and the program's own lists are left out.
 * The list test also changes the program scale, which is shared by all windows, and so puts it
 * back at its end.
 */
#include "platform/ui/fontscaling.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/listview.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FontScaling, InvalidScalesCountAsBase)
{
    // Values on both sides of the range 8 to 16, plus zero and a negative one, fall back to 11.
    for (int bad : {0, 7, 17, 20, -3})
        EXPECT_EQ(AnyFontClass::validScale(bad), 11) << bad;
    for (int good = 8; good <= 16; ++good)
        EXPECT_EQ(AnyFontClass::validScale(good), good);
}

TEST(FontScaling, WindowGeometryFontsAndColumnsGrowWithTheScale)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *title = new QLabel(u"Заголовок"_s, &window);
    // The label gets a font size of its own, so the test covers a font set on a single control.
    QFont big = title->font();
    big.setPointSize(14);
    title->setFont(big);
    auto *edit = new QLineEdit(&window);
    edit->setFixedWidth(100);
    auto *table = new QTableView(&window);
    QStandardItemModel model(3, 2);
    table->setModel(&model);
    table->horizontalHeader()->resizeSection(0, 110);
    auto *bar = new QToolBar(&window);
    bar->setFixedHeight(22);
    layout->addWidget(bar);
    layout->addWidget(title);
    layout->addWidget(edit);
    layout->addWidget(table);
    // Both sides are multiples of 11 and so scale without rounding: 440 * 16 / 11 is 640 and 330 *
    // 16 / 11 is 480.
    window.resize(440, 330);

    AnyFontClass scaling;
    scaling.init(&window, 16);   // 150 %: from 11 to 16
    EXPECT_TRUE(scaling.isInited());
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_EQ(title->font().pointSize(), 20);   // round(14 * 16 / 11)
    // 100 * 16 / 11 is 145.45, rounded to 145.
    EXPECT_EQ(edit->minimumWidth(), 145);
    EXPECT_EQ(table->horizontalHeader()->sectionSize(0), 160);
    // The toolbar keeps its design.
    EXPECT_EQ(bar->minimumHeight(), 22);

    scaling.reset();
    EXPECT_EQ(window.size(), QSize(440, 330));
    EXPECT_EQ(title->font().pointSize(), 14);
    // The design width comes back exactly, although 145 * 11 / 16 is only 99.7.
    EXPECT_EQ(edit->minimumWidth(), 100);
}

// A list already sizes its columns and its font from the program scale: a
// window's scaling leaves them as the list set them.
TEST(FontScaling, ListsAreNotScaledTwice)
{
    // Set before the list exists, because the list takes its column widths from this scale.
    AnyFontClass::setProgramScale(16);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *list = new ListView(&window);
    layout->addWidget(list);
    ASSERT_TRUE(list->setFormatText(u"{f=1 w=100 h='Имя' r}{f=2 w=40 h='Код' r}"_s));
    static_cast<ListControl *>(list)->setFont(u"Arial"_s, 16);
    window.resize(440, 330);
    // Width and font are noted before the window is scaled; both must be the same after init and
    // after reset.
    const int width = list->table()->columnWidth(0);
    const double font = list->table()->font().pointSizeF();
    ASSERT_EQ(width, ListView::unitsToPixels(100));

    AnyFontClass scaling;
    scaling.init(&window, 16);
    EXPECT_EQ(list->table()->columnWidth(0), width);
    EXPECT_EQ(list->table()->font().pointSizeF(), font);
    scaling.reset();
    EXPECT_EQ(list->table()->columnWidth(0), width);
    // The scale is static and would otherwise carry over into the tests that follow.
    AnyFontClass::setProgramScale(AnyFontClass::BaseScale);
}

TEST(FontScaling, AtTheBaseScaleNothingChanges)
{
    QWidget window;
    window.resize(300, 200);
    AnyFontClass scaling;
    scaling.init(&window, 11);
    // A scale equal to the base leaves nothing to do, so the object does not count as set up.
    EXPECT_FALSE(scaling.isInited());
    EXPECT_EQ(window.size(), QSize(300, 200));
}

} // namespace
