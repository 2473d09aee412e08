#pragma once

#include <QString>

#include "core/clients.h"
#include "core/vesk.h"
#include "payments/filltemplate.h"
#include "platform/daynumber.h"

// One payment order to export with the records it names, as the data layer
// looks them up (a record or a bank that is not found is left blank).
struct ClientBankDocument
{
    Vesk document;
    Clients payer;             // the Clients2 record of VES:PAY
    Clients recipient;         // the Clients record of VES:POTREB
    QString paymentKind;       // CHE:NAME of VES:CHEM_VID (left out when VES:ERASE_3 is set)
    QString payerBankTown;     // BTO:NAME of the town of the payer's bank (by CL2:BIK1)
    QString recipientBankTown; // the same for the recipient's bank (by CLI:BIK1)
};

// What the export writes besides the documents.
struct ClientBankExportParams
{
    DayNumber workDate = 0;    // "ДатаСоздания": the working date, not the computer's
    TimeOfDay time = 0;        // "ВремяСоздания": the clock when the file is written
    DayNumber periodStart = 0; // "ДатаНачала"
    DayNumber periodEnd = 0;   // "ДатаКонца"
    TemplateTaxes taxes;       // of the current setting variant, for the purpose's tax placeholders
};
