/*
 * Checks the conversion between Unicode text and the Windows-1251 code page in both directions.
 * Text that does not fit is refused with an error naming the first bad character and its place,
 * not replaced by a substitute, and the helper functions that only inspect a text must agree with
 * what encode() does.
 */
#include "platform/cp1251.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(Cp1251, EncodesWhatItHolds)
{
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {u"Привет"_s, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2")},
        {u"Ёё"_s, QByteArray("\xA8\xB8")},
        {u"€"_s, QByteArray("\x88")},
        {u"№ 5"_s, QByteArray("\xB9 5")},
        {u"«»—"_s, QByteArray("\xAB\xBB\x97")},
        {u"ABC 123\r\n"_s, QByteArray("ABC 123\r\n")},
        {QString(), QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_TRUE(canHoldCp1251(c.text));
        // An empty result means that every character fits.
        EXPECT_EQ(Cp1251::firstNonCp1251(c.text), QString());
        const Result<QByteArray> encoded = Cp1251::encode(c.text);
        ASSERT_TRUE(encoded.ok()) << encoded.error().text.toStdString();
        EXPECT_EQ(encoded.value(), c.bytes);
        // Decoding starts from the expected bytes and not from the encoder's output, so two errors
        // that cancel out cannot pass.
        const Result<QString> decoded = Cp1251::decode(c.bytes);
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.value(), c.text);
    }
}

TEST(Cp1251, RoundTripOfEveryDefinedByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != 0x98) // the one byte the code page leaves undefined
            all.append(char(b));
    const Result<QString> text = Cp1251::decode(all);
    ASSERT_TRUE(text.ok()) << text.error().text.toStdString();
    // 256 values less the undefined one, each giving a single character.
    EXPECT_EQ(text.value().size(), 255);
    const Result<QByteArray> back = Cp1251::encode(text.value());
    ASSERT_TRUE(back.ok());
    // Equal bytes after both conversions also show that no two bytes share a character.
    EXPECT_EQ(back.value(), all);
}

TEST(Cp1251, RefusesWhatItCannotHold)
{
    struct Case {
        const char *name;
        QString text;
        QString refused;
        int position; // counted from 1, in characters of the text
    };
    // The emoji takes two UTF-16 units, and both must come back as one refused character. In
    // "abc😀dā" only the first misfit is reported, at position 4. Half of a surrogate pair is
    // refused as well, here as the third character.
    const Case cases[] = {
        {"emoji", u"😀"_s, u"😀"_s, 1},
        {"Latin with macron", u"ā"_s, u"ā"_s, 1},
        {"after Cyrillic", u"Счёт ā"_s, u"ā"_s, 6},
        {"the first of several", u"abc😀dā"_s, u"😀"_s, 4},
        {"lone surrogate", u"ab"_s + QChar(0xD800) + u"c"_s, QString(QChar(0xD800)), 3},
        {"Chinese", u"Оплата 中"_s, u"中"_s, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(canHoldCp1251(c.text));
        EXPECT_EQ(Cp1251::firstNonCp1251(c.text), c.refused);
        const Result<QByteArray> encoded = Cp1251::encode(c.text);
        ASSERT_FALSE(encoded.ok());
        // The error carries the character and its position as named arguments, both as text,
        // besides showing the character in its message.
        EXPECT_EQ(encoded.error().argValue(u"Char"_s), c.refused);
        EXPECT_EQ(encoded.error().argValue(u"Position"_s), QString::number(c.position));
        EXPECT_TRUE(encoded.error().text.contains(c.refused));
    }
}

TEST(Cp1251, RefusesTheUndefinedByte)
{
    const Result<QString> decoded = Cp1251::decode(QByteArray("ab\x98"));
    ASSERT_FALSE(decoded.ok());
    // Counted from 1 here too: the bad byte follows "ab" and is the third.
    EXPECT_EQ(decoded.error().argValue(u"Position"_s), u"3"_s);
}

} // namespace
