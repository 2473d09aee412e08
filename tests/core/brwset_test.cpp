/*
 * Checks how BrwSet::pixelWidthsToUnits turns the pixel widths in a stored list layout into dialog
 * units, using the design to tell which columns were resized. The whole returned text is compared,
 * so column order and spelling count as well as the numbers.
 */
#include "core/brwset.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Design = u"{f=1 w=12 h='_'}{f=2 w=44 a=R h='№' p='n04b' r}{f=3 w=180 h='Имя' r}{f=4 w=0 h='Скрыт' r}"_s;

struct WidthCase
{
    const char *name;
    QString design;
    QString stored;
    QString expected;
};

class PixelWidths : public ::testing::TestWithParam<WidthCase>
{
};

// A width equal to that of the design column with the same f number is kept. Any other is divided
// by the factor and rounded: 60 gives 30, 101 gives 51, 3 gives 2.
TEST_P(PixelWidths, BecomeDialogUnitsWhereTheUserResized)
{
    const WidthCase &c = GetParam();
    // Two pixels to the unit.
    EXPECT_EQ(BrwSet::pixelWidthsToUnits(c.design, c.stored, 2.0), c.expected);
}

// A group width is summed again from its converted columns: 40 + 50 = 90, not 80 halved.
INSTANTIATE_TEST_SUITE_P(
    Cases, PixelWidths,
    ::testing::Values(
        WidthCase{"UntouchedLayoutStays", Design, Design, Design},
        WidthCase{"ResizedColumnsAreConverted", Design,
                  u"{f=1 w=12 h='•'}{f=2 w=60 a=R h='№' p='n04b' r}{f=3 w=101 h='Имя' r}{f=4 w=0 h='Скрыт' r}"_s,
                  u"{f=1 w=12 h='•'}{f=2 w=30 a=R h='№' p='n04b' r}{f=3 w=51 h='Имя' r}{f=4 w=0 h='Скрыт' r}"_s},
        WidthCase{"MovedColumnsAreFoundByField", Design,
                  u"{f=3 w=180 h='Имя' r}{f=2 w=20 a=R h='№' p='n04b' r}{f=1 w=12 h='_'}"_s,
                  u"{f=3 w=180 h='Имя' r}{f=2 w=10 a=R h='№' p='n04b' r}{f=1 w=12 h='_'}"_s},
        WidthCase{"ColumnMissingFromTheDesignIsConverted", u"{f=1 w=40 h='А'}"_s, u"{f=1 w=40 h='А'}{f=2 w=3 h='Б'}"_s,
                  u"{f=1 w=40 h='А'}{f=2 w=2 h='Б'}"_s},
        WidthCase{"GroupWidthFollowsItsColumns", u"[h='Г'](  {f=1 w=40 h='А'}{f=2 w=40 h='Б'} )"_s,
                  u"[h='Г' w=80](  {f=1 w=40 h='А'}{f=2 w=100 h='Б'} )"_s,
                  u"[h='Г' w=90]({f=1 w=40 h='А'}{f=2 w=50 h='Б'})"_s},
        WidthCase{"TextThatIsNoLayoutIsKept", Design, u"not a layout"_s, u"not a layout"_s}),
    [](const ::testing::TestParamInfo<WidthCase> &info) { return std::string(info.param.name); });

} // namespace
