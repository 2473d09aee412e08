/*
 * Builds, copies and switches setting variants. newDefaults() and copyOf() produce the two kinds
 * of starting record, and primeNew() tells them apart by the name when it prepares an insert.
 * makeCurrent() moves the current flag between stored rows: it collects the holders, clears them,
 * sets the chosen one and commits.
 */
#include "core/setupvariants.h"

#include <vector>

#include "platform/transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace SetupVariants {

// Members not assigned here keep the zero or empty value SetUp gives them, AUTOX among them.
SetUp newDefaults()
{
    SetUp s;
    s.NAME = u"Вариант настройки программы"_s;
    s.PERIOD = 91;
    s.NOPROTOCOL = 1;
    s.KE = 0;
    s.FORMATDATE = 2;
    s.RUR_UE = u"Р"_s;
    s.NAME_NALOG_1 = u"НДС"_s;
    s.NAME_NALOG_2 = u"в т.ч. НДС"_s;
    s.PROCENT_NALOG_1 = VatRate;
    s.PROCENT_NALOG_2 = VatRate;
    s.NALOG_VID_2 = 1;
    s.FORMATS = 14;
    s.FORMATNOMERPP = 2;
    s.PAY_OUT_DEFAULT = 1;
    s.PRINTNDS = 1;
    s.L0 = 1;
    s.L1 = 2;
    s.L3 = 3;
    s.L_KA = 4;
    s.LNOPRINT = 5;
    s.STR_11 = u"ИТОГО"_s;
    s.STR_12 = u"НДС В ТОМ ЧИСЛЕ"_s;
    s.STR_13 = u"ВСЕГО С НДС"_s;
    s.STR_21 = u"ИТОГО БЕЗ НДС"_s;
    s.STR_22 = u"НДС"_s;
    s.STR_23 = u"ВСЕГО С НДС"_s;
    s.QU = 1;
    s.LOGO = 1;
    s.SETKOLVO = 1;
    s.NDS = VatRate;
    s.NOPRINTVP = 0;
    s.STATUS = 0;
    s.FLAGSROK = 0;
    s.CHECKBANK = 1;
    s.DOPOLN = u"Цены действительны в течение 5 банковских дней"_s;
    s.CALC = 4;
    s.REGISTER = 1;
    s.NSP = 0;
    s.CHEM_VID = 1;
    s.EXCELSLOW = 0;
    s.CASSATION = 0;
    s.REQOST = 1;
    s.ENDPOINT = 1;
    s.CURRENTX = 0;
    return s;
}

void primeNew(SetUp &record)
{
    if (record.NAME.trimmed().isEmpty()) {
        // The assignment below replaces the whole record, so its number is put aside first: a
        // nameless record with AUTOX 7 comes out with the defaults and still AUTOX 7.
        const quint16 number = record.AUTOX;
        record = newDefaults();
        record.AUTOX = number;
    }
    record.CURRENTX = 0;
}

SetUp copyOf(const SetUp &source)
{
    SetUp copy = source;
    copy.AUTOX = 0;
    copy.CURRENTX = 0;
    return copy;
}

Result<bool> makeCurrent(Table<SetUp> &table, const TableRow<SetUp> &selected)
{
    if (selected.rec.CURRENTX != 0)
        return false;
    if (!table.isOpen())
        return table.fetchRow(selected.rowId).error();
    Transaction tx(*table.database(), table.lockTimeout());
    if (!tx.ok())
        return tx.error();
    // Every variant that holds the flag gives it up (normally one; a second
    // left by an older program is mended on the way).
    std::vector<TableRow<SetUp>> current;
    // The callback gives false at the first row without the flag, so BY_CURRENT has to deliver the
    // flagged rows first. Rows are only gathered here, since an update of CURRENTX would change
    // the key being read.
    auto read = table.forEach(KeyRead<SetUp>{.key = SetUp::BY_CURRENT}, [&](const TableRow<SetUp> &row) {
        if (row.rec.CURRENTX == 0)
            return false;
        if (row.rowId != selected.rowId)
            current.push_back(row);
        return true;
    });
    if (!read)
        return read.error();
    for (const TableRow<SetUp> &row : current) {
        SetUp changed = row.rec;
        changed.CURRENTX = 0;
        if (auto r = table.update(row, changed); !r)
            return r.error();
    }
    SetUp chosen = selected.rec;
    chosen.CURRENTX = 1;
    if (auto r = table.update(selected, chosen); !r)
        return r.error();
    if (auto r = tx.commit(); !r)
        return r.error();
    return true;
}

} // namespace SetupVariants
