/*
 * Fills a document's fields from the settings and the working date: primeNew() for a new one,
 * primeCopy() for a copy, which keeps everything but its dates, year and bank entry.
 */
#include "payments/veskpriming.h"

#include "core/setup.h"
#include "core/vesk.h"
#include "payments/veskdocuments.h"

namespace VeskPriming {

void primeNew(Vesk &doc, const SetUp &setUp, DayNumber workDate)
{
    const DayNumber date = workDate + setUp.INCRIMENT_DATE;
    const qint32 preset = doc.POTREB;
    doc.PAY = setUp.PAY_OUT_DEFAULT;
    doc.QU1 = setUp.QU;
    doc.DATEX = date;
    doc.USL_1 = date;
    doc.SR1 = setUp.FLAGSROK != 0 ? date : 0;
    if (setUp.NOCLIENT != 0)
        doc.POTREB = 0;
    else if (preset != 0)
        doc.POTREB = preset;
    else
        doc.POTREB = setUp.PAY_OUT_DEFAULT;
    doc.CHEM_VID = setUp.CHEM_VID;
    doc.S1 = 0;
    // Follows the document date: with an increment of 1, a working date of 31 December gives next
    // year.
    doc.YEAR = VeskDocuments::yearOf(date);
    doc.KE = quint8(setUp.KE & 0xff);
    doc.ERASE_3 = setUp.NOPRINTVP;
    doc.STATUS = quint8(setUp.STATUS & 0xff);
    doc.VID = setUp.PROJECT;
    doc.D_BANK = 0;
}

void primeCopy(Vesk &doc, const SetUp &setUp, DayNumber workDate)
{
    // Must be measured before DATEX changes. A term 10 days after the old date lands 10 days after
    // the new one.
    const qint32 term = doc.SR1 != 0 ? doc.SR1 - doc.DATEX : 0;
    const bool hasTerm = doc.SR1 != 0;
    doc.DATEX = workDate + setUp.INCRIMENT_DATE;
    if (hasTerm)
        doc.SR1 = doc.DATEX + term;
    doc.YEAR = VeskDocuments::yearOf(doc.DATEX);
    doc.D_BANK = 0;
}

} // namespace VeskPriming
