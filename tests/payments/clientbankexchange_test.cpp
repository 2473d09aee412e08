/*
 * Drives the client-bank export end to end and compares the outcome with files laid down by hand.
 * Small builders make clients, payment documents and lists of them; a list goes through
 * ClientBankExchange::write to a file, or through ClientBankText::build where the text alone is
 * enough. The bytes are then given to ExchangeFileReader, so writer and reader are checked against
 * each other. Two scoped guards make the folder or the disk refuse writes, and they live in a
 * narrower scope than the temporary folder they act on. The last test works in the home folder
 * instead.
 */
#include "payments/clientbankexchange.h"

#include <csignal>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "payments/clientbanksettings.h"
#include "payments/purposeblock.h"
#include "platform/cp1251.h"
#include "support/exchangefilereader.h"
#include "support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes the day first and turns the order round for QDate, so day(5, 3, 2026) is 5 March 2026.
DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

// Counts hundredths of a second since midnight: clock(9, 5, 30) is ((9 * 60 + 5) * 60 + 30) * 100
// = 3273000.
TimeOfDay clock(int h, int m, int s)
{
    return ((h * 60 + m) * 60 + s) * 100;
}

// Date and time are fixed, not taken from the system clock, because the expected files are
// compared byte for byte. The period of 4 to 5 March covers the dates of all documents built
// below; a document with another date would fall outside it.
ClientBankExportParams params()
{
    ClientBankExportParams p;
    p.workDate = day(4, 3, 2026);
    p.time = clock(9, 5, 30);
    p.periodStart = day(4, 3, 2026);
    p.periodEnd = day(5, 3, 2026);
    p.taxes[0] = {u"НДС"_s, 22, 1};
    return p;
}

// Own firms and counterparties, some fields with the blanks the records keep.
Clients firmA()
{
    Clients c;
    c.NOMER = 1;
    c.INN = u"7707083893"_s;
    // The trailing blank is deliberate test data, as are the blanks around the supplier's name and
    // before its BIK: they reach the writer untrimmed.
    c.KPP = u"773601001 "_s;
    c.PAY_1 = u"ООО \"Ромашка\""_s;
    c.BANK1 = u"ПАО СБЕРБАНК"_s;
    c.BIK1 = u"044525225"_s;
    c.COUNT1 = u"40702810938000012345"_s;
    c.COUNT2 = u"30101810400000000225"_s;
    c.HOME = 1;
    return c;
}

// An own firm without a KPP. The two-firms case expects no warning for it, so a missing KPP is
// accepted on an ordinary payment.
Clients firmB()
{
    Clients c;
    c.NOMER = 2;
    c.INN = u"760307073214"_s;
    c.PAY_1 = u"ИП Петров Иван Сергеевич"_s;
    c.BANK1 = u"АО \"БАНК ЯРОСЛАВИЯ\""_s;
    c.BIK1 = u"047888760"_s;
    c.COUNT1 = u"40802810500000000077"_s;
    c.COUNT2 = u"30101810000000000760"_s;
    c.HOME = 1;
    return c;
}

Clients supplier()
{
    Clients c;
    c.NOMER = 10;
    c.INN = u"7728168971"_s;
    c.KPP = u"772801001"_s;
    c.PAY_1 = u"  АО \"Лютик\"   "_s;
    c.BANK1 = u"АО \"АЛЬФА-БАНК\""_s;
    c.BIK1 = u" 044525593"_s;
    c.COUNT1 = u"40702810101300000001"_s;
    c.COUNT2 = u"30101810200000000593"_s;
    return c;
}

Clients treasury()
{
    Clients c;
    c.NOMER = 20;
    c.INN = u"7727406020"_s;
    c.KPP = u"770801001"_s;
    c.PAY_1 = u"Казначейство России (ФНС России)"_s;
    c.BANK1 = u"ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области, г. Тула"_s;
    c.BIK1 = u"017003983"_s;
    c.COUNT1 = u"03100643000000018500"_s;
    c.COUNT2 = u"40102810445370000059"_s;
    return c;
}

// The town is kept on the document, not on the client, so it is chosen here by NOMER: 2 gives
// ЯРОСЛАВЛЬ, 20 gives ТУЛА and the rest МОСКВА. A new client from another town needs its own
// branch, or it silently gets МОСКВА.
QString townOf(const Clients &c)
{
    if (c.NOMER == 2)
        return u"ЯРОСЛАВЛЬ"_s;
    if (c.NOMER == 20)
        return u"ТУЛА"_s;
    return u"МОСКВА"_s;
}

// Two numbers go in and are easy to swap: number becomes NUMBER, which the report lists as
// written, while nomer becomes NOMER, which the user reads in messages. For omega() these are 31
// and 1241. Payer and recipient are stored twice, as NOMER references and as whole records, and
// the two must agree.
ClientBankDocument document(qint32 number, qint32 nomer, DayNumber date, qint64 amount, const Clients &payer,
                            const Clients &recipient, const QString &purpose)
{
    ClientBankDocument d;
    d.document.NUMBER = number;
    d.document.NOMER = nomer;
    d.document.DATEX = date;
    d.document.S1 = amount;
    d.document.PAY = payer.NOMER;
    d.document.POTREB = recipient.NOMER;
    d.document.QU1 = 5;
    d.document.ERASE_2 = u"0"_s;
    // The purpose text goes through PurposeBlock, since REMARK_1 holds the joined block and not
    // the bare text.
    PurposeBlock block;
    block.REMARK = purpose;
    d.document.REMARK_1 = block.join();
    d.payer = payer;
    d.recipient = recipient;
    d.paymentKind = u"электронно"_s;
    d.payerBankTown = townOf(payer);
    d.recipientBankTown = townOf(recipient);
    return d;
}

ClientBankDocument ordinary()
{
    return document(17, 1234, day(5, 3, 2026), 150000, firmA(), supplier(),
                    u"Оплата по счету № 15 от 02.03.2026 за канцелярские товары\r\n"
                    u"в т.ч. НДС 22% - $Сумма_1_12345$ руб."_s);
}

ClientBankDocument budgetPayment()
{
    ClientBankDocument d = document(18, 1235, day(5, 3, 2026), 12345678, firmA(), treasury(),
                                    u"Единый налоговый платеж"_s);
    // The block is split, filled with the budget fields and joined again, so the purpose set by
    // document() stays in it. P110 is left unset, which is the empty type the budget case speaks
    // of.
    PurposeBlock block = PurposeBlock::split(d.document.REMARK_1);
    block.P104 = u"18201061201010000510"_s;
    block.P105 = u"45382000"_s;
    block.P106 = u"0"_s;
    block.P107 = u"МС.02.2026"_s;
    block.P108 = u"0"_s;
    block.P109 = u"0"_s;
    d.document.REMARK_1 = block.join(d.document.REMARK_1);
    d.document.STATUS = 1;
    d.document.ERASE_3 = 1; // no payment kind in print and export
    return d;
}

QList<ClientBankDocument> ordinaryCase()
{
    return {ordinary()};
}

QList<ClientBankDocument> budgetCase()
{
    return {budgetPayment()};
}

// Firm A pays first and third, with firm B between them. A check for repeated payer accounts that
// looked at neighbours alone would list firm A twice in the header.
QList<ClientBankDocument> twoFirmsCase()
{
    ClientBankDocument a1 = document(21, 7, day(4, 3, 2026), 100, firmA(), supplier(), u"Оплата по счету 7"_s);
    a1.document.ERASE_2 = u"1030000000000000000000123"_s;
    ClientBankDocument b = document(22, 8, day(4, 3, 2026), 25000050, firmB(), supplier(), u"Оплата по счету 8"_s);
    b.document.QU1 = 3;
    ClientBankDocument a2 = document(23, 9, day(4, 3, 2026), 1, firmA(), supplier(), u"Оплата по счету 9"_s);
    return {a1, b, a2};
}

// Mixes the pair "\r\n", a lone "\r", a lone "\n" and a tab, at the end of a value as well as
// inside it, since a writer that handled just the pair would let the others through.
QList<ClientBankDocument> lineBreakCase()
{
    Clients r = supplier();
    r.PAY_1 = u"АО \"Лютик\"\r\nфилиал № 2"_s;
    r.BANK1 = u"АО\n\"АЛЬФА-БАНК\""_s;
    r.INN = u"7728168971\r\n"_s;
    ClientBankDocument d = document(24, 1236, day(5, 3, 2026), 1000, firmA(), r,
                                    u"Оплата\r\nпо\rсчету\nN 5\tот 01.03.2026"_s);
    d.paymentKind = u"элект\tронно"_s;
    d.recipientBankTown = u"МОСКВА\r"_s;
    return {d};
}

// "Ω" has no place in CP1251, so this document is refused whole. It stands in the recipient's
// name, which goes out under two keys, so one document yields two issues.
ClientBankDocument omega()
{
    Clients r = supplier();
    r.PAY_1 = u"ООО \"Ωмега\""_s;
    return document(31, 1241, day(5, 3, 2026), 5000, firmA(), r, u"Оплата по счету № 4"_s);
}

QList<ClientBankDocument> notCp1251Case()
{
    return {document(30, 1240, day(5, 3, 2026), 10000, firmA(), supplier(), u"Оплата 100 € по счету № 3"_s),
            omega()};
}

QList<ClientBankDocument> emptyCase()
{
    return {};
}

QList<ClientBankDocument> allRefusedCase()
{
    return {omega()};
}

// Each item is 5 letters, 3 digits, a comma and a blank, 10 characters; 30 items make 300, and
// trimming the last blank leaves 299. The numbered items show at which character a text was cut.
QString longPurpose()
{
    QString text;
    for (int i = 1; i <= 30; ++i)
        text += u"Пункт"_s + QString::number(i).rightJustified(3, u'0') + u", "_s;
    return text.trimmed();
}

QList<ClientBankDocument> longPurposeCase()
{
    return {document(25, 1237, day(5, 3, 2026), 2000, firmA(), supplier(), longPurpose())};
}

using KindKey = std::pair<ClientBankIssue::Kind, QString>;
using CodeKey = std::pair<ExchangeProblem::Code, QString>;

// Reduces issues to kind and key so that tables stay short. Order and repeats are kept, so a
// comparison also fails when the same issues come in another sequence.
QList<KindKey> kindKeys(const QList<ClientBankIssue> &issues)
{
    QList<KindKey> out;
    for (const ClientBankIssue &i : issues)
        out.append({i.kind, i.key});
    return out;
}

QList<CodeKey> codeKeys(const ExchangeFile &f)
{
    QList<CodeKey> out;
    for (const ExchangeProblem &p : f.problems)
        out.append({p.code, p.key});
    return out;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers that expect
// content have to check for emptiness themselves.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Splits at the full "\r\n" pair; a stray "\r" or "\n" stays inside its line and shows up in the
// comparison. Bytes that do not decode give a single marker line, which differs from a real file's
// lines.
QStringList linesOf(const QByteArray &bytes)
{
    const Result<QString> text = Cp1251::decode(bytes);
    return text ? text.value().split(u"\r\n"_s) : QStringList{u"<not CP1251>"_s};
}

// One row of the table. The documents come from a function pointer, so they are built when the
// test runs and not while the table is being set up.
struct FileCase
{
    // Becomes the last part of the test name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    const char *name;
    const char *expected; // folder of tests/data/clientbank
    QList<ClientBankDocument> (*documents)();
    // Holds NUMBER values, in the order of the documents.
    QList<qint32> written;
    QList<KindKey> refused;
    QList<KindKey> warnings;
    QList<CodeKey> reader; // what the strict reader says of the file
};

// GoogleTest finds this by argument type and prints the name in place of a raw byte dump of the
// row.
void PrintTo(const FileCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClientBankFile : public ::testing::TestWithParam<FileCase>
{
};

// Each file is compared whole with the file laid down by hand, and read back
// by the strict reader as a bank would.
TEST_P(ClientBankFile, WritesTheExpectedFile)
{
    const FileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"выгрузка.txt"_s);

    const Result<ClientBankExportReport> r = ClientBankExchange::write(path, c.documents(), params());
    // An assertion and not an expectation, because the lines below reach into the report through
    // r->.
    ASSERT_TRUE(r.ok()) << r.error().text.toStdString();
    EXPECT_EQ(r->path, path);
    EXPECT_EQ(r->written, c.written);
    EXPECT_EQ(kindKeys(r->refused), c.refused);
    EXPECT_EQ(kindKeys(r->warnings), c.warnings);
    EXPECT_EQ(r->message(), u"Записано документов для загрузки в клиент-банк: "_s + QString::number(c.written.size()));

    const QByteArray actual = readAll(path);
    const QByteArray expected = readAll(testDataDir() + u"/clientbank/"_s + QString::fromUtf8(c.expected)
                                        + u"/expected.txt"_s);
    // Tells a missing fixture from one that is meant to be empty. Both cases that write no
    // document share the folder "empty"; QByteArrayView compares the text, where a plain
    // comparison would compare pointers.
    ASSERT_FALSE(expected.isEmpty() && QByteArrayView(c.expected) != "empty") << "missing fixture";
    // The lines are compared first for a readable difference. The comparison of bytes after it
    // decides, since two files that both fail to decode would have equal marker lines.
    EXPECT_EQ(linesOf(actual), linesOf(expected));
    EXPECT_EQ(actual, expected);

    const ExchangeFile f = ExchangeFileReader::read(actual);
    EXPECT_EQ(codeKeys(f), c.reader) << f.report().toStdString();
    if (!c.written.isEmpty()) {
        EXPECT_EQ(f.documents.size(), c.written.size());
    }
}

// The braces after the builder follow the fields of FileCase: written, refused, warnings, reader.
// Warnings and reader need not match one to one. In the long purpose case the cut to 232 is known
// to the writer alone, while the reader sees 232 characters against a limit of 210 and reports
// just the length.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientBankFile,
    ::testing::Values(
        FileCase{"ordinary", "ordinary", ordinaryCase, {17}, {}, {}, {}},
        // Eight budget keys, the type empty; "ВидПлатежа=" empty as the document asks.
        FileCase{"budget", "budget", budgetCase, {18}, {}, {}, {}},
        // Three documents of two own firms: each payer account once in the header;
        // a UIN of 25 digits written whole.
        FileCase{"twofirms", "twofirms", twoFirmsCase, {21, 22, 23}, {}, {}, {}},
        // Breaks and tabs in names, bank, INN, town, kind and purpose add no line.
        FileCase{"linebreak", "linebreak", lineBreakCase, {24}, {}, {}, {}},
        // The document with "Ω" is left out, never written with "?"; "€" and "№" fit.
        FileCase{"notcp1251", "notcp1251", notCp1251Case, {30},
                 {{ClientBankIssue::NotCp1251, u"Получатель"_s}, {ClientBankIssue::NotCp1251, u"Получатель1"_s}},
                 {}, {}},
        // No document: an empty file, neither header nor footer.
        FileCase{"empty", "empty", emptyCase, {}, {}, {}, {{ExchangeProblem::Empty, QString()}}},
        FileCase{"allrefused", "empty", allRefusedCase, {},
                 {{ClientBankIssue::NotCp1251, u"Получатель"_s}, {ClientBankIssue::NotCp1251, u"Получатель1"_s}},
                 {}, {{ExchangeProblem::Empty, QString()}}},
        // 299 characters: the line keeps 232, the slices 250, and the bank takes 210.
        FileCase{"longpurpose", "longpurpose", longPurposeCase, {25}, {},
                 {{ClientBankIssue::CutByFormat, u"НазначениеПлатежа"_s},
                  {ClientBankIssue::TooLong, u"НазначениеПлатежа"_s}},
                 {{ExchangeProblem::TooLong, u"НазначениеПлатежа"_s}}}),
    [](const ::testing::TestParamInfo<FileCase> &info) { return std::string(info.param.name); });

TEST(ClientBankIssue, MessageNamesTheDocumentAndTheCharacter)
{
    const ClientBankText t = ClientBankText::build({omega()}, params());
    // One document, two issues: Получатель and Получатель1. The size is asserted before the list
    // is indexed.
    ASSERT_EQ(t.refused().size(), 2);
    // The issue carries NUMBER, 31, for the program; its message shows NOMER, 1241, for the user.
    EXPECT_EQ(t.refused()[0].number, 31);
    EXPECT_EQ(t.refused()[0].detail, u"Ω"_s);
    EXPECT_EQ(t.refused()[0].message(),
              u"Платёжка № 1241 от 05.03.2026 не выгружена: символ «Ω» в поле «Получатель» нельзя записать в "
              u"кодировке Windows-1251."_s);
}

// Documents a bank's importer would refuse are written and named, and the
// strict reader refuses the same keys of the file.
TEST(ClientBankText, NamesWhatABankWouldRefuse)
{
    // Holds what the writer warns of next to what the reader then finds in the same text. The
    // document is held by value, so a block may change its copy and append it again.
    struct Case
    {
        const char *name;
        ClientBankDocument doc;
        QList<KindKey> warnings;
        QList<CodeKey> reader;
    };
    QList<Case> cases;
    {
        ClientBankDocument d = ordinary();
        d.document.QU1 = 0;
        cases.append({"priority 0", d, {{ClientBankIssue::BadPriority, u"Очередность"_s}},
                      {{ExchangeProblem::BadPriority, u"Очередность"_s}}});
        // The values 0 and 6 stand just outside the accepted priorities; the file cases above pass
        // with 3 and 5.
        d.document.QU1 = 6;
        cases.append({"priority 6", d, {{ClientBankIssue::BadPriority, u"Очередность"_s}},
                      {{ExchangeProblem::BadPriority, u"Очередность"_s}}});
    }
    {
        ClientBankDocument d = ordinary();
        d.payerBankTown.clear(); // the BIK directory lacks the bank
        cases.append({"bank town missing", d, {{ClientBankIssue::EmptyRequired, u"ПлательщикБанк2"_s}},
                      {{ExchangeProblem::EmptyRequired, u"ПлательщикБанк2"_s}}});
    }
    {
        ClientBankDocument d = budgetPayment();
        // A status of 0 goes out as an empty value. The documents without budget fields do not set
        // STATUS and raise no warning, so it is required for budget payments.
        d.document.STATUS = 0;
        cases.append({"budget without status", d, {{ClientBankIssue::EmptyRequired, u"СтатусСоставителя"_s}},
                      {{ExchangeProblem::EmptyRequired, u"СтатусСоставителя"_s}}});
    }
    {
        ClientBankDocument d = budgetPayment();
        d.payer.KPP.clear();
        cases.append({"budget without payer KPP", d, {{ClientBankIssue::EmptyRequired, u"ПлательщикКПП"_s}},
                      {{ExchangeProblem::EmptyRequired, u"ПлательщикКПП"_s}}});
    }
    {
        ClientBankDocument d = ordinary();
        // Blanks alone count as an empty INN.
        d.payer.INN = u"   "_s;
        cases.append({"payer without INN", d, {{ClientBankIssue::EmptyRequired, u"ПлательщикИНН"_s}},
                      {{ExchangeProblem::EmptyRequired, u"ПлательщикИНН"_s}}});
    }
    {
        ClientBankDocument d = ordinary();
        // The one row where the two sides use different names: the writer reports NegativeAmount,
        // and the reader, which sees just the text, BadAmount.
        d.document.S1 = -150000;
        cases.append({"negative amount", d, {{ClientBankIssue::NegativeAmount, u"Сумма"_s}},
                      {{ExchangeProblem::BadAmount, u"Сумма"_s}}});
    }
    {
        ClientBankDocument d = ordinary();
        // One character over the limit of 160. The name is written under two keys, so both sides
        // report it twice.
        d.recipient.PAY_1 = QString(161, u'Л');
        cases.append({"name over 160", d,
                      {{ClientBankIssue::TooLong, u"Получатель"_s}, {ClientBankIssue::TooLong, u"Получатель1"_s}},
                      {{ExchangeProblem::TooLong, u"Получатель"_s}, {ExchangeProblem::TooLong, u"Получатель1"_s}}});
    }
    {
        ClientBankDocument d = ordinary();
        PurposeBlock block;
        // Tests both sides of the limit: 211 characters bring a warning, 210 bring none. The block
        // is joined again after each change, because REMARK_1 holds a finished text.
        block.REMARK = QString(211, u'я');
        d.document.REMARK_1 = block.join();
        cases.append({"purpose of 211", d, {{ClientBankIssue::TooLong, u"НазначениеПлатежа"_s}},
                      {{ExchangeProblem::TooLong, u"НазначениеПлатежа"_s}}});
        block.REMARK = QString(210, u'я');
        d.document.REMARK_1 = block.join();
        cases.append({"purpose of 210", d, {}, {}});
    }

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ClientBankText t = ClientBankText::build({c.doc}, params());
        // A warning does not hold a document back, unlike a refusal: its number must still be
        // among the written ones.
        EXPECT_EQ(t.written(), QList<qint32>{c.doc.document.NUMBER});
        EXPECT_EQ(kindKeys(t.warnings()), c.warnings);
        const Result<QByteArray> bytes = Cp1251::encode(t.text());
        // A failure here ends the whole test, so the cases after it are not run; the trace names
        // the one that stopped it.
        ASSERT_TRUE(bytes.ok());
        const ExchangeFile f = ExchangeFileReader::read(bytes.value());
        EXPECT_EQ(codeKeys(f), c.reader) << f.report().toStdString();
    }
}

// With no INN to put before it, the value starts straight with the payer's name, and no blank or
// leftover prefix may stand there.
TEST(ClientBankText, PayerWithoutInnIsNamedByNameAlone)
{
    ClientBankDocument d = ordinary();
    d.payer.INN.clear();
    const ClientBankText t = ClientBankText::build({d}, params());
    EXPECT_TRUE(t.lines().contains(u"Плательщик=ООО \"Ромашка\""_s)) << t.text().toStdString();
}

// The folder of the export file, made read-only. A read-only mode does not
// stop root, so there the folder is also made immutable.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path) : m_path(QFile::encodeName(path))
    {
        ::chmod(m_path.constData(), 0555);
        if (::geteuid() == 0)
            setImmutable(true);
    }
    // The flag has to be cleared first, because the mode of an immutable folder cannot be changed.
    // Without both steps the temporary folder could not be emptied and removed afterwards.
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            setImmutable(false);
        ::chmod(m_path.constData(), 0755);
    }
    // Tries to create a real file instead of trusting the calls above, whose results are not kept:
    // a file system may lack the flag, or the process may lack the right to set it. A probe that
    // does get created is removed at once.
    bool refusesWrites() const
    {
        QFile probe(QFile::decodeName(m_path) + u"/probe"_s);
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    // Reads the present flags and changes one bit, so the folder's other flags survive.
    // m_immutable follows the flag only after a successful change, so the destructor undoes just
    // what was really set.
    void setImmutable(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0)
                m_immutable = on;
        }
        ::close(fd);
    }

    QByteArray m_path;
    bool m_immutable = false;
};

// A process file-size limit makes writes fail part-way, as a full disk does.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the code under test can report, so it is set before the limit is lowered and put back
        // after the limit is raised.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Lowers the soft limit alone. The hard limit stays, so the destructor can raise the soft
        // one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Runs one scenario with two causes: the folder refuses a new file, or the data stops fitting
// midway. Either way the caller gets the same error and the old export stays byte for byte.
TEST(ClientBankExchange, AFailedWriteKeepsTheOldFile)
{
    for (const char *cause : {"read-only folder", "disk full"}) {
        SCOPED_TRACE(cause);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(u"export.txt"_s);
        const QByteArray old = "1CClientBankExchange\r\nold\r\n";
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(old), old.size());
        }

        // Declared outside the guards and filled inside them, so the checks below run when the
        // folder and the size limit are back to normal. It starts as an error because Result needs
        // some value until then.
        Result<ClientBankExportReport> r = Error();
        if (QByteArrayView(cause) == "read-only folder") {
            ReadOnlyFolder guard(dir.path());
            ASSERT_TRUE(guard.refusesWrites()) << "the folder could not be made read-only";
            r = ClientBankExchange::write(path, twoFirmsCase(), params());
        } else {
            // 512 bytes are less than the export of three documents needs. The limit holds for the
            // whole process, test output to a file included, so it covers the write call and
            // nothing else.
            FileSizeLimit limit(512);
            r = ClientBankExchange::write(path, twoFirmsCase(), params());
        }

        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, ClientBankExchange::CannotCreate);
        EXPECT_EQ(r.error().text, u"Не удалось создать TXT файл для экспорта !"_s);
        EXPECT_EQ(r.error().argValue(u"File"_s), path);
        EXPECT_EQ(readAll(path), old);
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"export.txt"_s});
    }
}

TEST(ClientBankExchange, ReplacesTheOldFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"export.txt"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Filler that cannot be mistaken for export text: if the new file were written over the
        // old one without shortening it, a tail of "x" would break the comparison.
        f.write(QByteArray(20000, 'x'));
    }
    const Result<ClientBankExportReport> r = ClientBankExchange::write(path, ordinaryCase(), params());
    ASSERT_TRUE(r.ok());
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes, readAll(testDataDir() + u"/clientbank/ordinary/expected.txt"_s));
    EXPECT_TRUE(ExchangeFileReader::read(bytes).ok());
}

// An empty path reports the same code as a folder that cannot be written, so callers have one
// failure to handle.
TEST(ClientBankExchange, AnEmptyNameIsRefused)
{
    const Result<ClientBankExportReport> r = ClientBankExchange::write(QString(), ordinaryCase(), params());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ClientBankExchange::CannotCreate);
}

} // namespace

namespace {

// A fresh account has no documents folder yet: the default exchange file
// makes it; a folder the user typed that does not exist is not made.
TEST(ClientBankExchange, TheDefaultFolderIsMadeWhenMissing)
{
    const QString folder = ClientBankSettings::defaultFolder();
    // Asserted before the removal below, which deletes the folder with all it holds. The test
    // therefore needs a home folder whose documents may be lost.
    ASSERT_TRUE(folder.startsWith(QDir::homePath())) << folder.toStdString();
    QDir(folder).removeRecursively();
    ASSERT_FALSE(QFileInfo::exists(folder));

    const Result<ClientBankExportReport> r =
        ClientBankExchange::write(ClientBankSettings::defaultFileExport(), ordinaryCase(), params());
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(readAll(ClientBankSettings::defaultFileExport()),
              readAll(testDataDir() + u"/clientbank/ordinary/expected.txt"_s));

    // The same write call treats this path differently: its parent is not the default folder, so
    // the export fails and the parent must still be absent afterwards.
    const QString typed = QDir::homePath() + u"/Нет такой папки/export.txt"_s;
    const Result<ClientBankExportReport> refused = ClientBankExchange::write(typed, ordinaryCase(), params());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ClientBankExchange::CannotCreate);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(typed).absolutePath()));
    // Leaves the folder in place for whatever runs next, even if the export above failed to make
    // it.
    QDir().mkpath(folder);
}

} // namespace
