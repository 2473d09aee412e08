#pragma once

#include <atomic>

#include <QByteArray>
#include <QString>

#include "platform/result.h"

// Document conversions by LibreOffice for the exports: the input is
// converted in a folder of its own and the result written over `target`
// whole, so a failed conversion leaves an old target as it was.
namespace OfficeConversion {

// The first bytes of a Word 97 (OLE compound) file.
bool isWord97(const QByteArray &head);

// `format` is the extension of the result ("doc"), `filter` LibreOffice's
// export filter ("MS Word 97"). A result that is missing, empty or (for
// "doc") not a Word 97 file is an error with the reason.
Result<void> convert(const QString &input, const QString &format, const QString &filter, const QString &target,
                     const std::atomic_bool *cancel = nullptr);

} // namespace OfficeConversion
