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

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FontScaling, InvalidScalesCountAsBase)
{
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
    window.resize(440, 330);

    AnyFontClass scaling;
    scaling.init(&window, 16);   // 150 %: from 11 to 16
    EXPECT_TRUE(scaling.isInited());
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_EQ(title->font().pointSize(), 20);   // round(14 * 16 / 11)
    EXPECT_EQ(edit->minimumWidth(), 145);
    EXPECT_EQ(table->horizontalHeader()->sectionSize(0), 160);
    // The toolbar keeps its design.
    EXPECT_EQ(bar->minimumHeight(), 22);

    scaling.reset();
    EXPECT_EQ(window.size(), QSize(440, 330));
    EXPECT_EQ(title->font().pointSize(), 14);
    EXPECT_EQ(edit->minimumWidth(), 100);
}

TEST(FontScaling, AtTheBaseScaleNothingChanges)
{
    QWidget window;
    window.resize(300, 200);
    AnyFontClass scaling;
    scaling.init(&window, 11);
    EXPECT_FALSE(scaling.isInited());
    EXPECT_EQ(window.size(), QSize(300, 200));
}

} // namespace
