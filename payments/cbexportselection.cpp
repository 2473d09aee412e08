/*
 * Builds a list of bank documents for a period, lets the user mark rows in it, and exports the
 * marked ones to a client-bank file. beginQuery empties the list and queryStep fills it in short
 * portions, copying each fitting Vesk document into a DRequest row; query does both in one go. The
 * marks live in the SELECT field of the rows, and m_selected keeps their count, so whatever
 * changes a mark has to change the count too. exportSelected reads the documents anew by number,
 * writes them and, on request, colours those that were written.
 */
#include "payments/cbexportselection.h"

#include <algorithm>

#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/chem.h"
#include "core/tablemanagers.h"
#include "core/vid.h"
#include "payments/clientbanktext.h"
#include "payments/purposeblock.h"
#include "payments/veskdocuments.h"
#include "platform/fieldtext.h"
#include "platform/runtimeerrors.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Documents read at a time: the statement is finished before any of them
// is checked, so no read stays open while a question is on the screen.
constexpr int QueryBatch = 16;

bool notFound(const Error &e)
{
    return e.code == RuntimeError::RecordNotFound;
}

} // namespace

CBExportSelection::CBExportSelection(TableManagers &tables) : m_tables(tables) {}

Result<Table<DRequest> *> CBExportSelection::rows()
{
    return m_tables.table<DRequest>();
}

// --- look-ups ------------------------------------------------------------------

template <class R>
R CBExportSelection::lookup(qint32 number)
{
    R probe;
    if (number == 0)
        return probe;
    auto t = m_tables.table<R>();
    if (!t)
        return probe;
    // Clients and the types derived from it are keyed by NOMER, the others by NUMBER, whose type
    // may be narrower than the argument.
    if constexpr (std::is_base_of_v<Clients, R>)
        probe.NOMER = number;
    else
        probe.NUMBER = decltype(probe.NUMBER)(number);
    auto found = t.value()->fetch(0, probe);
    return found ? found->rec : R();
}

QString CBExportSelection::bankTown(const QString &bik, QHash<QString, QString> &cache)
{
    QString key = bik;
    while (!key.isEmpty() && key.front() == u' ')
        key.remove(0, 1);
    // The BIK is reduced to its first nine characters without leading spaces, so differently
    // padded spellings share one cache entry.
    key = FieldText::clip(key.left(9));
    if (key.isEmpty())
        return {};
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return it.value();
    QString town;
    auto banks = m_tables.table<BIKCode>();
    if (banks) {
        BIKCode probe;
        probe.NEWNUM = key;
        auto bank = banks.value()->fetch(BIKCode::BY_BIK, probe);
        if (bank && bank->rec.TOWN != 0) {
            const BIKTown t = lookup<BIKTown>(bank->rec.TOWN);
            town = FieldText::clip(t.NAME.left(25));
        }
    }
    // An empty town is stored as well, so an unknown BIK is searched for only once per cache.
    cache.insert(key, town);
    return town;
}

// --- the query -----------------------------------------------------------------

Result<void> CBExportSelection::beginQuery(DayNumber start, DayNumber end, const TemplateTaxes &taxes, Check check)
{
    // The old query is dropped before the list is emptied. If emptying fails, no query is left
    // that could go on adding rows.
    m_query.reset();
    if (auto r = clear(); !r)
        return r;
    QueryState q;
    q.start = start;
    q.end = end;
    q.taxes = taxes;
    q.check = std::move(check);
    m_query = std::move(q);
    return {};
}

// Makes the list row for one document, with the names looked up now and kept in the row as text.
// The outcome of the check decides the initial mark.
Result<DRequest> CBExportSelection::rowOf(const Vesk &doc, const QueryState &q)
{
    DRequest row;
    row.NUMBER = doc.NUMBER;
    row.DATE = doc.DATEX;
    row.COUNT = doc.NOMER;
    row.SUMMA = doc.S1;
    row.PROVODKA = doc.D_BANK != 0 ? 1 : 0;
    row.PAY = doc.PAY;
    row.POTREB = doc.POTREB;
    row.VID = doc.VID;
    row.MARK = quint8(doc.MARK & 0xff);
    row.OPER = doc.STATUS;
    row.ZAKAZ = doc.QU1;
    row.COLOR = quint8(doc.COLOR & 0xff);
    row.SERVICE = doc.ACTION;
    QString purpose = ClientBankText::filledPurpose(doc, q.taxes);
    while (!purpose.isEmpty() && purpose.front() == u' ')
        purpose.remove(0, 1);
    row.REMARK = purpose.left(120);

    const Clients2 payer = lookup<Clients2>(doc.PAY);
    const Clients recipient = lookup<Clients>(doc.POTREB);
    row.NVID = lookup<Vid>(doc.VID).NAME;
    row.NENT = payer.PAY_1;
    row.NCLIENT = recipient.PAY_1;
    row.INN1 = recipient.INN;

    int passed = 1;
    if (q.check) {
        // Padded to the full width, so the check gets a text of fixed length even when the purpose
        // block is short or empty.
        const QString kbk = doc.REMARK_1.mid(PurposeBlock::BudgetFrom, PurposeBlock::P104Width)
                                .leftJustified(PurposeBlock::P104Width, u' ');
        passed = q.check(doc, payer, recipient, kbk);
    }
    // A document that passes starts marked with ACTION 0; one that fails stays in the list
    // unmarked with ACTION 1. Without a check every document passes.
    row.ACTION = passed ? 0 : 1;
    row.SELECT = passed ? 1 : 0;
    return row;
}

// Returns true when the query is finished or none is running, and false when the time is used up
// and another call should follow. The clock is looked at only between batches, so one batch is
// handled even with a zero budget and a call may run over by the length of a batch.
Result<bool> CBExportSelection::queryStep(int budgetMs)
{
    if (!m_query)
        return true;
    auto docs = m_tables.table<Vesk>();
    if (!docs)
        return docs.error();
    auto table = rows();
    if (!table)
        return table.error();

    QElapsedTimer clock;
    clock.start();
    // This refers into m_query, so each reset below is followed at once by a return.
    QueryState &q = *m_query;
    do {
        Vesk from;
        from.DATEX = q.start;
        Vesk upper;
        upper.DATEX = q.end;
        KeyRead<Vesk> read{.key = Vesk::BY_DATE};
        // The last document read is the only position kept between batches and calls; the next
        // read continues after it. The first read starts from the period's first date, comparing
        // just the date part of the key.
        if (q.last)
            read.after = &*q.last;
        else {
            read.from = &from;
            read.fromParts = 1;
        }
        read.upper = &upper;
        read.upperParts = 1;
        read.limit = QueryBatch;
        auto batch = docs.value()->read(read);
        if (!batch) {
            m_query.reset();
            return batch.error();
        }
        if (batch->empty()) {
            m_query.reset();
            return true;
        }
        // Set before the filter below, so skipped documents are passed for good and not read
        // again.
        q.last = batch->back();
        for (const TableRow<Vesk> &doc : batch.value()) {
            // Below the period only when the first read starts inside it;
            // wired documents have passed the bank already.
            if (doc.rec.DATEX < q.start || doc.rec.DATEX > q.end || doc.rec.D_BANK != 0)
                continue;
            // A document reserved for an insert still open in its form (here
            // or in another program) is not finished yet: it is not exported.
            auto reserved = VeskDocuments::isReserved(m_tables, doc.rec.NUMBER);
            if (!reserved) {
                m_query.reset();
                return reserved.error();
            }
            if (reserved.value())
                continue;
            auto row = rowOf(doc.rec, q);
            if (!row)
                continue;
            DRequest rec = row.value();
            // A row that cannot be stored leaves its document out of the list.
            if (table.value()->insert(rec) && rec.SELECT == 1)
                ++m_selected;
        }
        // A short batch means the period is exhausted: 40 documents come as 16, 16 and 8, and the
        // 8 ends the query. With 32 the end shows only as an empty third batch. The size counts
        // documents read, not rows added.
        if (int(batch->size()) < QueryBatch) {
            m_query.reset();
            return true;
        }
    } while (clock.elapsed() < budgetMs);
    return false;
}

Result<void> CBExportSelection::query(DayNumber start, DayNumber end, const TemplateTaxes &taxes, Check check)
{
    if (auto r = beginQuery(start, end, taxes, std::move(check)); !r)
        return r;
    for (;;) {
        // The budget only divides the work here; the loop runs on until the query ends or fails,
        // so the caller waits for all of it.
        auto done = queryStep(1000);
        if (!done)
            return done.error();
        if (done.value())
            return {};
    }
}

// --- the marks -----------------------------------------------------------------

Result<std::vector<TableRow<DRequest>>> CBExportSelection::allRows()
{
    auto table = rows();
    if (!table)
        return table.error();
    // The date order returned here is the one in which ranges are counted and documents are
    // exported.
    return table.value()->read(KeyRead<DRequest>{.key = DRequest::BY_DATE});
}

Result<int> CBExportSelection::rowCount()
{
    auto all = allRows();
    if (!all)
        return all.error();
    return int(all->size());
}

Result<QString> CBExportSelection::indicators()
{
    auto n = rowCount();
    if (!n)
        return n.error();
    if (n.value() == 0)
        return QString();
    // Three marked rows of ten give "Выбрано: 3 из 10", the same ten without marks "Найдено: 10",
    // and an empty list an empty text.
    if (m_selected != 0)
        return QString(u"Выбрано: "_s + QString::number(m_selected) + u" из "_s + QString::number(n.value()));
    return QString(u"Найдено: "_s + QString::number(n.value()));
}

Result<void> CBExportSelection::setSelect(const TableRow<DRequest> &row, quint8 select)
{
    // Needed for the count as well: clearing a row that has no mark would otherwise take one off
    // m_selected.
    if (row.rec.SELECT == select)
        return {};
    auto table = rows();
    if (!table)
        return table.error();
    DRequest changed = row.rec;
    changed.SELECT = select;
    if (auto r = table.value()->update(row, changed); !r)
        return r;
    // Reached only after the row was stored, so a failed update leaves the count in step with the
    // table.
    m_selected += select == 1 ? 1 : -1;
    return {};
}

Result<void> CBExportSelection::toggle(qint32 id)
{
    auto table = rows();
    if (!table)
        return table.error();
    DRequest probe;
    probe.ID = id;
    // The row is read afresh by its ID, so the flip starts from the stored mark and not from one
    // the caller saw earlier.
    auto row = table.value()->fetch(DRequest::BYID, probe);
    if (!row)
        return row.error();
    return setSelect(row.value(), row->rec.SELECT == 1 ? 0 : 1);
}

Result<CBExportSelection::Range> CBExportSelection::range(qint32 id)
{
    auto all = allRows();
    if (!all)
        return all.error();
    // The range logic works on row IDs in list order and hands back those to flip. It holds no
    // rows itself.
    std::vector<qint32> shown;
    shown.reserve(all->size());
    for (const auto &r : all.value())
        shown.push_back(r.rec.ID);
    std::vector<qint32> ids;
    const Range outcome = m_range.press(shown, id, ids);
    for (qint32 each : ids)
        if (auto r = toggle(each); !r && (outcome == Range::Toggled || !notFound(r.error())))
            return r.error();
    return outcome;
}

Result<void> CBExportSelection::markAll(int mode)
{
    auto all = allRows();
    if (!all)
        return all.error();
    for (const TableRow<DRequest> &row : all.value()) {
        // Mode 1 marks every row, 3 inverts each mark, and any other value removes the marks.
        const quint8 to = mode == 3 ? (row.rec.SELECT == 1 ? 0 : 1) : quint8(mode == 1 ? 1 : 0);
        // A row that cannot be stored keeps its mark and the count.
        (void)setSelect(row, to);
    }
    return {};
}

Result<void> CBExportSelection::clear()
{
    auto table = rows();
    if (!table)
        return table.error();
    if (auto r = table.value()->clear(); !r)
        return r;
    // Count and range anchor are reset only once the table is really empty; after a failure they
    // still describe the rows that remain.
    m_selected = 0;
    m_range.dropAnchor();
    return {};
}

QString CBExportSelection::rangeMessage(Range outcome)
{
    return QString::fromUtf16(RangeMark::message(outcome));
}

// --- the export ----------------------------------------------------------------

Result<ClientBankExportReport> CBExportSelection::exportSelected(const QString &path,
                                                                 const ClientBankExportParams &params, Marker marker)
{
    auto all = allRows();
    if (!all)
        return all.error();
    auto docs = m_tables.table<Vesk>();
    if (!docs)
        return docs.error();

    // These three lists run in parallel: the same index means the same document in each, and the
    // indexes reported by the writer refer to them. An entry has to be added to all or to none.
    QList<ClientBankDocument> documents;
    std::vector<TableRow<Vesk>> read;
    std::vector<TableRow<DRequest>> rowsOf;
    QHash<QString, QString> towns;
    for (const TableRow<DRequest> &row : all.value()) {
        if (row.rec.SELECT != 1)
            continue;
        Vesk probe;
        probe.NUMBER = row.rec.NUMBER;
        // The document is taken from its own table, so the file gets its present contents and not
        // those copied into the list during the query.
        auto doc = docs.value()->fetch(Vesk::KEY_1, probe);
        // A document deleted since the query is left out without a word.
        if (!doc)
            continue;
        ClientBankDocument d;
        d.document = doc->rec;
        d.payer = lookup<Clients2>(doc->rec.PAY);
        d.recipient = lookup<Clients>(doc->rec.POTREB);
        if (doc->rec.ERASE_3 == 0)
            d.paymentKind = lookup<Chem>(doc->rec.CHEM_VID).NAME;
        d.payerBankTown = bankTown(d.payer.BIK1, towns);
        d.recipientBankTown = bankTown(d.recipient.BIK1, towns);
        documents.append(d);
        read.push_back(doc.value());
        rowsOf.push_back(row);
    }

    auto written = ClientBankExchange::write(path, documents, params);
    // When the write fails no document is coloured, as nothing counts as exported.
    if (!written)
        return written;

    if (marker.on) {
        auto table = rows();
        // Only documents that the writer reports as written get the colour; refused ones keep
        // theirs.
        for (int index : written->writtenIndexes) {
            if (index < 0 || size_t(index) >= read.size())
                continue;
            const TableRow<Vesk> &doc = read[size_t(index)];
            if (doc.rec.COLOR == marker.color)
                continue;
            Vesk changed = doc.rec;
            changed.COLOR = quint16(marker.color);
            // A marker that cannot be stored leaves the document as it was.
            if (!docs.value()->update(doc, changed))
                continue;
            const TableRow<DRequest> &row = rowsOf[size_t(index)];
            if (table && row.rec.COLOR != quint8(marker.color)) {
                // The row is read again before the change, so that only its colour is altered and
                // anything stored since the list was read is kept.
                auto fresh = table.value()->fetchRow(row.rowId);
                if (fresh) {
                    DRequest r = fresh->rec;
                    r.COLOR = quint8(marker.color);
                    (void)table.value()->update(fresh.value(), r);
                }
            }
        }
    }
    return written;
}

// Parts are joined with "|", for example the report text, then "||Не выгружены документы:", then
// "|" and a message for each refused document. A section without entries is left out together with
// its heading.
QString CBExportSelection::exportMessage(const ClientBankExportReport &report)
{
    QString text = report.message();
    if (!report.refused.isEmpty()) {
        text += u"||Не выгружены документы:"_s;
        for (const ClientBankIssue &i : report.refused)
            text += u"|"_s + i.message();
    }
    if (!report.warnings.isEmpty()) {
        text += u"||Перед отправкой в банк исправьте:"_s;
        for (const ClientBankIssue &i : report.warnings)
            text += u"|"_s + i.message();
    }
    return text;
}
