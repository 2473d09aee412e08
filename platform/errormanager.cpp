/*
 * Turns an Error into message text and a message box, and keeps the stack of running procedure
 * names. throwMessage() wraps its number and values in an Error for throwError(), which shows the
 * box that request() builds from the message table, formatMessage() and fillPlaceholders(). The
 * stack is the manager's only state, and each access locks the mutex. Text is built without
 * holding that lock, because currentProcedure() takes it itself when %Procedure is filled and
 * QMutex is not recursive.
 */
#include "platform/errormanager.h"

#include <QMutexLocker>

#include "platform/messagetable.h"
#include "platform/runtimeerrors.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Longer names first, so "%FileErrorCode" is not read as "%File" + "ErrorCode".
const QStringList &placeholderNames()
{
    static const QStringList names = {
        u"FileErrorCode"_s, u"ErrorCode"_s, u"ErrorText"_s, u"FileError"_s, u"Procedure"_s,
        u"Message"_s,       u"Error"_s,     u"Field"_s,     u"File"_s,      u"Key"_s,
    };
    return names;
}

// Tries the text of the code, then the error's own text, then the bare number: code 57 with
// neither text gives "57". Code 0 without any text gives an empty string.
QString defaultErrorText(const Error &error)
{
    QString text = runtimeErrorText(error.code);
    if (text.isEmpty())
        text = error.text;
    if (text.isEmpty() && error.code != 0)
        text = QString::number(error.code);
    return text;
}

// Tells a value given as empty from one not given, so an empty argument still replaces the
// default.
bool hasArg(const Error &error, const QString &name)
{
    for (const auto &a : error.args)
        if (a.first == name)
            return true;
    return false;
}

} // namespace

ErrorManager &ErrorManager::instance()
{
    // Created on first use; C++ makes this initialisation safe when several threads arrive at
    // once.
    static ErrorManager manager;
    return manager;
}

void ErrorManager::pushProcedure(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_procedures.append(name);
}

void ErrorManager::popProcedure(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    if (name.isEmpty()) {
        if (!m_procedures.isEmpty())
            m_procedures.removeLast();
        return;
    }
    // Searches from the end: with A, B, A on the stack, removing A leaves A, B. A name that is not
    // registered changes nothing.
    const qsizetype at = m_procedures.lastIndexOf(name);
    if (at >= 0)
        m_procedures.removeAt(at);
}

QString ErrorManager::currentProcedure() const
{
    QMutexLocker lock(&m_mutex);
    return m_procedures.isEmpty() ? QString() : m_procedures.constLast();
}

QStringList ErrorManager::procedures() const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy, so the caller can read it after the lock is released.
    return m_procedures;
}

// Keeps the name because the destructor removes by name, which works even when scopes do not end
// in reverse order.
ErrorManager::ProcedureScope::ProcedureScope(QString name) : m_name(std::move(name))
{
    ErrorManager::instance().pushProcedure(m_name);
}

ErrorManager::ProcedureScope::~ProcedureScope()
{
    ErrorManager::instance().popProcedure(m_name);
}

QString ErrorManager::fillPlaceholders(const QString &text, const Error &error) const
{
    auto valueOf = [&](const QString &name) -> QString {
        // The caller's own arguments come before the defaults below.
        if (hasArg(error, name))
            return error.argValue(name);
        if (name == u"ErrorText" || name == u"Error")
            return defaultErrorText(error);
        if (name == u"ErrorCode")
            return error.code != 0 ? QString::number(error.code) : QString();
        if (name == u"Procedure")
            return currentProcedure();
        return {};
    };

    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'%') {
            out.append(c);
            ++i;
            continue;
        }
        bool matched = false;
        for (const QString &name : placeholderNames()) {
            // Compares case-sensitively and looks for no word end, so "%Filename" is read as %File
            // followed by "name". For a "%" at the end the slice is empty and nothing matches.
            if (QStringView(text).sliced(i + 1).startsWith(name)) {
                out.append(valueOf(name));
                i += 1 + name.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            // Only the "%" is copied and the scan goes on behind it, so "100%" and unknown names
            // stay as written.
            out.append(c);
            ++i;
        }
    }
    return out;
}

QString ErrorManager::formatMessage(const Error &error) const
{
    if (const MessageEntry *entry = MessageTable::find(error.messageNo))
        return fillPlaceholders(entry->text, error);
    return defaultErrorText(error);
}

QString ErrorManager::formatMessage(int messageNo, const Placeholders &values) const
{
    // The code is 0, so %ErrorCode stays empty unless values supplies it.
    Error error(0, messageNo);
    error.args = values;
    return formatMessage(error);
}

MessageRequest ErrorManager::request(const Error &error) const
{
    MessageRequest request;
    request.text = formatMessage(error);
    const MessageEntry *entry = MessageTable::find(error.messageNo);
    request.caption = entry ? entry->title : u"Сообщение"_s;
    // A number missing from the table is handled as a program error and so gets the error icon.
    const int level = entry ? entry->level : MessageLevel::ProgramError;
    if (level == MessageLevel::Question) {
        request.icon = MessageIcon::Question;
        request.buttons = MessageButtons::YesNo;
        // No is preselected, so confirming a question takes a deliberate choice.
        request.defaultButton = MessageAnswer::No;
    } else {
        request.icon = level == MessageLevel::Notice ? MessageIcon::Warning : MessageIcon::Error;
        request.buttons = MessageButtons::Custom;
        request.customButtons = u"&1. Закрыть"_s;
        request.defaultButton = 1;
    }
    return request;
}

int ErrorManager::throwError(const Error &error)
{
    const MessageEntry *entry = MessageTable::find(error.messageNo);
    const int answer = showMessageBox(request(error));
    // Any result other than Yes counts as No, so callers have two cases to handle.
    if (entry && entry->level == MessageLevel::Question)
        return answer == MessageAnswer::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    return entry ? entry->level : MessageLevel::ProgramError;
}

int ErrorManager::throwMessage(int messageNo, const Placeholders &values)
{
    Error error(0, messageNo);
    error.args = values;
    return throwError(error);
}
