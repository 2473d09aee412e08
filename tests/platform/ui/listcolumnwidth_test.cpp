/*
 * Checks how wide list columns become in pixels. A column with a fixed picture must have room for
 * the longest value that picture can give in the list's current font, even if its design is
 * narrower, while a free text column keeps its design. The rule ends once the user makes the
 * column narrower than designed. A last test ties the list's units to the average character width
 * of the program font.
 */
#include "platform/ui/listview.h"

#include <QStyle>
#include <QTableView>

#include <gtest/gtest.h>

#include "platform/picture.h"
#include "platform/textsizing.h"
#include "platform/ui/fontscaling.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Measures in the table's font of the moment, so it has to be called again after a font change.
// The margin is the style's focus frame margin plus one pixel, on both sides of the text.
int widestValue(const ListView &view, const QString &picture)
{
    QTableView *t = view.table();
    const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    return TextSizing::pictureAdvance(Picture::parse(picture), QFontMetrics(t->font())) + margin;
}

struct ColumnCase
{
    const char *name;
    QString picture;
    int design = 0;     // narrower than its widest value
};

class FixedPictureColumn : public ::testing::TestWithParam<ColumnCase>
{
};

// Designed far too narrow: the column still shows its widest value, until
// the user makes it narrower than designed.
TEST_P(FixedPictureColumn, ShowsItsWidestValueUnlessTheUserNarrowedIt)
{
    const QString picture = GetParam().picture;
    const int design = GetParam().design;
    ListView view;
    // The picture is put in last, so nothing inside it can be taken for a place marker.
    ASSERT_TRUE(view.setFormatText(
        u"{f=1 w=%1 h='Значение' p='%2' r}{f=2 w=50 h='Имя' r}{f=3 w=30 h='Ещё' r}"_s.arg(design).arg(picture)));
    // Guards the test itself: if the design were already wide enough, the next check would prove
    // nothing.
    EXPECT_GT(widestValue(view, picture), ListView::unitsToPixels(design));
    EXPECT_GE(view.table()->columnWidth(0), widestValue(view, picture));
    // A column of free text keeps its designed width.
    EXPECT_EQ(view.table()->columnWidth(1), ListView::unitsToPixels(50));
    // A larger list font widens it again.
    static_cast<ListControl &>(view).setFont(u"Arial"_s, 20);
    EXPECT_GE(view.table()->columnWidth(0), widestValue(view, picture));

    // Stands in for the user dragging the column: one unit below the design, 39 for 40, is enough
    // to switch the widening off.
    view.editFormat().columns[0].width = design - 1;
    view.formatEdited();
    EXPECT_EQ(view.table()->columnWidth(0), ListView::unitsToPixels(design - 1));
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, FixedPictureColumn,
                         ::testing::Values(ColumnCase{"Amount", u"@n-17.2b"_s, 40}, ColumnCase{"Date", u"@d6.b"_s, 30},
                                           ColumnCase{"MonthNames", u"@d4"_s, 40}, ColumnCase{"Inn", u"@s12"_s, 30},
                                           ColumnCase{"BudgetCode", u"@P### # ## ##### ## #### ###PB"_s, 40}),
                         [](const ::testing::TestParamInfo<ColumnCase> &info) { return std::string(info.param.name); });

TEST(ListUnits, AreDialogUnitsOfTheProgramFont)
{
    const QFont font = AnyFontClass::scaledFont(AnyFontClass::programScale());
    // One unit is a quarter of the average character width and need not be a whole number of
    // pixels.
    const double unit = QFontMetricsF(font).averageCharWidth() / 4.0;
    for (int units : {1, 10, 44, 180, 600}) {
        SCOPED_TRACE(units);
        // Half a pixel is the most that rounding to whole pixels can add or take away.
        EXPECT_NEAR(ListView::unitsToPixels(units), units * unit, 0.5);
        EXPECT_EQ(ListView::pixelsToUnits(ListView::unitsToPixels(units)), units);
    }
}

} // namespace
