#include "payments/paymentorderreport.h"

#include "core/tablemanagers.h"
#include "payments/paymentorderlayout.h"
#include "payments/paymentorderpage.h"
#include "payments/purposeblock.h"
#include "payments/veskchecks.h"
#include "platform/fieldtext.h"

PaymentOrderReport::PaymentOrderReport(TableManagers &tables, const SetUp &setUp, QObject *parent)
    : ReportEngine(parent), m_tables(tables), m_setUp(setUp), m_source(tables)
{
    setRecordSource(&m_source);
    // The form is laid out on the whole sheet.
    setPageLayout(QSizeF(ReportPage::A4Width, ReportPage::A4Height), PageOrientation::Portrait, QMarginsF());
}

bool PaymentOrderReport::OpenReport()
{
    m_printed = 0;
    m_skipped = 0;
    if (!ReportEngine::OpenReport())
        return false;
    eset().ESETTO = FieldText::cut(m_source.current().recipient.EMAIL.trimmed(), 128);
    return true;
}

ReportEngine::Step PaymentOrderReport::printRecord()
{
    if (m_setUp.CHECKBANK != 0) {
        // The check may ask the user: not while the batch reads.
        holdAfterThisRecord([this]() { checkAndPrintHeld(); });
        return Step::Continue;
    }
    printDocument(m_source.current());
    return Step::Continue;
}

void PaymentOrderReport::checkAndPrintHeld()
{
    // The held document is still the source's current record.
    const PaymentOrderInput &input = m_source.current();
    // The check looks at the document as it is stored: the number it
    // compares is the document's own, whatever form the title prints.
    const PurposeBlock block = PurposeBlock::split(input.doc.REMARK_1);
    if (CheckBeforePrint(m_tables, m_setUp.CHECKBANK, input.doc, input.payer, input.recipient, block.P104) == 0)
        ++m_skipped;
    else
        printDocument(input);
    releaseHold();
}

void PaymentOrderReport::printDocument(const PaymentOrderInput &input)
{
    const PaymentOrderLayout order = PaymentOrderLayout::build(input, m_setUp);
    for (int copy = 0; copy < order.copies; ++copy) {
        // Fitted in the face the page will be given when it is closed.
        PaymentOrderPage::draw(page(), order, eset().FONTNAME);
        endPage();
    }
    ++m_printed;
}
