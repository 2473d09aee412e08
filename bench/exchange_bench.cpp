// The client-bank export of 5 000 payment orders, each way in one run:
//  - export: the exchange file written by ClientBankExchange from documents in
//    memory, beside hand-written code that puts the same text together and
//    converts it to CP1251 with one iconv call (the two files must be equal);
//  - read: the documents with their payer, recipient, payment kind and the
//    banks' towns read from vesk.dat through the table layer, one fetch per
//    record as the export window does, beside one raw sqlite3 query that joins
//    them all.
//  - whole: the program's export from the data file (the reading above, the
//    checks and the file) beside a Python script (bench/cbexport_peer.py, run
//    with /usr/bin/python3) that reads the same documents with one join and
//    writes the same file in CP1251, timed as a whole process (the two files
//    must be equal).
// Prints the best time of each and "ratio export", "ratio read",
// "ratio python" (the program's whole export against the script's).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <iconv.h>
#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/benchsupport.h"
#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/chem.h"
#include "core/clients.h"
#include "core/vesk.h"
#include "payments/clientbankexchange.h"
#include "payments/purposeblock.h"
#include "platform/money.h"
#include "platform/table.h"
#include "platform/transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Ten documents fall to each recipient, and four banks to each town. The counts are also the
// ranges of the keys that vesk() and party() compute, so the data file must be filled from the
// same constants.
constexpr int DocumentCount = 5000;
constexpr int FirmCount = 3;
constexpr int RecipientCount = 500;
constexpr int BankCount = 200;
constexpr int TownCount = 50;

// Collects the fastest time under each name across the benchmarks; main prints it after the last
// one and forms the ratios from it.
BenchSupport::BestTimes g_best;

void note(const std::string &name, double seconds)
{
    g_best.note(name, seconds);
}

// Times `run` once per iteration under `name`; a run that returns false
// ends the program (the bench measures only runs that did their work).
template <typename Run>
void timeRuns(benchmark::State &state, const std::string &name, Run &&run)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The check that the run did its work is part of run itself and so of the time, but it
        // only compares a count and at most one town.
        const bool ok = run();
        const double s = BenchSupport::secondsSince(start);
        if (!ok)
            std::abort();
        // The benchmarks are registered with UseManualTime, so the framework knows no other time
        // than the one set here.
        state.SetIterationTime(s);
        note(name, s);
    }
}


DayNumber firstDay()
{
    return DayNumbers::fromDate(QDate(2026, 3, 2));
}

QString bik(int bank)
{
    // Nine digits for the banks 0 to 199: bank 57 gives "044521057". The data file's bank records
    // and the counterparties both take their BIK from here, which is what lets the lookups match.
    return u"04452"_s + QString::number(1000 + bank);
}

QString townName(int town)
{
    return u"ГОРОД "_s + QString::number(town);
}

// Counterparties 1..3 are own firms, 101..600 recipients.
Clients party(int nomer)
{
    Clients c;
    c.NOMER = nomer;
    // Decides the INN, the name and the HOME mark below; the remaining fields follow from the
    // number in the same way for both sorts.
    const bool own = nomer <= FirmCount;
    // Ten digits either way. Recipients repeat after 90 numbers: 101 gives 7728168921, and so does
    // 191. Nothing here looks a party up by INN.
    c.INN = own ? u"770708389"_s + QString::number(nomer) : u"77281689"_s + QString::number(10 + nomer % 90);
    c.KPP = u"77360100"_s + QString::number(nomer % 10);
    c.PAY_1 = own ? QString(u"ООО \"Фирма "_s + QString::number(nomer) + u'"')
                  : QString(u"АО \"Поставщик № "_s + QString::number(nomer) + u'"');
    // The recipients 101 to 600 pass through all 200 banks, so the town lookups touch the whole
    // bank table.
    const int bank = nomer % BankCount;
    c.BANK1 = u"ПАО БАНК "_s + QString::number(bank);
    c.BIK1 = bik(bank);
    // Twelve digits behind a prefix of eight make a 20-digit account: number 101 gives
    // 40702810100000000101. The LL suffix keeps the sum in 64 bits.
    c.COUNT1 = u"40702810"_s + QString::number(100000000000LL + nomer);
    c.COUNT2 = u"30101810"_s + QString::number(400000000000LL + bank);
    c.HOME = own ? 1 : 0;
    return c;
}

// Builds document i from its index alone, so the documents in memory and those in the data file
// are the same and their exports can be compared.
Vesk vesk(int i)
{
    Vesk v;
    v.NUMBER = i + 1;
    // A thousand documents a day: the 5000 fall on 2 to 6 March 2026, inside the period set in
    // params(). NOMER rises with the date, so sorting by date and number keeps the order of i.
    v.DATEX = firstDay() + i / 1000;
    v.YEAR = 2026;
    v.NOMER = i + 1;
    v.PAY = 1 + i % FirmCount;
    v.POTREB = 101 + i % RecipientCount;
    // Distinct for each document, and computed in 64 bits.
    v.S1 = 100 * qint64(i) + 17;
    v.CHEM_VID = quint16(1 + i % 5);
    v.QU1 = 5;
    v.ERASE_2 = u"0"_s;
    PurposeBlock block;
    // The line break inside the text is there to be replaced: the exchange file holds one value
    // per line, and rawExport turns the break into a space.
    block.REMARK = u"Оплата по счету № "_s + QString::number(i) + u" от 01.03.2026 за поставку товаров\r\n"
                   u"по договору поставки № 12/2026, НДС не облагается"_s;
    // Every tenth document, 500 in all, gets a status and the fields P104 to P109, which sends
    // rawExport into its branch for a nonzero STATUS.
    if (i % 10 == 0) {
        v.STATUS = 1;
        block.P104 = u"18201061201010000510"_s;
        block.P105 = u"45382000"_s;
        block.P106 = u"0"_s;
        block.P107 = u"МС.02.2026"_s;
        block.P108 = u"0"_s;
        block.P109 = u"0"_s;
    }
    // Joins the fields into one string with fixed positions; rawExport cuts them out again by
    // offset, so the two depend on the same layout.
    v.REMARK_1 = block.join();
    return v;
}

QString kindName(int kind)
{
    return u"электронно "_s + QString::number(kind);
}

// Repeats the arithmetic with which Data gives banks their towns: counterparty 257 has bank 57,
// and that bank lies in town 8. A change in one place needs the same change in the other, or
// readWhole fails.
QString townOf(const Clients &c)
{
    return townName((c.NOMER % BankCount) % TownCount + 1);
}

// The documents as the readers deliver them, but without a data file, so that the two writer
// benchmarks measure no reading.
QList<ClientBankDocument> inMemory()
{
    QList<ClientBankDocument> docs;
    docs.reserve(DocumentCount);
    for (int i = 0; i < DocumentCount; ++i) {
        ClientBankDocument d;
        d.document = vesk(i);
        d.payer = party(d.document.PAY);
        d.recipient = party(d.document.POTREB);
        d.paymentKind = kindName(d.document.CHEM_VID);
        d.payerBankTown = townOf(d.payer);
        d.recipientBankTown = townOf(d.recipient);
        docs.append(std::move(d));
    }
    return docs;
}

ClientBankExportParams params()
{
    ClientBankExportParams p;
    p.workDate = firstDay();
    // Nine hours at 360000 units each, that is hundredths of a second. rawExport and the script
    // get the same moment as the fixed text 09:00:00, so the three must be changed together or the
    // files will differ.
    p.time = 9 * 360000;
    p.periodStart = firstDay();
    p.periodEnd = firstDay() + 10;
    return p;
}

// --- export ------------------------------------------------------------------

QString date(DayNumber day)
{
    return DayNumbers::toDate(day).toString(u"dd.MM.yyyy"_s);
}

// What a hand-written exporter does with clean data: append the lines, one
// conversion, one write.
void rawExport(const QString &path, const QList<ClientBankDocument> &docs, const ClientBankExportParams &p)
{
    QString t;
    // Room for about 1700 characters per document, 8.5 million here, so that the text does not
    // have to be moved again and again while it grows.
    t.reserve(docs.size() * 1700);
    // Appends one key=value line with its CRLF. The views are copied into the text at once, so a
    // temporary string may be passed as the value.
    const auto line = [&t](QStringView key, QStringView value) {
        t += key;
        t += u'=';
        t += value;
        t += u"\r\n";
    };
    t += u"1CClientBankExchange\r\nВерсияФормата=1.02\r\nКодировка=Windows\r\nОтправитель=Orlam \"Кирлепа\"\r\n"
         u"Получатель=Система \"iBank 2\"\r\n"_s;
    line(u"ДатаСоздания", date(p.workDate));
    line(u"ВремяСоздания", u"09:00:00");
    line(u"ДатаНачала", date(p.periodStart));
    line(u"ДатаКонца", date(p.periodEnd));
    // Each payer account once, in order of first appearance. A search through the list is enough,
    // as it never holds more than the three own firms' accounts.
    QStringList accounts;
    for (const ClientBankDocument &d : docs)
        if (!accounts.contains(d.payer.COUNT1))
            accounts.append(d.payer.COUNT1);
    for (const QString &a : accounts)
        line(u"РасчСчет", a);
    t += u"Документ=Платежное поручение\r\n";
    for (const ClientBankDocument &d : docs) {
        const Vesk &v = d.document;
        const Clients &a = d.payer;
        const Clients &b = d.recipient;
        t += u"СекцияДокумент=Платежное поручение\r\n";
        line(u"Номер", QString::number(v.NOMER));
        line(u"Дата", date(v.DATEX));
        line(u"Сумма", Money::toText(v.S1));
        line(u"ПлательщикСчет", a.COUNT1);
        line(u"ПлательщикИНН", a.INN);
        line(u"ПлательщикКПП", a.KPP);
        line(u"Плательщик", QString(u"ИНН "_s + a.INN + u' ' + a.PAY_1));
        line(u"Плательщик1", a.PAY_1);
        line(u"ПлательщикБанк2", d.payerBankTown);
        line(u"ПлательщикРасчСчет", a.COUNT1);
        line(u"ПлательщикБанк1", a.BANK1);
        line(u"ПлательщикБИК", a.BIK1);
        line(u"ПлательщикКорсчет", a.COUNT2);
        line(u"ПолучательСчет", b.COUNT1);
        line(u"ПолучательИНН", b.INN);
        line(u"ПолучательКПП", b.KPP);
        line(u"Получатель", QString(u"ИНН "_s + b.INN + u' ' + b.PAY_1));
        line(u"Получатель1", b.PAY_1);
        line(u"ПолучательРасчСчет", b.COUNT1);
        line(u"ПолучательБанк1", b.BANK1);
        line(u"ПолучательБанк2", d.recipientBankTown);
        line(u"ПолучательБИК", b.BIK1);
        line(u"ПолучательКорсчет", b.COUNT2);
        line(u"ВидПлатежа", d.paymentKind);
        t += u"ВидОплаты=01\r\n";
        line(u"Очередность", QString::number(v.QU1));
        // A view, so cutting the fields copies nothing. The text takes the first 800 characters;
        // after it come fields of 40, 40, 10, 20, 30, 20 and 10 characters, which gives the
        // offsets 800, 840, 880, 890, 910, 940 and 960. Padding is trimmed off, and an unset field
        // leaves an empty value behind its key.
        const QStringView r(v.REMARK_1);
        if (v.STATUS != 0) {
            line(u"СтатусСоставителя", u"01");
            line(u"ПоказательКБК", r.mid(800, 40).trimmed());
            line(u"ОКАТО", r.mid(840, 40).trimmed());
            line(u"ПоказательОснования", r.mid(880, 10).trimmed());
            line(u"ПоказательПериода", r.mid(890, 20).trimmed());
            line(u"ПоказательНомера", r.mid(910, 30).trimmed());
            line(u"ПоказательДаты", r.mid(940, 20).trimmed());
            line(u"ПоказательТипа", r.mid(960, 10).trimmed());
        }
        // Trimmed before the breaks are replaced, so no space is left at either end; the result
        // fits on one line of the file.
        const QString purpose = r.left(800).trimmed().toString().replace(u"\r\n"_s, u" "_s);
        line(u"НазначениеПлатежа", QStringView(purpose).left(232));
        // The purpose once more in five pieces of 50 characters. Document 0 has 103 characters:
        // two full pieces, a third of three characters, then two keys with empty values. qMin
        // holds the start at the end of the text for those last pieces.
        for (int n = 0; n < 5; ++n) {
            t += u"НазначениеПлатежа"_s + QString::number(n + 1) + u'=';
            t += QStringView(purpose).mid(qMin<qsizetype>(n * 50, purpose.size()), 50).trimmed();
            t += u"\r\n";
        }
        line(u"Код", v.ERASE_2);
        t += u"КонецДокумента\r\n";
    }
    t += u"КонецФайла\r\n";

    QByteArray utf8 = t.toUtf8();
    // CP1251 takes one byte per character and UTF-8 at least one, so the result cannot be longer
    // than the input and needs no second pass.
    QByteArray out(utf8.size(), Qt::Uninitialized);
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    char *in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    // iconv fails on a character that CP1251 lacks. The bench stops then, since a shortened file
    // would make the comparison meaningless.
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1))
        std::abort();
    iconv_close(cd);
    // iconv has moved o past the last byte written, so the distance from the start is the true
    // length.
    out.truncate(o - out.data());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
        std::abort();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_ExportWriter(benchmark::State &state)
{
    // Prepared before the loop, so neither the documents nor the folder count in the times.
    const QList<ClientBankDocument> docs = inMemory();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"export.txt"_s);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Result<ClientBankExportReport> r = ClientBankExchange::write(path, docs, params());
        const double s = BenchSupport::secondsSince(start);
        // A written file is not enough: the report must list each of the documents, or the time
        // would belong to less work.
        if (!r.ok() || r->written.size() != DocumentCount)
            std::abort();
        state.SetIterationTime(s);
        note("export writer", s);
    }
    // The hand-written text is the same file, byte for byte.
    const QString rawPath = dir.filePath(u"raw.txt"_s);
    // Made after the loop, outside the timing, and compared with the file the last run left at
    // path.
    rawExport(rawPath, docs, params());
    if (readAll(path) != readAll(rawPath)) {
        state.SkipWithError("the two exports differ");
        return;
    }
    // Size of the exchange file in millions of bytes, shown beside the benchmark's times.
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
}

void BM_ExportRaw(benchmark::State &state)
{
    const QList<ClientBankDocument> docs = inMemory();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"raw.txt"_s);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rawExport(path, docs, params());
        const double s = BenchSupport::secondsSince(start);
        state.SetIterationTime(s);
        note("export raw", s);
    }
}

// --- read --------------------------------------------------------------------

class Data
{
public:
    // Creates a data file with the whole test set in a folder of its own. Towns, banks, kinds and
    // counterparties carry the keys that the documents from vesk() refer to, so each lookup of the
    // readers finds its record.
    Data() : m_path(m_dir.filePath(u"vesk.dat"_s))
    {
        Table<Vesk> documents;
        Table<Clients> clients;
        Table<Chem> chem;
        Table<BIKCode> banks;
        Table<BIKTown> towns;
        if (!documents.open(m_path) || !clients.open(m_path) || !chem.open(m_path) || !banks.open(m_path)
            || !towns.open(m_path))
            std::abort();
        // Holds the 5758 inserts of the five tables together; committed one by one they would make
        // the set-up far slower.
        Transaction tx(*documents.database(), 10);
        for (int n = 1; n <= TownCount; ++n) {
            BIKTown t{n, townName(n)};
            if (!towns.insert(t))
                std::abort();
        }
        for (int b = 0; b < BankCount; ++b) {
            BIKCode c;
            c.NEWNUM = bik(b);
            c.NAMEP = u"ПАО БАНК "_s + QString::number(b);
            // Towns are numbered from 1, and 0 is what fetchTown takes for no town. Bank 57 gets
            // town 8, the same as in townOf.
            c.TOWN = b % TownCount + 1;
            if (!banks.insert(c))
                std::abort();
        }
        // The kinds 1 to 5 are the values vesk() puts into CHEM_VID.
        for (int k = 1; k <= 5; ++k) {
            Chem c;
            c.NUMBER = quint16(k);
            c.NAME = kindName(k);
            if (!chem.insert(c))
                std::abort();
        }
        for (int n = 1; n <= FirmCount; ++n) {
            Clients c = party(n);
            if (!clients.insert(c))
                std::abort();
        }
        // The numbers 4 to 100 stay unused, so a payer's number can never be a recipient's.
        for (int n = 101; n < 101 + RecipientCount; ++n) {
            Clients c = party(n);
            if (!clients.insert(c))
                std::abort();
        }
        for (int i = 0; i < DocumentCount; ++i) {
            Vesk v = vesk(i);
            if (!documents.insert(v))
                std::abort();
        }
        if (!tx.commit())
            std::abort();
    }
    const QString &path() const { return m_path; }

private:
    // Declared before m_path, which is built from it. The folder and the data file vanish with
    // this object, so a path taken from it is good only as long as the object lives.
    QTemporaryDir m_dir;
    QString m_path;
};

// The export window's way: the documents by date, each with its records
// fetched by key (each record once per export).
QList<ClientBankDocument> layerRead(const QString &path)
{
    Table<Vesk> vesk;
    // Payers are read through Clients2 and recipients through Clients, each with its own open
    // table; either record can be stored in a Clients.
    Table<Clients2> payers;
    Table<Clients> recipients;
    Table<Chem> chem;
    Table<BIKCode> banks;
    Table<BIKTown> towns;
    if (!vesk.open(path) || !payers.open(path) || !recipients.open(path) || !chem.open(path) || !banks.open(path)
        || !towns.open(path))
        std::abort();
    // Few firms, banks and kinds serve many documents: each is fetched once
    // per export.
    QHash<QString, QString> townByBik;
    // With this data 3 payers, 500 recipients, 5 kinds and 200 banks with their towns are fetched,
    // about 900 fetches in place of the 35000 that five thousand documents would need without the
    // maps.
    QHash<qint32, Clients> payerByNumber;
    QHash<qint32, Clients> recipientByNumber;
    QHash<quint16, QString> kindByNumber;
    // Goes from the counterparty's BIK to the bank and from the bank's TOWN number to the name:
    // "044521057" leads to town 8. A bank that is not found, a town number of 0 or a missing town
    // gives an empty name, not an error.
    const auto fetchTown = [&](const Clients &c) {
        BIKCode probe;
        probe.NEWNUM = c.BIK1.trimmed().left(9);
        const auto bank = banks.fetch(BIKCode::BY_BIK, probe);
        if (!bank || bank->rec.TOWN == 0)
            return QString();
        BIKTown t;
        t.NUMBER = bank->rec.TOWN;
        const auto found = towns.fetch(BIKTown::BYNUMBER, t);
        return found ? found->rec.NAME : QString();
    };
    const auto town = [&](const Clients &c) {
        // Looked up by the BIK as stored, while fetchTown trims it and cuts it to nine characters.
        // Two spellings of one BIK would cost a second fetch but give the same town.
        const auto it = townByBik.constFind(c.BIK1);
        if (it != townByBik.cend())
            return *it;
        return *townByBik.insert(c.BIK1, fetchTown(c));
    };
    QList<ClientBankDocument> docs;
    docs.reserve(DocumentCount);
    const auto r = vesk.forEach(KeyRead<Vesk>{.key = Vesk::BY_DATE}, [&](const TableRow<Vesk> &row) {
        ClientBankDocument d;
        d.document = row.rec;
        if (const auto it = payerByNumber.constFind(row.rec.PAY); it != payerByNumber.cend()) {
            d.payer = *it;
        } else {
            Clients2 p;
            p.NOMER = row.rec.PAY;
            if (const auto found = payers.fetch(Clients2::BY_NUMBER, p))
                d.payer = found->rec;
            // Stored even when the fetch found nothing: the empty record is remembered, and the
            // missing number is not searched for again with the next document.
            payerByNumber.insert(row.rec.PAY, d.payer);
        }
        if (const auto it = recipientByNumber.constFind(row.rec.POTREB); it != recipientByNumber.cend()) {
            d.recipient = *it;
        } else {
            Clients c;
            c.NOMER = row.rec.POTREB;
            if (const auto found = recipients.fetch(Clients::BY_NUMBER, c))
                d.recipient = found->rec;
            recipientByNumber.insert(row.rec.POTREB, d.recipient);
        }
        if (const auto it = kindByNumber.constFind(row.rec.CHEM_VID); it != kindByNumber.cend()) {
            d.paymentKind = *it;
        } else {
            Chem k;
            k.NUMBER = row.rec.CHEM_VID;
            if (const auto found = chem.fetch(Chem::BY_NUMBER, k))
                d.paymentKind = found->rec.NAME;
            kindByNumber.insert(row.rec.CHEM_VID, d.paymentKind);
        }
        // Comes after the payer and recipient are filled in, since the BIK is taken from them.
        d.payerBankTown = town(d.payer);
        d.recipientBankTown = town(d.recipient);
        docs.append(std::move(d));
        return true;
    });
    // A reading that broke off would return too few documents, so it ends the bench.
    if (!r)
        std::abort();
    return docs;
}

QString columnText(sqlite3_stmt *s, int i)
{
    // A join without a match leaves the column NULL, which SQLite hands over as a null pointer
    // with length 0; that becomes an empty string.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

// One query with every join.
QList<ClientBankDocument> rawRead(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    // The text keys are declared with the program's collation.
    sqlite3_create_collation_v2(db, "RUFOLD", SQLITE_UTF8, nullptr,
                                [](void *, int an, const void *a, int bn, const void *b) {
                                    return ruFoldCompare(static_cast<const char *>(a), an, static_cast<const char *>(b), bn);
                                },
                                nullptr);
    // Client2 is joined twice, as p for the payer and r for the recipient, and the banks and towns
    // likewise. LEFT JOIN keeps a document whose records are missing, as layerRead does. The loop
    // below reads by position: 0 to 10 are the document, 11 to 17 the payer, 18 to 24 the
    // recipient, 25 the kind, 26 and 27 the towns. A column added here shifts the numbers there.
    static const char sql[] =
        "SELECT v.NUMBER, v.DATEX, v.NOMER, v.S1, v.QU1, v.ERASE_2, v.ERASE_3, v.STATUS, v.REMARK_1, v.PAY, v.POTREB,"
        " p.INN, p.KPP, p.PAY_1, p.BANK1, p.BIK1, p.COUNT1, p.COUNT2,"
        " r.INN, r.KPP, r.PAY_1, r.BANK1, r.BIK1, r.COUNT1, r.COUNT2,"
        " c.NAME, pt.NAME, rt.NAME"
        " FROM Vesk1 v"
        " LEFT JOIN Client2 p ON p.NOMER = v.PAY"
        " LEFT JOIN Client2 r ON r.NOMER = v.POTREB"
        " LEFT JOIN Chem1 c ON c.NUMBER = v.CHEM_VID"
        " LEFT JOIN BIKCode4 pb ON pb.NEWNUM = substr(ltrim(p.BIK1), 1, 9)"
        " LEFT JOIN BIKTown2 pt ON pt.NUMBER = pb.TOWN"
        " LEFT JOIN BIKCode4 rb ON rb.NEWNUM = substr(ltrim(r.BIK1), 1, 9)"
        " LEFT JOIN BIKTown2 rt ON rt.NUMBER = rb.TOWN"
        " ORDER BY v.DATEX, v.NOMER";
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::abort();
    }
    QList<ClientBankDocument> docs;
    docs.reserve(DocumentCount);
    while (sqlite3_step(s) == SQLITE_ROW) {
        ClientBankDocument d;
        Vesk &v = d.document;
        v.NUMBER = sqlite3_column_int(s, 0);
        v.DATEX = sqlite3_column_int(s, 1);
        v.NOMER = sqlite3_column_int(s, 2);
        // Read as 64 bits, since an amount may exceed an int.
        v.S1 = sqlite3_column_int64(s, 3);
        v.QU1 = quint8(sqlite3_column_int(s, 4));
        v.ERASE_2 = columnText(s, 5);
        v.ERASE_3 = quint16(sqlite3_column_int(s, 6));
        v.STATUS = quint8(sqlite3_column_int(s, 7));
        v.REMARK_1 = columnText(s, 8);
        v.PAY = sqlite3_column_int(s, 9);
        v.POTREB = sqlite3_column_int(s, 10);
        for (int side = 0; side < 2; ++side) {
            Clients &c = side == 0 ? d.payer : d.recipient;
            // The seven columns of a side have the same order, so one loop body serves both: the
            // payer's start at 11, the recipient's at 18.
            const int at = 11 + side * 7;
            c.NOMER = side == 0 ? v.PAY : v.POTREB;
            c.INN = columnText(s, at);
            c.KPP = columnText(s, at + 1);
            c.PAY_1 = columnText(s, at + 2);
            c.BANK1 = columnText(s, at + 3);
            c.BIK1 = columnText(s, at + 4);
            c.COUNT1 = columnText(s, at + 5);
            c.COUNT2 = columnText(s, at + 6);
        }
        d.paymentKind = columnText(s, 25);
        d.payerBankTown = columnText(s, 26);
        d.recipientBankTown = columnText(s, 27);
        docs.append(std::move(d));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return docs;
}

// Every document read, with its recipient bank's town.
bool readWhole(const QList<ClientBankDocument> &docs)
{
    // The count is compared first, which also keeps the index 7 inside the list. Document 7 is a
    // sample: its recipient 108 has bank 108, so the town must be number 9.
    return docs.size() == DocumentCount && docs[7].recipientBankTown == townOf(party(docs[7].document.POTREB));
}

void BM_ReadLayer(benchmark::State &state)
{
    // Filled before the loop and outside the times. The opening of the tables is inside layerRead
    // and does count, as the opening of the connection does in rawRead.
    Data data;
    timeRuns(state, "read layer", [&] { return readWhole(layerRead(data.path())); });
}

void BM_ReadRaw(benchmark::State &state)
{
    Data data;
    timeRuns(state, "read raw", [&] { return readWhole(rawRead(data.path())); });
}

// --- whole export against a script -----------------------------------------------

void BM_ExportProgram(benchmark::State &state)
{
    Data data;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"export.txt"_s);
    // layerRead runs inside the timed function, so the time covers the reading as well as the
    // writing. Each run writes to the same path.
    timeRuns(state, "export program", [&] {
        const Result<ClientBankExportReport> r = ClientBankExchange::write(path, layerRead(data.path()), params());
        return r.ok() && r->written.size() == DocumentCount;
    });
}

void BM_ExportPython(benchmark::State &state)
{
    Data data;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"peer.txt"_s);
    const ClientBankExportParams p = params();
    // The build supplies MERVO_BENCH_DIR as a string literal, which the compiler joins with the
    // script's name. The dates and the time are passed as finished text, in the form the exchange
    // file shows them.
    const QStringList args = {QStringLiteral(MERVO_BENCH_DIR "/cbexport_peer.py"), data.path(), path,
                              date(p.workDate), u"09:00:00"_s, date(p.periodStart), date(p.periodEnd)};
    for (auto _ : state) {
        // Started before the process, so the time includes the start of the interpreter and its
        // imports.
        const auto start = std::chrono::steady_clock::now();
        QProcess python;
        // Sends the script's output and error messages to the bench's own, so a failing script can
        // be read.
        python.setProcessChannelMode(QProcess::ForwardedChannels);
        python.start(u"/usr/bin/python3"_s, args);
        // Fails a script that could not be started, took over 60 seconds, crashed or returned a
        // nonzero code. Its time is not noted, so no ratio rests on a failed run.
        if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
            state.SkipWithError("the script failed");
            return;
        }
        const double s = BenchSupport::secondsSince(start);
        state.SetIterationTime(s);
        note("export python", s);
    }
    // The script's file is the program's, byte for byte.
    const QString ours = dir.filePath(u"export.txt"_s);
    // Written after the loop, outside the times, from the same data file, and compared with what
    // the last run of the script left.
    if (!ClientBankExchange::write(ours, layerRead(data.path()), params()).ok() || readAll(ours) != readAll(path))
        state.SkipWithError("the script's file differs from the program's");
}

// Five fixed iterations each. With UseManualTime the reported times are the ones the loops set,
// without the set-up before them and the comparisons after them.
BENCHMARK(BM_ExportRaw)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWriter)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRaw)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayer)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportProgram)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPython)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // A mistyped switch ends the bench with code 1 instead of being passed over.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_best.print(("best of the runs, " + std::to_string(DocumentCount) + " documents").c_str());
    // The program's way stands first and is divided by the other one: 30 ms against 20 ms prints
    // 1.50, and a value below 1 means the program was faster. The names must match those given to
    // note and timeRuns, or the line is left out.
    g_best.printRatio("export", "export writer", "export raw");
    g_best.printRatio("read", "read layer", "read raw");
    g_best.printRatio("python", "export program", "export python");
    return 0;
}
