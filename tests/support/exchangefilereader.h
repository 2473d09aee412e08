#pragma once

#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A strict reader of the 1C client-bank exchange file, written from the rules
// banks' importers apply, to check every file the program writes. It reads
// payment-order files towards the bank: the header, "СекцияДокумент" sections
// and the footer.
struct ExchangeSection
{
    QString kind;                                 // "Платежное поручение"
    int line = 0;                                 // the line of "СекцияДокумент=" (from 1)
    QList<std::pair<QString, QString>> values;    // in file order

    // The value of `key`; an empty text when the key is absent.
    QString value(const QString &key) const;
    bool has(const QString &key) const;
    QStringList keys() const;
};

struct ExchangeProblem
{
    enum Code {
        // The whole file: reading stops.
        Empty,
        ByteOrderMark,
        NotCp1251,
        LineEnd,        // a line not ended by CR LF, or a lone CR or LF
        FirstLine,      // not "1CClientBankExchange"
        // Structure.
        NotKeyValue,    // a line that is neither a marker nor "key=value"
        KeyOutsideSection,
        UnknownKey,
        RepeatedKey,
        SectionOpen,    // "СекцияДокумент" not closed by "КонецДокумента" (or nested)
        UnknownDocument,
        BlankInSection,
        NoFooter,       // the last line is not "КонецФайла", or lines follow it
        // Values.
        MissingKey,
        EmptyRequired,
        BadVersion,
        BadEncoding,
        BadDate,
        BadTime,
        BadAmount,
        BadPriority,
        BadAccount,
        TooLong,
    };

    Code code = Empty;
    int line = 0;       // from 1; 0 for the whole file
    int section = -1;   // index of the document section, -1 for the header and the file
    QString key;
    QString text;       // a plain account for a failing test's output

    bool operator==(const ExchangeProblem &) const = default;
};

struct ExchangeFile
{
    QList<std::pair<QString, QString>> header;
    QList<ExchangeSection> documents;
    QList<ExchangeProblem> problems;   // empty when a bank would take the file

    bool ok() const { return problems.isEmpty(); }
    QStringList headerValues(const QString &key) const;
    // The problems one per line, for test output.
    QString report() const;
};

namespace ExchangeFileReader {

ExchangeFile read(const QByteArray &bytes);
ExchangeFile readFile(const QString &path);

} // namespace ExchangeFileReader
