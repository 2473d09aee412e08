/*
 * Runs the text formatter over a table of templates, argument lists and expected texts, then over
 * one argument more than it accepts, and checks the debug print that takes the same kind of
 * template. Each table row is a complete call, so rows do not depend on one another or on their
 * order. The debug print test works on process-wide Qt state, a message handler and the logging
 * filter rules, and gathers what arrives in a global list.
 */
#include "platform/strformat.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct FormatCase
{
    const char *name;
    QString format;
    QVariantList args;
    QString expected;
};

TEST(StrFormat, Conversions)
{
    // The zeros in front lengthen the picture without changing its width, so only the length limit
    // is tested. The row adds the closing @, which does not count towards the 20. In the longer
    // picture the final 2 falls off, which turns width 12 into width 1 and "abc" into "a".
    const QString pic20 = u"@s"_s + QString(16, u'0') + u"12"_s;  // 20 characters: width 12
    const QString pic21 = u"@s"_s + QString(17, u'0') + u"12"_s;  // 21: cut to 20, width 1
    // Hex output has an even number of digits: 255 gives FF, 256 gives 0100. A negative number
    // shows as its 32-bit pattern, and higher bits are dropped, so 0x1000000ff gives FF. For %b a
    // value below one, such as 0.4, counts as false. When the arguments run out, the rest of the
    // template is copied without its percent signs. Text is turned into CP1251 bytes before base64
    // or URL coding, while a QByteArray is coded as it stands.
    const FormatCase cases[] = {
        {"missing argument copies the rest", u"%s and %s"_s, {u"a"_s}, u"a and s"_s},
        {"left-out argument ends the list", u"%s-%s"_s, {u"a"_s, QVariant(), u"c"_s}, u"a-s"_s},
        {"percent at the end", u"100%"_s, {}, u"100"_s},
        {"double percent", u"%%"_s, {}, u"%"_s},
        {"unknown letter", u"%q"_s, {}, u"q"_s},
        {"line break", u"a%|b"_s, {}, u"a\r\nb"_s},
        {"first character", u"%c%C"_s, {u"abc"_s, u"яблоко"_s}, u"aЯ"_s},
        {"trailing blanks", u"[%s][%z]"_s, {u"ab  "_s, u"ab  "_s}, u"[ab][ab  ]"_s},
        {"quoted", u"%S%Z"_s, {u"ab "_s, u"c "_s}, u"'ab''c '"_s},
        {"booleans", u"%b %B %b"_s, {2.7, 0, 0.4}, u"true FALSE false"_s},
        {"number picture", u"%i@n3@"_s, {7}, u"  7"_s},
        {"picture on a letter that ignores it", u"%x@n3@"_s, {255}, u"ff@n3@"_s},
        {"one-character picture is text", u"%s@x@"_s, {u"arg"_s}, u"arg@x@"_s},
        {"text picture", u"<%s@s5@>"_s, {u"ab"_s}, u"<ab   >"_s},
        {"picture of 20 characters", u"<%s"_s + pic20 + u"@>"_s, {u"abc"_s}, u"<abc         >"_s},
        {"picture of 21 characters is cut", u"<%s"_s + pic21 + u"@>"_s, {u"abc"_s}, u"<a>"_s},
        {"date picture", u"%d@d06.@"_s, {61730}, u"01.01.1970"_s},
        {"whole part", u"%i %i"_s, {7.9, -7.9}, u"7 -7"_s},
        {"signed", u"%I %I %I"_s, {5, 0, -3}, u"+5 0 -3"_s},
        {"hex 255", u"%X"_s, {255}, u"FF"_s},
        {"hex 256", u"%X"_s, {256}, u"0100"_s},
        {"hex 65535", u"%x"_s, {65535}, u"ffff"_s},
        {"hex 65536", u"%X"_s, {65536}, u"010000"_s},
        {"hex 16777215", u"%X"_s, {16777215}, u"FFFFFF"_s},
        {"hex 16777216", u"%X"_s, {16777216}, u"01000000"_s},
        {"hex -1", u"%X"_s, {-1}, u"FFFFFFFF"_s},
        {"hex low 32 bits", u"%X"_s, {qint64(0x1000000ffLL)}, u"FF"_s},
        {"json escape", u"00%X"_s, {233}, u"00E9"_s},
        {"real", u"%f %f"_s, {2.5, 3.0}, u"2.5 3"_s},
        {"base64", u"%v"_s, {u"abc"_s}, u"YWJj"_s},
        {"base64 of a text with blanks", u"%v"_s, {u"abc   "_s}, u"YWJj"_s},
        {"base64 of CP1251 bytes", u"%v"_s, {u"ц"_s}, u"9g=="_s},
        {"base64 of given bytes", u"%v"_s, {QByteArray("\xd1\x86")}, u"0YY="_s},
        {"decode", u"%w"_s, {u"YWJj"_s}, u"abc"_s},
        {"decode padded", u"%w"_s, {u"YWI="_s}, u"ab"_s},
        {"decode short last group", u"%w"_s, {u"YWJjZA"_s}, u"abcd"_s},
        {"decode short group of three", u"%w"_s, {u"YWJjZGU"_s}, u"abcde"_s},
        // bytes FB FF BF, read back as CP1251
        {"decode url-safe and comma", u"%w"_s, {u"-_.,"_s}, u"ыяї"_s},
        {"decode to CP1251", u"%w"_s, {u"9g=="_s}, u"ц"_s},
        {"url", u"%u"_s, {u"a b/ц"_s}, u"a%20b%2F%F6"_s},
        {"url with plus", u"%U"_s, {u"a b/ц"_s}, u"a+b%2F%F6"_s},
        {"url keeps unreserved", u"%u"_s, {u"Az09~._-"_s}, u"Az09~._-"_s},
        {"url of given bytes", u"%u"_s, {QByteArray("\xd1\x86")}, u"%D1%86"_s},
        {"no argument taken by %%", u"%%%s"_s, {u"x"_s}, u"%x"_s},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StrFormat(c.format, c.args), c.expected);
    }
}

TEST(StrFormat, TakesAtMostTwentyArguments)
{
    QVariantList args;
    QString format;
    // One argument and one placeholder beyond the limit of twenty.
    for (int i = 1; i <= 21; ++i) {
        args.append(i);
        format += u"%i,"_s;
    }
    QString expected;
    for (int i = 1; i <= 20; ++i)
        expected += QString::number(i) + u',';
    // The 21st placeholder is treated like one whose argument is missing: it loses its percent
    // sign and leaves "i,".
    EXPECT_EQ(StrFormat(format, args), expected + u"i,"_s);
}

// Global because a Qt message handler is a plain function and cannot capture a local list.
QStringList g_messages;

void collect(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    // Comparing as QByteArray compares the characters, not the two pointers.
    if (QByteArray(context.category) == "mervo.debugprint")
        g_messages.append(text);
}

TEST(DebugPrint, WritesToItsCategoryOnlyWhenEnabled)
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    // Sent before the rule below switches the category on, so it must leave no message.
    DebugPrint(u"[cJSON] %s"_s, {u"off   "_s});
    QLoggingCategory::setFilterRules(u"mervo.debugprint.debug=true"_s);
    // The blanks after the placeholder are missing from the expected message, so the end of the
    // finished text is trimmed too.
    DebugPrint(u"[cJSON] %s  "_s, {u"on"_s});
    QLoggingCategory::setFilterRules(QString());
    // The handler is process-wide and collect passes nothing on, so leaving it installed would
    // swallow the messages of later tests.
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_messages, QStringList{u"[cJSON] on"_s});
}

} // namespace
