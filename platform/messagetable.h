#pragma once

#include <QList>
#include <QString>

// Levels of the error manager's messages.
namespace MessageLevel {
inline constexpr int Question = 1;      // a Yes/No question to the user
inline constexpr int ProgramError = 2;
inline constexpr int Fatal = 3;
inline constexpr int Notice = 5;
} // namespace MessageLevel

struct MessageEntry
{
    int number = 0;
    int level = 0;
    QString title;
    // With %File, %ErrorText, ... placeholders; "|" breaks a line.
    QString text;
};

// The error manager's Russian message table, numbers 1 to 56.
class MessageTable
{
public:
    // The entry of a message number, or nullptr for a number not in the table.
    static const MessageEntry *find(int number);
    // All entries in ascending order of number.
    static const QList<MessageEntry> &entries();
};
