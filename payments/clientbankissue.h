#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/daynumber.h"

// Something about one document that the user must know: either the document
// was left out of the file (NotCp1251), or it was written but a bank's
// importer would refuse it, so it should be mended before the file is sent.
struct ClientBankIssue
{
    enum Kind {
        NotCp1251,      // a character the code page cannot hold; the document is not written
        TooLong,        // a value longer than banks accept (detail: the length)
        CutByFormat,    // a value cut by the file's line length (detail: the length of the value)
        BadPriority,    // "Очередность" outside 1 to 5 (detail: the value written)
        EmptyRequired,  // a key that banks require is empty
        NegativeAmount, // an amount below zero
    };

    int index = -1;       // position of the document in the export's input
    qint32 number = 0;    // VES:NUMBER
    qint32 nomer = 0;     // VES:NOMER
    DayNumber date = 0;   // VES:DATEX
    Kind kind = EmptyRequired;
    QString key;          // the exchange key the issue concerns
    QString detail;       // the refused character, the length or the value
    int limit = 0;        // TooLong: the greatest length banks accept

    // The issue in the user's words, naming the document.
    QString message() const;

    bool operator==(const ClientBankIssue &) const = default;
};
