/*
 * Checks how text is broken into lines and how its font is reduced until it fits a given width or
 * box. Limits are mostly derived from widthMm() and lineSpacingMm() instead of fixed numbers, so
 * the expectations follow whichever font the machine really uses. Results are measured again with
 * the same functions, which ties wrap(), fitBox() and fitLine() to one way of measuring.
 */
#include "platform/reporttextfit.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

ReportFont sans(double size)
{
    ReportFont f;
    f.family = u"Arial"_s;
    f.pointSize = size;
    return f;
}

TEST(ReportTextFit, WrapBreaksAtBlanksAndLineEnds)
{
    struct Case
    {
        const char *name;
        QString text;
        double width;
        QStringList lines;
    };
    const ReportFont f = sans(10);
    const double wide = 200;
    // Room for six of these letters and half a millimetre more, too little for a seventh. The
    // unbroken word of 17 letters therefore splits into 6, 6 and 5.
    const double oneWord = ReportTextFit::widthMm(u"бббббб"_s, f) + 0.5;
    const QList<Case> cases = {
        {"one line", u"один  два три"_s, wide, {u"один два три"_s}},
        {"CR LF, CR and LF", u"а\r\nб\rв\nг"_s, wide, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}},
        {"blank line kept, trailing ones dropped", u"а\r\n\r\nб\r\n\r\n"_s, wide, {u"а"_s, QString(), u"б"_s}},
        {"words to the width", u"бббббб вв бббббб"_s, oneWord, {u"бббббб"_s, u"вв"_s, u"бббббб"_s}},
        {"a word wider than the box", u"ббббббббббббббббб"_s, oneWord,
         {u"бббббб"_s, u"бббббб"_s, u"ббббб"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = ReportTextFit::wrap(c.text, f, c.width);
        EXPECT_EQ(lines, c.lines);
        for (const QString &line : lines)
            EXPECT_LE(ReportTextFit::widthMm(line, f), c.width);
    }
}

TEST(ReportTextFit, BoxShrinksThenCutsAfterAWholeWord)
{
    const QString text = u"Общество с ограниченной ответственностью «Производственно-коммерческая фирма "
                         u"Северные строительные материалы и металлические конструкции Карелии»"_s;
    struct Case
    {
        const char *name;
        QSizeF box;
        bool smaller;
        bool cut;
    };
    const double line10 = ReportTextFit::lineSpacingMm(sans(10));
    // The three boxes lead to the three outcomes: 10 pt is kept, a size between 6 and 10 is
    // enough, or even 6 pt is too large and text is dropped.
    const QList<Case> cases = {
        {"fits as it is", QSizeF(200, 2 * line10), false, false},
        {"smaller until it fits", QSizeF(90, 3 * line10), true, false},
        {"6 pt cannot hold it", QSizeF(40, 2 * ReportTextFit::lineSpacingMm(sans(6))), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportTextFit::Fitted fitted = ReportTextFit::fitBox(text, sans(10), c.box, 6);
        EXPECT_EQ(fitted.cut, c.cut);
        EXPECT_EQ(fitted.font.pointSize < 10, c.smaller);
        EXPECT_GE(fitted.font.pointSize, 6);
        const QStringList lines = fitted.text.split(u'\n');
        EXPECT_LE(double(lines.size()) * ReportTextFit::lineSpacingMm(fitted.font), c.box.height());
        for (const QString &line : lines)
            EXPECT_LE(ReportTextFit::widthMm(line, fitted.font), c.box.width());
        // Lines are broken only at blanks, so joining them with one blank must restore the text. A
        // break at the hyphen in the name would add a blank here and fail the comparison.
        const QString printed = lines.join(u' ');
        if (c.cut) {
            // The kept text is the start of the name, ending with a whole word.
            EXPECT_TRUE(text.startsWith(printed + u' ')) << printed.toStdString();
            EXPECT_LT(printed.size(), text.size());
        } else {
            EXPECT_EQ(printed, text);
        }
    }
}

TEST(ReportTextFit, LineShrinksNotBelowTheSmallestSize)
{
    const QString text = u"03100643000000017300 40102810545370000003"_s;
    const double full = ReportTextFit::widthMm(text, sans(9));
    EXPECT_EQ(ReportTextFit::fitLine(text, sans(9), full + 1, 6).pointSize, 9);
    // Four fifths of the width asks for roughly 9 * 0.8 = 7.2 pt, which is still above the limit
    // of 6.
    const ReportFont smaller = ReportTextFit::fitLine(text, sans(9), full * 0.8, 6);
    EXPECT_LT(smaller.pointSize, 9);
    EXPECT_LE(ReportTextFit::widthMm(text, smaller), full * 0.8);
    // The smallest size wins over the width: at 5 mm the text is still too long, and the caller
    // gets 6 pt all the same.
    EXPECT_EQ(ReportTextFit::fitLine(text, sans(9), 5, 6).pointSize, 6);
}

} // namespace
