#pragma once

#include <utility>

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include "platform/messagebox.h"
#include "platform/result.h"

// The one error manager of the process: it knows which window procedure is
// current, words file and program errors from the message table and shows
// them through the message-box interface.
//
// The procedure stack is guarded and may be used from any thread. Showing
// (throwMessage, throwError) happens on the GUI thread only: code on a worker
// thread returns its Error to the GUI thread, which throws it there.
class ErrorManager
{
public:
    using Placeholders = QList<std::pair<QString, QString>>;

    static ErrorManager &instance();

    // Window procedures register their name while they run; %Procedure names
    // the most recent one still registered.
    void pushProcedure(const QString &name);
    // Removes the most recent registration of `name` (windows may close in
    // any order); with no name, the most recent registration.
    void popProcedure(const QString &name = {});
    QString currentProcedure() const;
    QStringList procedures() const;

    // Registers a name for the lifetime of the scope.
    class ProcedureScope
    {
    public:
        explicit ProcedureScope(QString name);
        ~ProcedureScope();
        ProcedureScope(const ProcedureScope &) = delete;
        ProcedureScope &operator=(const ProcedureScope &) = delete;

    private:
        QString m_name;
    };

    // The box that throwError would show, built without showing it. An error
    // whose message number is not in the table gives a box of its own text
    // (or the text of its code) under the caption "Сообщение".
    MessageRequest request(const Error &error) const;
    // The text of a message with its placeholders filled (raw, with "|").
    QString formatMessage(int messageNo, const Placeholders &values = {}) const;
    QString formatMessage(const Error &error) const;
    // Fills %File, %ErrorText, %ErrorCode, %Error, %FileError,
    // %FileErrorCode, %Key, %Message, %Field and %Procedure in any text.
    // %ErrorText and %Error default to the text of the error's code (then
    // its own text), %ErrorCode to its code, %Procedure to the current
    // procedure; others to an empty text. Values are inserted as they are:
    // a value that holds "%File" is not expanded again.
    QString fillPlaceholders(const QString &text, const Error &error) const;

    // Shows the message. A question (level 1) returns the answer,
    // MessageAnswer::Yes or MessageAnswer::No; any other message returns its
    // level (a message not in the table counts as a program error). A fatal
    // message does not end the program: the caller stops what it was doing.
    int throwMessage(int messageNo, const Placeholders &values = {});
    int throwError(const Error &error);

private:
    ErrorManager() = default;

    mutable QMutex m_mutex;
    QStringList m_procedures;
};
