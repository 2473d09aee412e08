/*
 * Prints a register of payment documents in one of three kinds. OpenReport turns the kind into a
 * table key with a range, adds veskRegisterPasses as the filter and clears the totals; printRecord
 * then writes one row per document let through, and printPageFooter prints the sum so far. The
 * range and the filter share the conditions between them, so a change to one has to be checked
 * against the other. Options and recipient must be set before OpenReport.
 */
#include "payments/veskregister.h"

#include "core/tablemanagers.h"
#include "core/vid.h"
#include "platform/picture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Zero-based place of "Сумма" in registerColumns; the page total is set under this column, so the
// two must change together.
constexpr int AmountColumn = 3;

const Picture &datePicture()
{
    static const Picture picture = Picture::parse(u"d06.b");
    return picture;
}

QString formatted(const char16_t *picture, qint64 value, int scale = 0)
{
    return Picture::parse(QStringView(picture)).formatInt(value, scale).trimmed();
}

// The order is that of the cells printRecord passes to printRow, nine in both; only the last title
// depends on the kind.
QList<ClientTableReport::Column> registerColumns(VeskRegisterKind kind)
{
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
    constexpr Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;
    return {
        {u"№ п/п"_s, 14, false, right},
        {u"Номер"_s, 18, false, right},
        {u"Дата"_s, 22, false, centre},
        {u"Сумма"_s, 34, false, right},
        {u"Оч."_s, 10, false, centre},
        {u"Срок"_s, 22, false, centre},
        {u"Вид платежа"_s, 32, false, Qt::AlignLeft | Qt::AlignTop},
        {u"Выписка"_s, 22, false, centre},
        {kind == VeskRegisterKind::ByClient ? u"Проект"_s : u"Получатель"_s, 103, false,
         Qt::AlignLeft | Qt::AlignTop},
    };
}

} // namespace

bool veskRegisterPasses(VeskRegisterKind kind, const VeskRegisterOptions &options, const Vesk &doc,
                        DayNumber start, DayNumber end)
{
    if (doc.ACTION != 0)
        return false;
    if (options.mark != 2 && int(doc.MARK) != options.mark)
        return false;
    switch (kind) {
    case VeskRegisterKind::ByDate:
    case VeskRegisterKind::ByBank:
        // The ByDate range bounds DATEX only, so documents without a statement date are dropped
        // here; ByBank is already bounded on D_BANK by its range.
        if (kind == VeskRegisterKind::ByDate && doc.D_BANK == 0)
            return false;
        if (options.byFirm && doc.PAY != options.firm)
            return false;
        if (options.byProject && doc.VID != options.project)
            return false;
        return true;
    case VeskRegisterKind::ByClient:
        // The key range of this kind holds only the recipient, so the period, both ends included,
        // is tested here. The firm and project options are not consulted.
        return doc.D_BANK != 0 && doc.DATEX >= start && doc.DATEX <= end;
    }
    return false;
}

VeskRegisterReport::VeskRegisterReport(TableManagers &tables, VeskRegisterKind kind, DayNumber start,
                                       DayNumber end, QObject *parent)
    : ClientTableReport(registerColumns(kind), parent), m_tables(tables), m_kind(kind), m_start(start),
      m_end(end), m_source(tables)
{
    setHeading(heading(kind, start, end));
    setHeadingOnEveryPage(true);
    setRecordSource(&m_source);
}

QString VeskRegisterReport::reportName(VeskRegisterKind kind)
{
    switch (kind) {
    case VeskRegisterKind::ByDate:
        return u"Реестр платежных документов"_s;
    case VeskRegisterKind::ByBank:
        return u"Реестр платежных документов по выписке"_s;
    case VeskRegisterKind::ByClient:
        return u"Реестр платежных документов по клиенту"_s;
    }
    return {};
}

QString VeskRegisterReport::title(VeskRegisterKind kind)
{
    switch (kind) {
    case VeskRegisterKind::ByDate:
        return u"Реестр платежных документов за период"_s;
    case VeskRegisterKind::ByBank:
        return u"Реестр платежек за период по выписке из банка"_s;
    case VeskRegisterKind::ByClient:
        return u"Реестр платежных документов по клиенту за период"_s;
    }
    return {};
}

QString VeskRegisterReport::heading(VeskRegisterKind kind, DayNumber start, DayNumber end)
{
    const QString from = datePicture().formatDate(start).trimmed();
    const QString to = datePicture().formatDate(end).trimmed();
    // The statement register's heading is printed in 93 characters.
    if (kind == VeskRegisterKind::ByBank)
        return QString(u"Реестр платежных документов за период по выписке банка с "_s + from + u" г. по "_s + to
                       + u" г."_s)
            .left(93);
    return QString(u"Реестр платежных документов за период с "_s + from + u" г. по "_s + to + u" г."_s).left(120);
}

// OpenReport builds the key range from these values. A name passed with found false is dropped,
// which leaves the subheading empty.
void VeskRegisterReport::setRecipient(qint32 number, bool found, const QString &fullName)
{
    m_recipient = number;
    m_recipientFound = found;
    m_recipientName = found ? fullName.trimmed() : QString();
}

bool VeskRegisterReport::OpenReport()
{
    Vesk lower;
    Vesk upper;
    int key = Vesk::BY_DATE;
    switch (m_kind) {
    case VeskRegisterKind::ByDate:
        lower.DATEX = m_start;
        upper.DATEX = m_end;
        break;
    case VeskRegisterKind::ByBank:
        key = Vesk::BY_BANK;
        lower.D_BANK = m_start;
        upper.D_BANK = m_end;
        break;
    case VeskRegisterKind::ByClient:
        key = Vesk::BY_POTREB;
        // A counterparty that is not found lists nothing.
        lower.POTREB = m_recipientFound ? m_recipient : 1;
        // With no recipient the range runs from 1 down to 0, and no number lies in it. Using 0 at
        // both ends would instead select the documents whose POTREB is 0.
        upper.POTREB = m_recipientFound ? m_recipient : 0;
        break;
    }
    m_source.setKeyRange(key, lower, upper);
    // The lambda holds copies, so options changed after this point do not reach a register already
    // open.
    m_source.setFilter([kind = m_kind, options = m_options, start = m_start, end = m_end](const Vesk &doc) {
        return veskRegisterPasses(kind, options, doc, start, end);
    });
    // Cleared at each opening, so a report opened twice numbers its rows from 1 again.
    m_total = 0;
    m_count = 0;
    return ClientTableReport::OpenReport();
}

// Looks a project up once per report and remembers the answer, an empty name for a missing row
// included, so a repeated number costs no second read. Number 0 means no project.
QString VeskRegisterReport::projectName(quint16 number)
{
    if (number == 0)
        return {};
    if (auto it = m_projects.constFind(number); it != m_projects.cend())
        return *it;
    QString name;
    if (auto vids = m_tables.table<Vid>()) {
        Vid probe;
        probe.NUMBER = number;
        if (auto row = vids.value()->fetch(Vid::BY_NUMBER, probe))
            name = row.value().rec.NAME.trimmed();
    }
    m_projects.insert(number, name);
    return name;
}

ReportEngine::Step VeskRegisterReport::printRecord()
{
    const PaymentOrderInput &in = m_source.current();
    const Vesk &doc = in.doc;
    // A document that asks not to print its payment kind leaves the cell empty.
    const QString kind = doc.ERASE_3 != 0 ? QString() : in.kindName.trimmed();
    const QString last = m_kind == VeskRegisterKind::ByClient ? projectName(doc.VID) : in.recipient.PAY_1.trimmed();
    // The row number is m_count + 1 because the count grows only after printing: the first row
    // finds 0 and shows 1. S1 is a whole number with two implied decimals, so 123456 stands for
    // 1234.56.
    printRow({
        formatted(u"n_5", m_count + 1),
        formatted(u"n_7b", doc.NOMER),
        datePicture().formatDate(doc.DATEX).trimmed(),
        formatted(u"n-18.2b", doc.S1, 2),
        formatted(u"n2b", doc.QU1),
        datePicture().formatDate(doc.SR1).trimmed(),
        kind.left(20),
        datePicture().formatDate(doc.D_BANK).trimmed(),
        last,
    });
    // Counted after the row: a row that opened a new page is not yet in the
    // total at the foot of the page before it.
    ++m_count;
    m_total += doc.S1;
    return Step::Continue;
}

// The label is right-aligned to end 2 units before the amount column, and the total starts at that
// column's left edge.
void VeskRegisterReport::printPageFooter(ReportPage &page, int pageNumber)
{
    const double x = columnLeft(AmountColumn);
    const double width = columns().value(AmountColumn).width;
    const double top = bodyBottom() + 1.0;
    const ReportFont bold = font(8.0, true);
    page.addText(u"ВСЕГО"_s, bold, QRectF(left(), top, x - left() - 2.0, 5.0), Qt::AlignRight | Qt::AlignTop);
    page.addText(formatted(u"n-18.2b", m_total, 2), bold, QRectF(x, top, width - 0.8, 5.0),
                 Qt::AlignRight | Qt::AlignTop);
    ClientTableReport::printPageFooter(page, pageNumber);
}
