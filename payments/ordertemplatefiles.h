#pragma once

#include <optional>

#include <QString>
#include <QTime>

#include "payments/ordertemplatevalues.h"
#include "platform/daynumber.h"
#include "platform/result.h"

class TableManagers;

// The files of the payment order template fill: the user's templates in the
// data folder (vesk01.docx for the DOCX mode, vesk01.odt for the ODT mode),
// copied there from the program's own on first use, and the filled copies in
// the temporary folder.
namespace OrderTemplateFiles {

QString templateFileName(OrderTemplateMode mode);
// The program's own template (a resource path).
QString builtInTemplate(OrderTemplateMode mode);
// The data folder's template; copied from `source` when missing, never over
// the user's copy.
Result<QString> ensureTemplate(OrderTemplateMode mode, const QString &source);

// The document of a unique number with what its fill needs; nullopt when
// there is no such document.
Result<std::optional<OrderTemplateInput>> loadInput(TableManagers &tables, const SetUp &setUp, qint32 number,
                                                   DayNumber workDate, const QTime &now);

// Fills the template into a new file GetTempFolder() + GUID + extension,
// written whole. A template without any placeholder of the fill is refused
// (message text in the error), as is one that is no package.
Result<QString> fillToTemporary(OrderTemplateMode mode, const QString &templatePath, const PlaceholderValues &values);

} // namespace OrderTemplateFiles
