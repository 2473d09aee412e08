#pragma once

#include "core/reportengine.h"
#include "core/setup.h"
#include "payments/veskordersource.h"
#include "platform/daynumber.h"

class TableManagers;

// The report that prints payment orders on form 0401060: one document, or
// every document of a range of dates. Each document is checked before it is
// printed when the setting variant asks for it (a No leaves out that
// document only) and printed as many times as it has copies, each copy on a
// page of its own. The recipient's e-mail of the first document becomes the
// report's default mail recipient.
//
// The check asks its questions as it goes, so it never runs inside a batch
// of the reading: the record step holds the reading after the document,
// and the check, and the printing that follows a Yes, run from the event
// loop once the batch has returned; the reading then goes on.
class PaymentOrderReport final : public ReportEngine
{
    Q_OBJECT

public:
    PaymentOrderReport(TableManagers &tables, const SetUp &setUp, QObject *parent = nullptr);

    void setRange(DayNumber first, DayNumber last) { m_source.setRange(first, last); }
    void setDocument(qint32 number) { m_source.setDocument(number); }

    const SetUp &setUp() const { return m_setUp; }
    // Documents printed and documents left out by a refused check.
    int printedDocuments() const { return m_printed; }
    int skippedDocuments() const { return m_skipped; }

protected:
    bool OpenReport() override;
    Step printRecord() override;

private:
    // The check of the current document and, unless refused, its pages.
    void checkAndPrintHeld();
    void printDocument(const PaymentOrderInput &input);

    TableManagers &m_tables;
    SetUp m_setUp;
    VeskOrderSource m_source;
    int m_printed = 0;
    int m_skipped = 0;
};
