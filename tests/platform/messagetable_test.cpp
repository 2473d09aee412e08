/*
 * Checks the fixed table of numbered messages: the lookup must find each number from 1 to 56 with
 * a title, a text and the right level, and return a null pointer for others.
 */
#include "platform/messagetable.h"

#include <set>

#include <gtest/gtest.h>

namespace {

TEST(MessageTable, HoldsAllFiftySixMessagesWithTheirLevels)
{
    // The three sets don't overlap. They name 9 + 9 + 1 = 19 messages, so the remaining 37 are
    // expected to be notices; changing a level in the table means changing these sets too.
    const std::set<int> questions = {3, 10, 11, 38, 39, 40, 41, 42, 43};
    const std::set<int> fatal = {12, 24, 26, 29, 32, 51, 52, 53, 54};
    const std::set<int> programErrors = {45};

    ASSERT_EQ(MessageTable::entries().size(), 56);
    for (int no = 1; no <= 56; ++no) {
        SCOPED_TRACE(no);
        const MessageEntry *entry = MessageTable::find(no);
        // Stops the test before the lines below use a null pointer.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->number, no);
        EXPECT_FALSE(entry->title.isEmpty());
        EXPECT_FALSE(entry->text.isEmpty());
        int expected = MessageLevel::Notice;
        if (questions.count(no))
            expected = MessageLevel::Question;
        else if (fatal.count(no))
            expected = MessageLevel::Fatal;
        else if (programErrors.count(no))
            expected = MessageLevel::ProgramError;
        EXPECT_EQ(entry->level, expected);
    }
}

TEST(MessageTable, KeepsTextsExactlyAndRefusesUnknownNumbers)
{
    // Quotes inside the title, double blank and trailing blank survive.
    EXPECT_EQ(MessageTable::find(43)->title, QStringLiteral("Ошибка \"Конец Файла\""));
    EXPECT_EQ(MessageTable::find(1)->text,
              QStringLiteral("Ошибка: (%ErrorText) возникла при доступе к файлу %File.  Возвращаемся к предыдущему окну."));
    EXPECT_EQ(MessageTable::find(48)->text, QStringLiteral("Произошла ошибка SMTP: %Message "));
    // Numbers start at 1, so the values just outside both ends are tried, and a negative one.
    EXPECT_EQ(MessageTable::find(0), nullptr);
    EXPECT_EQ(MessageTable::find(57), nullptr);
    EXPECT_EQ(MessageTable::find(-1), nullptr);
}

} // namespace
