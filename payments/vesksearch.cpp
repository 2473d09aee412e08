/*
 * Joins the texts of a document and its related records into one upper-cased string and matches a
 * wildcard mask against it.
 */
#include "payments/vesksearch.h"

#include "core/clients.h"
#include "core/vesk.h"
#include "core/vid.h"
#include "platform/fieldtext.h"

namespace VeskSearch {

QString text(const Vesk &doc, const Clients &recipient, const Clients &payer, const Vid &project)
{
    QString t;
    t.reserve(1400);
    t += FieldText::clip(recipient.PAY_1);
    t += u'|';
    t += FieldText::clip(doc.DOC_REM);
    // No separator follows the note, so a search can match across the join: "AB" and "CD" are
    // found by *BC*.
    t += FieldText::clip(doc.REMARK_1);
    t += FieldText::clip(recipient.INN);
    t += FieldText::clip(recipient.NAME);
    t += FieldText::clip(payer.PAY_1);
    t += FieldText::clip(payer.INN);
    t += FieldText::clip(project.NAME);
    return FieldText::upper(t);
}

bool matches(QStringView mask, const Vesk &doc, const Clients &recipient, const Clients &payer, const Vid &project)
{
    if (mask.isEmpty())
        return true;
    return FieldText::wildcardMatch(mask, text(doc, recipient, payer, project));
}

} // namespace VeskSearch
