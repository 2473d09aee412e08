/*
 * Checks the text helpers of an edit window: the fill counter, the markup that colours Latin
 * letters red, and the one-line form that is saved.
 */
#include "core/edittextcontent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(EditTextContentTest, CounterCountsWithoutTrailingBlanks)
{
    // Thirteen characters go in, but the three trailing blanks are not counted, leaving 10.
    EXPECT_EQ(EditTextContent::counterText(u"0123456789   "_s, 250), u"Заполнение поля: 10 из 250 символов"_s);
    EXPECT_EQ(EditTextContent::counterText(QString(), 40), u"Заполнение поля: 0 из 40 символов"_s);
}

TEST(EditTextContentTest, LatinLettersAreRedAndMarkupCharactersShowAsTyped)
{
    // A Latin O typed as the first letter of a Russian name.
    EXPECT_EQ(EditTextContent::colouredMarkup(u"Oмега"_s),
              u"<div style=\"white-space:pre-wrap\"><span style=\"color:#ff0000\">O</span>мега</div>"_s);
    EXPECT_EQ(EditTextContent::colouredMarkup(u"{}\\<&"_s),
              u"<div style=\"white-space:pre-wrap\">{}\\&lt;&amp;</div>"_s);
    EXPECT_EQ(EditTextContent::colouredMarkup(QString()), QString());
    // A long text whose every letter switches colour needs more markup than fits.
    QString mixed;
    // Even positions get a Latin letter, so 300 letters each need a span of 36 characters, over
    // 10000 in all; a message then replaces the markup.
    for (int i = 0; i < 600; ++i)
        mixed += i % 2 ? u"я"_s : u"z"_s;
    EXPECT_EQ(EditTextContent::colouredMarkup(mixed), u"Недостаточная длина RTF строки !"_s);
}

TEST(EditTextContentTest, SavedTextIsOneLineCutToTheField)
{
    EXPECT_EQ(EditTextContent::savedText(u"ООО\nРомашка"_s, 250), u"ООО Ромашка"_s);
    // The leading break vanishes, the inner CR LF pair becomes one space and the trailing blanks
    // are cut.
    EXPECT_EQ(EditTextContent::savedText(u"\r\nА\r\nБ  "_s, 250), u"А Б"_s);
    EXPECT_EQ(EditTextContent::savedText(u"абвгд"_s, 3), u"абв"_s);
}
