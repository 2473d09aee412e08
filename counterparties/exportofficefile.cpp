/*
 * Exports seven tables into one Save table, flattening each record into generic numbered fields
 * whose meaning depends on the kind in FILE. write() makes a Writer for one run; run() clears
 * Save, puts the header, then sends each table through copy(), which maps a row with one of the
 * "of" functions and hands it to put(). The inserts share one transaction, and the temporary file
 * takes the target's name only after the commit and once the table managers are gone. Writer's
 * members carry the progress, the cancel state and the temporary name between these steps.
 */
#include "counterparties/exportofficefile.h"

#include <cstdio>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include "core/chem.h"
#include "core/clients.h"
#include "core/cvid.h"
#include "core/loadcurrentsetup.h"
#include "core/remark.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "core/vid.h"
#include "platform/fieldtext.h"
#include "platform/filehelpers.h"
#include "platform/protectedfile.h"
#include "platform/transaction.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace ExportOfficeFile {

QString defaultFileName(DayNumber workDate)
{
    const QDate date = DayNumbers::toDate(workDate);
    return QDir(DocumentsFolder()).filePath(date.toString(u"yyyy-MM-dd"_s) + u".qvo"_s);
}

namespace {

MessageRequest box(const QString &text)
{
    MessageRequest b;
    b.caption = u"Сообщение"_s;
    b.text = text;
    b.icon = MessageIcon::Information;
    return b;
}

// A source text into a Save text of `width` characters.
QString fit(const QString &text, int width)
{
    return FieldText::cut(text, width);
}

// Characters `from` to `from + 39` (counted from 1) of a text, for the
// 40-character slices of a long name.
QString slice40(const QString &text, int from)
{
    // QString::mid counts from 0, hence the minus one: `from` 41 skips 40 characters and takes 41
    // to 80. A text of 50 characters leaves its last 10, and one of 40 or fewer leaves nothing.
    return fit(text.mid(from - 1), 40);
}

// Feeds the progress total only. A missing database or a failed statement counts as 0, so a
// failure here does not stop the export.
template <class R>
qint64 rowCount(Table<R> &table)
{
    Database *db = table.database();
    if (!db)
        return 0;
    sqlite3_stmt *s = db->statement(QByteArray("SELECT count(*) FROM ") + R::table().innerName);
    if (!s)
        return 0;
    storage_detail::StatementScope scope(s);
    return sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
}

Save header(qint32 number)
{
    Save s;
    s.FILE = kHeaderKind;
    s.LONG_01 = -137;
    s.LONG_02 = number;
    s.LONG_03 = GetWorkDate();
    // Hundredths of a second since midnight: 01:00:00 is 3600000 ms and gives 360000. The integer
    // division drops the last millisecond digit.
    s.LONG_04 = QTime::currentTime().msecsSinceStartOfDay() / 10;
    s.LONG_05 = 1;
    s.STRING40_01 = u"Orlam «Кирлепа»"_s;
    return s;
}

Save ofGroup(const CVid &r)
{
    Save s;
    s.FILE = Groups;
    s.LONG_01 = r.NUMBER;
    s.STRING40_01 = fit(r.NAME, 40);
    return s;
}

Save ofPaymentKind(const Chem &r)
{
    Save s;
    s.FILE = PaymentKinds;
    s.LONG_01 = r.NUMBER;
    s.STRING40_01 = fit(r.NAME, 40);
    return s;
}

Save ofRemark(const Remark &r)
{
    Save s;
    s.FILE = Remarks;
    s.LONG_01 = r.NUMBER;
    s.STRING40_01 = fit(r.NAME, 40);
    s.STRING40_02 = fit(r.TYPE_INS, 40);
    s.BYTE_01 = r.CALC;
    s.MEMO_01 = fit(r.REMARK, 1000);
    return s;
}

// The same field number carries different things in different kinds: LONG_02 is DATE_S here but
// DATEX in a document. A reader has to look at FILE first.
Save ofProject(const Vid &r)
{
    Save s;
    s.FILE = Projects;
    s.LONG_01 = r.NUMBER;
    s.LONG_02 = qint32(r.DATE_S);
    s.LONG_03 = qint32(r.DATE_E);
    s.STRING120_01 = fit(r.NAME, 120);
    s.MEMO_01 = fit(r.REMARK, 1000);
    return s;
}

// The numbering has gaps (no BYTE_09, nor BYTE_11 to BYTE_14); those fields stay as Save
// initialises them. Closing a gap would shift values the reader finds by field number.
Save ofDocument(const Vesk &r)
{
    Save s;
    s.FILE = Documents;
    s.LONG_01 = r.NUMBER;
    s.LONG_02 = r.DATEX;
    s.LONG_03 = r.YEAR;
    s.LONG_04 = r.NOMER;
    s.LONG_05 = r.PAY;
    s.LONG_06 = r.POTREB;
    s.LONG_07 = r.USL_1;
    s.LONG_08 = r.D_BANK;
    s.LONG_09 = r.VID;
    s.LONG_10 = r.CHEM_VID;
    s.LONG_11 = r.SR1;
    s.LONG_12 = r.ERASE_3;
    s.BYTE_01 = r.PRINTKPP;
    s.BYTE_02 = r.QU1;
    s.BYTE_03 = r.KE;
    s.BYTE_04 = r.STATUS;
    s.BYTE_05 = r.B1;
    s.BYTE_06 = r.B2;
    s.BYTE_07 = r.SAKZEPT;
    s.BYTE_08 = r.ACTION;
    // Only the low byte fits the field: a COLOR of 0x1234 is stored as 0x34. MARK is cut the same
    // way.
    s.BYTE_10 = quint8(r.COLOR & 0xFF);
    s.BYTE_15 = quint8(r.MARK & 0xFF);
    s.STRING40_01 = fit(r.ERASE_2, 40);
    s.REAL_01 = double(r.S1) / 100.0; // kopecks to roubles
    s.MEMO_01 = fit(r.DOC_REM, 1000);
    s.MEMO_02 = fit(r.REMARK_1, 1000);
    return s;
}

// `lineNoPrint` does not come from the counterparty: it is LNOPRINT of the current setup, so the
// records of one export share one value, in both LONG_07 and LONG_08.
Save ofCounterparty(const Clients &r, quint16 lineNoPrint)
{
    Save s;
    s.FILE = Counterparties;
    s.LONG_01 = r.NOMER;
    s.LONG_06 = r.CVID;
    s.LONG_07 = lineNoPrint;
    s.LONG_08 = lineNoPrint;
    s.LONG_10 = 1;
    s.STRING40_01 = fit(r.INN, 40);
    s.STRING40_03 = slice40(r.PAY_1, 41);
    s.STRING40_04 = slice40(r.PAY_1, 81);
    s.STRING40_06 = slice40(r.BANK1, 41);
    s.STRING40_07 = fit(r.COUNT1, 40);
    s.STRING40_08 = fit(r.COUNT2, 40);
    s.STRING40_09 = fit(r.BIK1, 40);
    s.STRING40_10 = fit(r.BIK2, 40);
    s.STRING40_13 = fit(r.P_REM_1, 40);
    s.STRING40_14 = fit(r.PHONE_2, 40);
    s.STRING40_15 = fit(r.P_REM_2, 40);
    s.STRING40_19 = fit(r.KPP, 40);
    s.STRING40_26 = fit(r.PHONE_1, 40);
    s.STRING120_02 = fit(r.MESSAGEX, 120);
    s.STRING120_05 = fit(r.BANK1, 120);
    s.STRING120_06 = fit(r.ADRESS, 120);
    // The name goes out twice: up to 250 characters here, and its characters 41 to 80 and 81 to
    // 120 as slices in STRING40_03 and STRING40_04.
    s.STRING250_01 = fit(r.PAY_1, 250);
    s.BYTE_01 = r.BLACKLIS;
    s.BYTE_02 = r.HOME;
    s.BYTE_03 = r.NOSTAMP;
    s.BYTE_04 = r.NO2SEAL;
    s.BYTE_05 = r.FIZIK;
    s.BYTE_07 = r.COLOR;
    return s;
}

Save ofSetup(const SetUp &r)
{
    Save s;
    s.FILE = Setups;
    s.LONG_01 = r.PAY_OUT_DEFAULT;
    s.LONG_02 = r.CHEM_VID;
    s.LONG_03 = r.INCRIMENT_DATE; // signed
    s.LONG_04 = r.PERIOD;
    s.LONG_05 = r.KE;
    s.LONG_06 = r.L0;
    s.LONG_07 = r.L1;
    s.LONG_08 = r.L3;
    s.LONG_09 = r.NOPRINTVP;
    s.LONG_10 = r.STATUS;
    s.LONG_11 = r.FLAGSROK;
    s.LONG_12 = r.CHECKBANK;
    s.LONG_13 = 1;
    s.LONG_14 = r.L_KA;
    s.LONG_15 = r.LNOPRINT;
    s.LONG_16 = r.AUTOX;
    s.LONG_17 = r.PROJECT;
    // SCIDKA counts thousandths: 12500 becomes 12.5.
    s.REAL_01 = double(r.SCIDKA) / 1000.0; // dec(7,3)
    s.REAL_02 = r.PROCENT_NALOG_1;
    s.REAL_03 = r.PROCENT_NALOG_2;
    s.REAL_04 = r.PROCENT_NALOG_3;
    s.REAL_05 = r.NDS;
    s.BYTE_01 = r.DISPLAYNOTE;
    s.BYTE_02 = r.QU;
    s.BYTE_03 = r.EXCELSLOW;
    s.BYTE_04 = r.NALOG_VID_1;
    s.BYTE_05 = r.NALOG_VID_2;
    s.BYTE_06 = r.NALOG_VID_3;
    s.BYTE_07 = r.REGISTER;
    s.BYTE_08 = r.F_SALE;
    s.BYTE_09 = r.F_SF;
    s.BYTE_10 = r.SETWORD1;
    s.BYTE_11 = r.B2;
    s.BYTE_12 = r.B3;
    s.BYTE_13 = r.SETKOLVO;
    s.BYTE_14 = r.NOCLIENT;
    s.BYTE_15 = r.DOWN;
    s.BYTE_16 = r.ENDPOINT;
    s.BYTE_17 = r.CALC;
    s.BYTE_18 = r.PRINTNDS;
    s.BYTE_19 = r.FORMATNOMERPP;
    s.BYTE_20 = r.FORMATS;
    s.BYTE_21 = r.NOPROTOCOL;
    s.BYTE_22 = r.TYPECOPY;
    s.BYTE_23 = r.LOGO;
    s.BYTE_24 = r.SCRIPT;
    s.BYTE_25 = r.PRESS;
    s.BYTE_26 = r.NOTZERROPRINT;
    s.BYTE_27 = r.CASSATION;
    s.BYTE_28 = r.REQOST;
    s.BYTE_29 = r.FORMATDATE;
    s.BYTE_30 = r.NSP;
    s.BYTE_31 = r.CURRENTX;
    s.STRING40_01 = fit(r.SOTA, 40);
    s.STRING40_02 = fit(r.ERASE_1, 40);
    s.STRING40_03 = fit(r.NAME_NALOG_1, 40);
    s.STRING40_04 = fit(r.NAME_NALOG_2, 40);
    s.STRING40_05 = fit(r.NAME_NALOG_3, 40);
    s.STRING40_06 = fit(r.NEWREZERV5, 40);
    s.STRING40_07 = fit(r.RUR_UE, 40);
    s.STRING40_08 = fit(r.STR_11, 40);
    s.STRING40_09 = fit(r.STR_12, 40);
    s.STRING40_10 = fit(r.STR_13, 40);
    s.STRING40_11 = fit(r.STR_21, 40);
    s.STRING40_12 = fit(r.STR_22, 40);
    s.STRING40_13 = fit(r.STR_23, 40);
    s.STRING40_14 = fit(r.NAME, 40);
    return s;
}

// Writes the records into a file of its own; the file is removed on any failure.
class Writer
{
public:
    Writer(const QString &target, const Options &options) : m_target(target), m_options(options) {}

    Outcome run()
    {
        const QFileInfo info(m_target);
        const QString shown = FieldText::clip(m_target);
        const QString cannotCreate = u"Невозможно создать файл: "_s + shown;
        const QString cannotWrite = u"Проблемы с записью в файл: "_s + shown;
        // Checked before anything is created: a blank name, a name that is a directory and a
        // missing folder all end here, with no temporary file to remove.
        if (m_target.trimmed().isEmpty() || info.isDir() || !info.absoluteDir().exists())
            return failed(cannotCreate);
        // In the target's own folder, so the later rename stays within one directory. The GUID
        // part keeps two exports to the same target from sharing a temporary file.
        m_temporary = info.absoluteDir().filePath(u"."_s + info.fileName() + u"."_s + NewGuidString().left(8) + u".tmp"_s);

        Outcome outcome;
        {
            // Lives only inside this block. The tables and the transaction are destroyed at its
            // end, before the file is renamed, and on an early return before the destructor of
            // Writer deletes it.
            TableManagers tables;
            tables.setSaveFileName(m_temporary);
            auto save = tables.table<Save>();
            if (!save)
                return failed(cannotCreate);
            auto db = tables.database(Save::table());
            if (!db)
                return failed(cannotCreate);
            auto groups = tables.table<CVid>();
            auto kinds = tables.table<Chem>();
            auto remarks = tables.table<Remark>();
            auto projects = tables.table<Vid>();
            auto documents = tables.table<Vesk>();
            auto clients = tables.table<Clients>();
            auto setups = tables.table<SetUp>();
            // From here on a failure is reported as a writing problem, since the Save table has
            // already been opened; the earlier returns report that the file cannot be created.
            if (!groups || !kinds || !remarks || !projects || !documents || !clients || !setups)
                return failed(cannotWrite);
            SetUp current;
            LoadCurrentSetup(tables, current);

            m_total = rowCount(**groups) + rowCount(**kinds) + rowCount(**remarks) + rowCount(**projects)
                + rowCount(**documents) + rowCount(**clients) + rowCount(**setups) + rowCount(**save);

            // One batch: everything in one transaction, stored by its commit.
            Transaction tx(**db, 10);
            if (!tx.ok())
                return failed(cannotWrite);
            // Borrowed for put(), which is called only inside this block; it must not be used
            // after `tables` is gone.
            m_save = *save;
            if (!m_save->clear() || !put(header(m_options.number)))
                return failed(cannotWrite);
            // The && chain fixes the order of the kinds and stops at the first table that fails or
            // is cancelled, so later tables are not read.
            const bool ok = copy(**groups, CVid::BY_NUMBER, ofGroup) && copy(**kinds, 0, ofPaymentKind)
                && copy(**remarks, 0, ofRemark) && copy(**projects, 0, ofProject)
                && copy(**documents, 0, [](const Vesk &v) -> std::optional<Save> {
                       // A document without a number or a date is left out. It still advances the
                       // progress, because copy() steps before mapping, but it is not counted in
                       // `records`.
                       if (v.NUMBER == 0 || v.DATEX == 0)
                           return std::nullopt;
                       return ofDocument(v);
                   })
                && copy(**clients, Clients::BY_NUMBER,
                        [lineNoPrint = current.LNOPRINT](const Clients &c) { return ofCounterparty(c, lineNoPrint); })
                && copy(**setups, 0, ofSetup);
            // Tested before `ok`, because copy() returns false for a cancel too; the other way
            // round, a cancel would show the write error box.
            if (m_stopped)
                return stopped();
            if (!ok || !tx.commit())
                return failed(cannotWrite);
            outcome.records = m_written;
        }
        ProtectedFile::release(m_temporary);
        // The whole file replaces the old one in one step.
        if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
            return failed(cannotWrite);
        // The temporary name no longer exists after the rename. Clearing it turns the discard() in
        // the destructor into a no-op.
        m_temporary.clear();
        outcome.written = true;
        return outcome;
    }

    // Covers every early return of run(), so the failure paths need no cleanup of their own.
    ~Writer() { discard(); }

private:
    // Reads the table in the order of `key` and writes what `map` returns, either a Save or an
    // optional one that may be empty to skip the row. Returning false from the callback ends the
    // reading, so `ok` and `m_stopped` record why it ended.
    template <class R, class F>
    bool copy(Table<R> &table, int key, F &&map)
    {
        bool ok = true;
        auto read = table.forEach(KeyRead<R>{.key = key}, [&](const TableRow<R> &row) {
            // The flag is polled once per row, before the row is handled. A cancel set after the
            // last row is therefore not noticed, and the export completes.
            if (m_options.cancel && m_options.cancel->load()) {
                m_stopped = true;
                return false;
            }
            step();
            std::optional<Save> record = map(row.rec);
            if (record && !put(*record)) {
                ok = false;
                return false;
            }
            return true;
        });
        return ok && read.ok() && !m_stopped;
    }

    bool put(Save record)
    {
        if (!m_save->insert(record))
            return false;
        // Counted only after a successful insert, and the header passes through here too.
        ++m_written;
        return true;
    }

    void step()
    {
        ++m_done;
        // Reports every hundredth row and the last one: with 250 rows the calls come at 100, 200
        // and 250.
        if (m_options.progress && (m_done % 100 == 0 || m_done == m_total))
            m_options.progress(m_done, m_total);
    }

    void discard()
    {
        if (m_temporary.isEmpty())
            return;
        // Released before removal, just as run() releases the file before renaming it.
        ProtectedFile::release(m_temporary);
        QFile::remove(m_temporary);
        m_temporary.clear();
    }

    Outcome failed(const QString &text)
    {
        Outcome o;
        o.boxes.append(box(text));
        return o;
    }

    // Carries no box: a cancelled export ends silently, with `written` left false.
    Outcome stopped()
    {
        Outcome o;
        o.cancelled = true;
        return o;
    }

    QString m_target;
    // A reference, not a copy: the caller's Options must outlive the Writer. In write() both last
    // for the whole call.
    const Options &m_options;
    QString m_temporary;
    Table<Save> *m_save = nullptr;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_written = 0;
    bool m_stopped = false;
};

} // namespace

Outcome write(const QString &fileName, const Options &options)
{
    Writer writer(fileName, options);
    return writer.run();
}

} // namespace ExportOfficeFile
