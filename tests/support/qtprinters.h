#pragma once

// Readable failure output for Qt values in every test (included into each
// test source by the build, so gtest's printer lookup finds it).
#include <ostream>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "QByteArray(\"" << b.toStdString() << "\")";
}

inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l.at(i).toStdString() << '"';
    *os << ']';
}

inline void PrintTo(const QDate &d, std::ostream *os)
{
    *os << d.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}
