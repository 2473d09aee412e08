#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include "payments/clientbanktext.h"
#include "platform/result.h"

// What an export wrote.
struct ClientBankExportReport
{
    QString path;
    // VES:NUMBER of the documents in the file, in the order of the input, and
    // their positions in the input. The export markers (VES:COLOR) belong to
    // these documents only, and only now that the file is in place.
    QList<qint32> written;
    QList<int> writtenIndexes;
    // Documents left out of the file: a character CP1251 cannot hold.
    QList<ClientBankIssue> refused;
    // Documents written that a bank's importer would refuse: to be mended
    // before the file is sent.
    QList<ClientBankIssue> warnings;

    // "Записано документов для загрузки в клиент-банк: N".
    QString message() const;
};

// Writes the client-bank exchange file: CP1251, every line ended by CR LF,
// no byte-order mark. The file is written whole into a temporary file beside
// it and renamed over the old one only when every byte is on disk; on any
// failure the old file stays as it was.
class ClientBankExchange
{
public:
    // Error codes (Error::code); Error::text holds the message to show under
    // the title "Ошибка", the arguments "File" and "FileError" the details.
    enum Failure {
        CannotReplace = 1, // the old file cannot be replaced
        CannotCreate = 2,  // the new file cannot be created or written
        CannotEncode = 3,  // no CP1251 converter
    };

    static Result<ClientBankExportReport> write(const QString &path, const QList<ClientBankDocument> &documents,
                                                const ClientBankExportParams &params);
};
