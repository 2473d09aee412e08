#pragma once

#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

// A structured error in place of an exception: the runtime error code (the
// codes of the runtime error-text table, 0 when none applies), the number of
// the error manager's message to show (0 when the caller words its own
// message), and the values for that message's placeholders.
struct Error
{
    int code = 0;
    int messageNo = 0;
    // Placeholder values by name without the "%": {"File", "vesk.dat"}, ...
    QList<std::pair<QString, QString>> args;
    // A plain text for logs and for callers that show their own message.
    QString text;

    Error() = default;
    Error(int errorCode, int message, QString detail = {}) : code(errorCode), messageNo(message), text(std::move(detail)) {}

    Error &arg(const QString &name, const QString &value)
    {
        args.append({name, value});
        return *this;
    }
    QString argValue(const QString &name) const
    {
        for (const auto &a : args)
            if (a.first == name)
                return a.second;
        return {};
    }
};

// A value or an error. `Result<void>` carries only the error.
template <typename T>
class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const Error &error() const { return m_error; }

private:
    std::optional<T> m_value;
    Error m_error;
};

template <>
class Result<void>
{
public:
    Result() = default;
    Result(Error error) : m_failed(true), m_error(std::move(error)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return m_error; }

private:
    bool m_failed = false;
    Error m_error;
};
