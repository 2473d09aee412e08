#pragma once

#include <QByteArray>
#include <QString>

#include "payments/ordertemplatevalues.h"
#include "platform/result.h"

// Fills the placeholders of a DOCX or ODT package: the body, the headers and
// the footers (DOCX word/document.xml, header*.xml, footer*.xml; ODT
// content.xml and styles.xml). A placeholder may be split over several runs
// of one paragraph, as word processors store text they edited. Values are
// written as XML text (a carriage return becomes a line break; other control
// characters, which XML cannot hold, are left out), placeholder after
// placeholder in the order given.
namespace OfficeTemplateFill {

enum class Format { Docx, Odt };

struct Filled
{
    QByteArray package;
    int replaced = 0;   // placeholders replaced, all occurrences counted
};

// A package that is no zip, lacks its main part or holds XML that does not
// parse is an error naming `displayName`.
Result<Filled> fill(const QByteArray &package, Format format, const PlaceholderValues &values,
                    const QString &displayName);

} // namespace OfficeTemplateFill
