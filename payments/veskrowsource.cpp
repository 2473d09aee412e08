/*
 * Feeds the document list by wrapping a table source of plain documents. setTab gives the inner
 * source a key, a range and sometimes a filter; each read goes to the inner source, and join then
 * adds the recipient, payer and project through two caches. Rows handed back by the list are
 * joined rows, so innerRow unwraps them before the inner source sees them. The search text uses
 * the same cached lookups, which is why forgetJoins matters after a counterparty or project
 * changes.
 */
#include "payments/veskrowsource.h"

#include "payments/vesksearch.h"
#include "platform/money.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A cache that grows past this is emptied: the lists of a long day stay small.
constexpr int CacheLimit = 20000;

} // namespace

VeskRowSource::VeskRowSource(Table<Vesk> *docs, Table<Clients> *clients, Table<Vid> *projects)
    : m_docs(docs), m_clients(clients), m_projects(projects), m_inner(docs, Vesk::BY_DATE)
{
    // Under the amount key the locator text is read as money; text that is no amount yields no
    // probe.
    m_inner.setLocator(
        Vesk::BY_SUMMA,
        [](const QString &text) -> std::optional<Vesk> {
            const auto amount = Money::fromText(text);
            if (!amount)
                return std::nullopt;
            Vesk probe;
            probe.S1 = *amount;
            return probe;
        },
        1);
    m_inner.setSearchText([this](const Vesk &doc) {
        return VeskSearch::text(doc, client(doc.POTREB), client(doc.PAY), project(doc.VID));
    });
}

// A mark of 5 or more also gives 0, so a stored mark cannot show up as LockSlot.
int VeskRowSource::markSlot(int mark)
{
    return mark >= 1 && mark <= 4 ? mark : 0;
}

// Only the document is filled in; the recipient, payer and project stay blank until reread joins
// them.
RowSource::Row VeskRowSource::rowOf(const TableRow<Vesk> &doc)
{
    Row row;
    row.rowId = doc.rowId;
    auto data = std::make_shared<VeskListRow>();
    data->doc = doc;
    row.data = data;
    return row;
}

void VeskRowSource::setTab(int tab, DayNumber start, DayNumber end, qint32 recipient, quint16 project)
{
    m_tab = tab;
    m_start = start;
    m_end = end;
    m_recipient = recipient;
    m_project = project;
    Vesk lower;
    Vesk upper;
    // Only the project tab sets a filter, so the one left by an earlier tab is removed before the
    // new range is chosen.
    m_inner.setFilter({});
    switch (tab) {
    case StatementTab:
        m_inner.setKey(Vesk::BY_BANK);
        lower.D_BANK = start;
        upper.D_BANK = end;
        m_inner.setRange(lower, 1, upper, 1);
        break;
    case UnwiredTab:
        m_inner.setKey(Vesk::BY_BANK);
        // D_BANK is left at 0 in both bounds and two key parts are compared, so the range holds
        // the documents with no statement date, dated start to end.
        lower.DATEX = start;
        upper.DATEX = end;
        m_inner.setRange(lower, 2, upper, 2);
        break;
    case RecipientTab:
        m_inner.setKey(Vesk::BY_POTREB);
        // The recipient is equal in both bounds, which leaves the second key part, the date, to
        // run over the period.
        lower.POTREB = upper.POTREB = recipient;
        lower.DATEX = start;
        upper.DATEX = end;
        m_inner.setRange(lower, 2, upper, 2);
        break;
    case ProjectTab:
        // By project, number and date: the period cannot bound the key.
        m_inner.setKey(Vesk::BY_VID);
        lower.VID = upper.VID = project;
        m_inner.setRange(lower, 1, upper, 1);
        m_inner.setFilter([start, end](const Vesk &doc) { return doc.DATEX >= start && doc.DATEX <= end; });
        break;
    case AmountTab:
        m_inner.setKey(Vesk::BY_SUMMA);
        m_inner.clearRange();
        break;
    default:
        // An unknown tab number is stored as PeriodTab, so tab() and the range in force agree.
        m_tab = PeriodTab;
        m_inner.setKey(Vesk::BY_DATE);
        lower.DATEX = start;
        upper.DATEX = end;
        m_inner.setRange(lower, 1, upper, 1);
        break;
    }
    // The mask is kept in m_mask even while the amount tab ignores it, and comes back into force
    // when another tab is chosen.
    m_inner.setSearchMask(m_tab == AmountTab ? QString() : m_mask);
}

void VeskRowSource::setSearchMask(const QString &mask)
{
    m_mask = mask;
    m_inner.setSearchMask(m_tab == AmountTab ? QString() : m_mask);
}

void VeskRowSource::forgetJoins()
{
    m_clientCache.clear();
    m_projectCache.clear();
}

// Returns a blank record for number 0 or without a table. A number that cannot be fetched is
// remembered as a blank record too, so it is not read again until the cache is emptied.
const Clients &VeskRowSource::client(qint32 number) const
{
    static const Clients none;
    if (number == 0 || !m_clients)
        return none;
    auto it = m_clientCache.constFind(number);
    if (it != m_clientCache.constEnd())
        return *it;
    // Tested before the insert, so the cache reaches 20001 entries at most and is then emptied
    // whole.
    if (m_clientCache.size() > CacheLimit)
        m_clientCache.clear();
    Clients probe;
    probe.NOMER = number;
    auto row = m_clients->fetch(Clients::BY_NUMBER, probe);
    return *m_clientCache.insert(number, row ? row.value().rec : Clients{});
}

// Follows the same rules as client(), with a cache of its own.
const Vid &VeskRowSource::project(quint16 number) const
{
    static const Vid none;
    if (number == 0 || !m_projects)
        return none;
    auto it = m_projectCache.constFind(number);
    if (it != m_projectCache.constEnd())
        return *it;
    if (m_projectCache.size() > CacheLimit)
        m_projectCache.clear();
    Vid probe;
    probe.NUMBER = number;
    auto row = m_projects->fetch(Vid::BY_NUMBER, probe);
    return *m_projectCache.insert(number, row ? row.value().rec : Vid{});
}

RowSource::Row VeskRowSource::join(const Row &inner) const
{
    auto out = std::make_shared<VeskListRow>();
    out->doc = TableRowSource<Vesk>::tableRow(inner);
    // The record is copied into the row, because client() returns a reference into a cache that a
    // later lookup may empty.
    out->recipient = client(out->doc.rec.POTREB);
    out->payer = client(out->doc.rec.PAY);
    out->project = project(out->doc.rec.VID);
    Row row;
    row.rowId = inner.rowId;
    row.data = std::move(out);
    return row;
}

// An error from the inner source passes through unchanged; otherwise the rows are replaced in
// place, keeping their order.
Result<RowSource::Rows> VeskRowSource::joined(Result<Rows> rows) const
{
    if (!rows)
        return rows;
    for (Row &r : rows.value())
        r = join(r);
    return rows;
}

RowSource::Row VeskRowSource::innerRow(const Row &row)
{
    Row inner;
    inner.rowId = row.rowId;
    // The new pointer aims at the document inside the joined row but shares ownership of that
    // whole row, so the document lives as long as the inner row does, without a copy.
    if (row.data)
        inner.data = std::shared_ptr<const void>(row.data, &listRow(row).doc);
    return inner;
}

QString VeskRowSource::fieldName(int field) const
{
    // Names stand in the order of Field, which starts at 1: field 4, F_DATEX, takes names[3],
    // "Дата". A new field needs its name at the same place.
    static const char16_t *const names[] = {
        u"Маркер", u"Отметка", u"№", u"Дата", u"Дн", u"Выписка", u"Контрагент", u"Кратко", u"Сумма", u"Экз",
        u"Стс", u"Оч.", u"ИНН", u"Банк", u"Расчетный счет", u"Корр.счет", u"БИК", u"Предприятие", u"Проект",
        u"Назначение", u"Примечание", u"ИНН предприятия", u"Адрес", u"Уникальный номер", u"Номер получателя",
        u"Номер проекта", u"Номер предприятия", u"Проект (номер)", u"Контрагент (номер)",
    };
    if (field < 1 || field > FieldCount)
        return {};
    return QString::fromUtf16(names[field - 1]);
}

QVariant VeskRowSource::value(const Row &row, int field) const
{
    if (!row.data)
        return {};
    const VeskListRow &r = listRow(row);
    const Vesk &d = r.doc.rec;
    switch (field) {
    // The swatch has no text: its marker colour is the cell's background.
    case F_COLOR: return {};
    case F_MARK: return markSlot(d.MARK);
    case F_NOMER: return d.NOMER;
    case F_DATEX: return d.DATEX;
    case F_SDN: return WeekDayName(d.DATEX, 1);
    case F_D_BANK: return d.D_BANK;
    case F_CLI_PAY_1: return r.recipient.PAY_1;
    case F_CLI_NAME: return r.recipient.NAME;
    case F_S1: return d.S1;
    case F_KE: return int(d.KE);
    case F_STATUS: return int(d.STATUS);
    case F_QU1: return int(d.QU1);
    case F_CLI_INN: return r.recipient.INN;
    case F_CLI_BANK1: return r.recipient.BANK1;
    case F_CLI_COUNT1: return r.recipient.COUNT1;
    case F_CLI_COUNT2: return r.recipient.COUNT2;
    case F_CLI_BIK1: return r.recipient.BIK1;
    case F_CL2_PAY_1: return r.payer.PAY_1;
    case F_VID_NAME: return r.project.NAME;
    case F_REMARK_1: return d.REMARK_1;
    case F_DOC_REM: return d.DOC_REM;
    case F_CL2_INN: return r.payer.INN;
    case F_CLI_ADRESS: return r.recipient.ADRESS;
    case F_NUMBER: return d.NUMBER;
    case F_POTREB: return d.POTREB;
    case F_VID: return int(d.VID);
    case F_CL2_NOMER: return r.payer.NOMER;
    // Taken from the joined record, unlike F_VID, which is the number stored in the document.
    case F_VID_NUMBER: return int(r.project.NUMBER);
    case F_CLI_NOMER: return r.recipient.NOMER;
    default: return {};
    }
}

Result<RowSource::Rows> VeskRowSource::readFirst(int count)
{
    return joined(m_inner.readFirst(count));
}

Result<RowSource::Rows> VeskRowSource::readLast(int count)
{
    return joined(m_inner.readLast(count));
}

Result<RowSource::Rows> VeskRowSource::readAfter(const Row &row, int count)
{
    return joined(m_inner.readAfter(innerRow(row), count));
}

Result<RowSource::Rows> VeskRowSource::readBefore(const Row &row, int count)
{
    return joined(m_inner.readBefore(innerRow(row), count));
}

Result<RowSource::Rows> VeskRowSource::readFrom(const QString &locator, int count)
{
    return joined(m_inner.readFrom(locator, count));
}

Result<RowSource::Rows> VeskRowSource::readNear(double fraction, int count)
{
    return joined(m_inner.readNear(fraction, count));
}

double VeskRowSource::position(const Row &row)
{
    return m_inner.position(innerRow(row));
}

// Repeats in code the ranges set by setTab, so a change to a tab must be made in both. The search
// mask is not tested here.
bool VeskRowSource::inTab(const Vesk &doc) const
{
    const bool dated = doc.DATEX >= m_start && doc.DATEX <= m_end;
    switch (m_tab) {
    case StatementTab:
        return doc.D_BANK >= m_start && doc.D_BANK <= m_end;
    case UnwiredTab:
        return doc.D_BANK == 0 && dated;
    case RecipientTab:
        return doc.POTREB == m_recipient && dated;
    case ProjectTab:
        return doc.VID == m_project && dated;
    case AmountTab:
        return true;
    default:
        return dated;
    }
}

Result<RowSource::Row> VeskRowSource::reread(const Row &row)
{
    auto r = m_inner.reread(innerRow(row));
    if (!r)
        return r.error();
    // A document that still exists but has left the tab is reported as not found, so the caller
    // handles it like a missing one.
    if (!inTab(TableRowSource<Vesk>::tableRow(r.value()).rec))
        return Error(RuntimeError::RecordNotFound, 0);
    return join(r.value());
}

// Hands out the stored document with its row id, a TableRow<Vesk>, without the joined records.
std::any VeskRowSource::record(const Row &row) const
{
    if (!row.data)
        return {};
    return listRow(row).doc;
}
