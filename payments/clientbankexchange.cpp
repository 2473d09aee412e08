#include "payments/clientbankexchange.h"

#include <QFileInfo>

#include "payments/clientbanksettings.h"
#include "platform/cp1251.h"
#include "platform/wholefile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

Error failure(ClientBankExchange::Failure code, const QString &path, const QString &detail)
{
    QString text;
    switch (code) {
    case ClientBankExchange::CannotReplace:
        text = u"Не удалось получить монопольный доступ к экспортному TXT файлу !"_s;
        break;
    case ClientBankExchange::CannotCreate:
        text = u"Не удалось создать TXT файл для экспорта !"_s;
        break;
    case ClientBankExchange::CannotEncode:
        text = detail;
        break;
    }
    Error e(code, 0, text);
    e.arg(u"File"_s, path).arg(u"FileError"_s, detail);
    return e;
}

} // namespace

QString ClientBankExportReport::message() const
{
    return u"Записано документов для загрузки в клиент-банк: "_s + QString::number(written.size());
}

Result<ClientBankExportReport> ClientBankExchange::write(const QString &path, const QList<ClientBankDocument> &documents,
                                                         const ClientBankExportParams &params)
{
    const ClientBankText text = ClientBankText::build(documents, params);
    // Every section was tested line by line, so only a missing converter fails here.
    const Result<QByteArray> bytes = Cp1251::encode(text.text());
    if (!bytes)
        return failure(CannotEncode, path, bytes.error().text);

    if (path.isEmpty())
        return failure(CannotCreate, path, {});
    ClientBankSettings::makeDefaultFolderFor(path);
    // Whole or not at all: on a full disk the old file stays and no cut
    // file is left behind as if it were whole.
    WholeFile file(path);
    if (Result<void> opened = file.open(); !opened) {
        // An old file that may not be replaced is the "held by another
        // program" case; anything else is a file that cannot be made.
        const QFileInfo old(path);
        const bool held = old.exists() && (!old.isFile() || !old.isWritable());
        return failure(held ? CannotReplace : CannotCreate, path, opened.error().argValue(u"ErrorText"_s));
    }
    if (!file.write(bytes.value()))
        return failure(CannotCreate, path, file.error().argValue(u"ErrorText"_s));
    if (Result<void> committed = file.commit(); !committed)
        return failure(CannotCreate, path, committed.error().argValue(u"ErrorText"_s));

    ClientBankExportReport report;
    report.path = path;
    report.written = text.written();
    report.writtenIndexes = text.writtenIndexes();
    report.refused = text.refused();
    report.warnings = text.warnings();
    return report;
}
