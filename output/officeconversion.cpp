/*
 * Turns a document into another format through LibreOfficeRunner and puts the result at the target
 * path. The target is written by the last step alone, after the cancel flag and, for DOC, the
 * signature of the result were checked.
 */
#include "output/officeconversion.h"

#include <QDir>

#include "platform/libreofficerunner.h"

using namespace Qt::StringLiterals;

namespace OfficeConversion {

bool isWord97(const QByteArray &head)
{
    return head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0", 4));
}

Result<void> convert(const QString &input, const QString &format, const QString &filter, const QString &target,
                     const std::atomic_bool *cancel)
{
    if (cancel && cancel->load())
        return Error(-1, 0, u"Экспорт отменен"_s);
    Conversion conversion;
    conversion.input = input;
    // For a Word result the joined text is "doc:MS Word 97".
    conversion.filter = format + u':' + filter;
    conversion.cancel = cancel;
    const Result<ConvertedFile> converted = LibreOfficeRunner::convert(conversion);
    if (!converted) {
        // A cancelled run gets the code -1, as the two flag checks here do; other errors pass
        // unchanged.
        if (LibreOfficeRunner::failureOf(converted.error()) == LibreOfficeRunner::Failure::Cancelled)
            return Error(-1, 0, converted.error().text);
        return converted.error();
    }
    if (cancel && cancel->load())
        return Error(-1, 0, u"Экспорт отменен"_s);
    if (format == u"doc"_s) {
        const Result<QByteArray> bytes = converted->bytes();
        if (!bytes)
            return bytes.error();
        if (!isWord97(*bytes))
            return Error(0, 0, u"LibreOffice записал не документ Word 97: "_s + QDir::toNativeSeparators(target));
    }
    return converted->saveAs(target);
}

} // namespace OfficeConversion
