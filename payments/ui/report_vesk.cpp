#include "payments/ui/report_vesk.h"

#include <chrono>

#include <QPrinterInfo>

#include "core/corewindowresources.h"
#include "payments/paymentorderreport.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace {

Setting<QString> lentaPrinter()
{
    return Setting<QString>{u"LentaPrinter2"_s, QString()};
}

constexpr int RangeField = 10;

} // namespace

Report_Vesk::Report_Vesk(const ProcedureCall &call, QWidget *parent) : ReportWindow(call, parent)
{
    DayNumber first = 0;
    DayNumber last = 0;
    m_withRange = parseRange(param(0), first, last);
    if (m_withRange)
        setPeriod(first, last);
    bool ok = false;
    const qint32 number = param(1).trimmed().toInt(&ok);
    m_document = ok ? number : 0;
    // A payment order or two is ready at once: the progress window shows
    // only for a run that takes longer.
    setDeferWindow(std::chrono::seconds(10));
}

WindowProcedure *Report_Vesk::create(const ProcedureCall &call)
{
    return new Report_Vesk(call);
}

QString Report_Vesk::rangeParameter(DayNumber first, DayNumber last)
{
    return QString::number(first).leftJustified(RangeField, u' ') + QString::number(last).leftJustified(RangeField, u' ');
}

bool Report_Vesk::parseRange(const QString &range, DayNumber &first, DayNumber &last)
{
    if (range.trimmed().isEmpty())
        return false;
    bool okFirst = false;
    bool okLast = false;
    const DayNumber a = range.left(RangeField).trimmed().toInt(&okFirst);
    const DayNumber b = range.mid(RangeField, RangeField).trimmed().toInt(&okLast);
    if (!okFirst || !okLast)
        return false;
    first = a;
    last = b;
    return true;
}

QString Report_Vesk::savedPrinter()
{
    return lentaPrinter().value().trimmed();
}

void Report_Vesk::savePrinter(const QString &name)
{
    lentaPrinter().setValue(name);
}

QString Report_Vesk::proposedPrinter(const QString &saved, const QStringList &queues, bool *missing)
{
    if (missing)
        *missing = false;
    if (saved.isEmpty())
        return {};
    if (queues.contains(saved))
        return saved;
    if (missing)
        *missing = true;
    return {};
}

QString Report_Vesk::reportTitle() const
{
    return m_withRange ? u"Группа платежных поручений"_s : u"Платежное поручение в банк"_s;
}

bool Report_Vesk::setUp()
{
    if (auto *res = resourcesAs<CoreWindowResources>())
        m_setUp = res->setUp();
    // The payment orders' own printer, proposed in the output dialog. The
    // program-wide default printer and the printers of other reports stay
    // as they are.
    const QString saved = savedPrinter();
    bool missing = false;
    eset().printer.printerName = proposedPrinter(saved, QPrinterInfo::availablePrinterNames(), &missing);
    if (missing)
        showMessage(u"Принтер для платежных поручений \""_s + saved + u"\" не найден в системе.|"_s
                    u"Будет использован принтер по умолчанию."_s);
    return ReportWindow::setUp();
}

std::unique_ptr<ReportEngine> Report_Vesk::createEngine()
{
    // The output dialog's OK: its printer is the payment orders' printer
    // from now on.
    savePrinter(eset().printer.printerName);
    auto *res = resourcesAs<CoreWindowResources>();
    if (!res)
        return nullptr;
    res->reloadSetUp();
    m_setUp = res->setUp();
    // The form's rules stay visible on paper.
    if (eset().LINEW < 3)
        eset().LINEW = 3;
    auto report = std::make_unique<PaymentOrderReport>(res->tables(), m_setUp);
    if (m_withRange)
        report->setRange(periodStart(), periodEnd());
    else
        report->setDocument(m_document);
    return report;
}
