#pragma once

#include <optional>

#include <QString>

// What the mail window refuses before sending, in the order it checks.
struct MailWindowRefusal
{
    enum Field { From, To, Text };
    Field field = From;
    QString text;
    QString caption;
    QString button;
};

// The first check that fails for the sender, the recipient and the message
// text, or nothing. The reserved senders (MailSettings) are compared in lower
// case; the copy address is not checked.
std::optional<MailWindowRefusal> checkMailWindow(const QString &from, const QString &to, const QString &text);
