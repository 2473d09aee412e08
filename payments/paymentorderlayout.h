#pragma once

#include <QString>
#include <QtGlobal>

#include "core/clients.h"
#include "core/vesk.h"
#include "payments/filltemplate.h"
#include "platform/daynumber.h"

struct SetUp;

// What one printed payment order is made from: the document, its payer and
// recipient (cleared records when the document names none) and the name of
// its payment kind.
struct PaymentOrderInput
{
    Vesk doc;
    Clients payer;
    Clients recipient;
    QString kindName;
};

// The texts of every box of one payment order on form 0401060, worked out
// from a document and the setting variant, without any drawing. The form's
// field numbers are given beside each member.
struct PaymentOrderLayout
{
    QString title;              // 1, 3: "ПЛАТЕЖНОЕ  ПОРУЧЕНИЕ  №  " and the number
    // The number as printed (reduced to three digits by the three-digit
    // form); the document keeps its own number for the checks.
    qint32 printedNumber = 0;
    QString date;               // 4
    bool dateShown = true;      // VES:B2 = 1 hides it
    QString paymentKind;        // 5
    bool paymentKindShown = true; // VES:ERASE_3 = 1 hides it
    QString amountInWords;      // 6
    QString amount;             // 7, the whole text of the amount style
    QString payerName;          // 8
    QString payerAccount;       // 9
    QString payerBank;          // 10
    QString payerBik;           // 11
    QString payerBankAccount;   // 12
    QString recipientBank;      // 13
    QString recipientBik;       // 14
    QString recipientBankAccount; // 15
    QString recipientName;      // 16
    QString recipientAccount;   // 17
    QString operationKind;      // 18, always "01"
    QString term;               // 19
    QString purposeCode;        // 20, left empty
    QString priority;           // 21
    QString code;               // 22, the whole code (UIN) of up to 25 characters
    QString reserved;           // 23, left empty
    QString purpose;            // 24, with the tax placeholders filled
    QString stamp;              // 43: "М.П." or "Без печати"
    QString seal;               // 44: the second-signature text, or empty
    QString payerInn;           // 60
    QString recipientInn;       // 61
    QString status;             // 101
    QString payerKpp;           // 102
    QString recipientKpp;       // 103
    QString p104, p105, p106, p107, p108, p109, p110; // the budget line
    int copies = 1;             // pages printed for the document

    static PaymentOrderLayout build(const PaymentOrderInput &input, const SetUp &setUp);

    // The document number as SET:FORMATNOMERPP prints it: 1 as it stands,
    // 2 as three digits with leading zeros (a number above 999 reduced to its
    // last three digits), any other form four digits with leading zeros. A
    // number too long for its form is printed whole; 0 prints nothing.
    static qint32 printedNumberOf(qint32 number, quint8 numberForm);
    static QString numberText(qint32 printedNumber, quint8 numberForm);
    // The date as SET:FORMATDATE prints it (forms 0 to 9), empty for 0.
    static QString dateText(DayNumber date, quint8 dateForm);
    // The payment term (field 19): d.mm.yyyy, with a two-digit day in the
    // forms 2, 5 and the default; empty for 0.
    static QString termText(DayNumber date, quint8 dateForm);
    // The second-signature text for a payer with CL2:NO2SEAL set, chosen by
    // the 9th character of SET:SOTA; empty otherwise.
    static QString sealText(const Clients &payer, const QString &sota);
    static QString stampText(const Clients &payer);
    // VES:KE: 0 and 1 print one form.
    static int copiesOf(quint8 ke);
    // The three taxes of the setting variant for the purpose placeholders.
    static TemplateTaxes taxesOf(const SetUp &setUp);
};
