/*
 * Checks the strict reader of bank exchange files against one good file and many variants of it.
 * The good file is decoded into lines, a case edits the lines or the encoded bytes, and the
 * reader's problems are compared with the expected list. Lines and bytes convert back and forth
 * through one pair of helpers, so an unedited file keeps its CP1251 encoding and CR LF line ends.
 */
#include "support/exchangefilereader.h"

#include <functional>
#include <utility>

#include <QFile>

#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

// The strict reader that checks the exchange files is itself checked here: a
// file a bank takes, then that file broken one rule at a time.
namespace {

// Returns an empty list when the file cannot be opened; the first test asserts against that.
QStringList goodLines()
{
    QFile f(testDataDir() + u"/clientbank/ordinary/expected.txt"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = Cp1251::decode(f.readAll()).value().split(u"\r\n"_s);
    // The text ends with CR LF, so split leaves an empty piece after it. Without this step bytesOf
    // would write an extra blank line after the footer.
    lines.removeLast();
    return lines;
}

// The inverse of goodLines: CR LF follows each line, the last one included. An empty list gives
// empty bytes.
QByteArray bytesOf(const QStringList &lines)
{
    QString text;
    for (const QString &l : lines)
        text += l + u"\r\n"_s;
    return Cp1251::encode(text).value();
}

// Swaps whole lines, so the new text must carry its own key. The equals sign in the comparison
// keeps "Дата" from matching "ДатаКонца". A key that is not there changes nothing and is not
// added.
void replace(QStringList &lines, const QString &key, const QString &line)
{
    for (QString &l : lines)
        if (l.startsWith(key + u'='))
            l = line;
}

using CodeKey = std::pair<ExchangeProblem::Code, QString>;

// Keeps the order of the problems and drops their other details, so a case states just the code
// and the key. Problems that concern no key have an empty one.
QList<CodeKey> codeKeys(const ExchangeFile &f)
{
    QList<CodeKey> out;
    for (const ExchangeProblem &p : f.problems)
        out.append({p.code, p.key});
    return out;
}

TEST(ExchangeFileReader, ReadsAGoodFile)
{
    const QStringList lines = goodLines();
    ASSERT_FALSE(lines.isEmpty());
    // The report is printed only if the check fails, and then names the problems found in a file
    // that should have none.
    const ExchangeFile f = ExchangeFileReader::read(bytesOf(lines));
    EXPECT_TRUE(f.ok()) << f.report().toStdString();
    EXPECT_EQ(f.headerValues(u"РасчСчет"_s), QStringList{u"40702810938000012345"_s});
    // A fatal check, because the lines after it index the first document.
    ASSERT_EQ(f.documents.size(), 1);
    EXPECT_EQ(f.documents[0].kind, u"Платежное поручение"_s);
    EXPECT_EQ(f.documents[0].value(u"Сумма"_s), u"1500.00"_s);
    EXPECT_EQ(f.documents[0].keys().size(), 33);
}

// The comparison is exact: a broken rule must give its own problem and no others that follow from
// it. Files with LF alone, for instance, give one LineEnd problem, not one per line. The cases
// with an empty list are variants the reader must accept.
TEST(ExchangeFileReader, RefusesEachRule)
{
    struct Case
    {
        const char *name;
        // A function rather than ready bytes, so the file is read and edited when the case runs.
        std::function<QByteArray()> bytes;
        QList<CodeKey> problems;
    };
    // Turns an edit of the lines into a function that gives bytes. The edit is captured by value
    // because the returned lambda outlives this call, and the good lines are read anew on each
    // run, so edits do not pile up.
    const auto edited = [](std::function<void(QStringList &)> edit) {
        return [edit] {
            QStringList lines = goodLines();
            edit(lines);
            return bytesOf(lines);
        };
    };
    // Cases about raw bytes change them after encoding, since the edits cannot be expressed as
    // lines: 0x98 is the byte with no character in CP1251. Edits by position depend on the good
    // file's layout, where index 3 lies in the header and index 20 inside the document section. An
    // edit with removeAll needs the full text of the line. Some pairs mark a limit: a purpose of
    // 210 characters passes and 211 does not, 1500 passes as an amount but 1500.000 does not. A
    // lone budget key calls for six others, and they are reported in the order listed.
    const QList<Case> cases = {
        {"empty", [] { return QByteArray(); }, {{ExchangeProblem::Empty, {}}}},
        {"byte-order mark", [] { return QByteArray("\xEF\xBB\xBF").append(bytesOf(goodLines())); },
         {{ExchangeProblem::ByteOrderMark, {}}}},
        {"byte CP1251 lacks", [] { return bytesOf(goodLines()).replace("Windows", "Win\x98ows"); },
         {{ExchangeProblem::NotCp1251, {}}}},
        {"LF alone", [] { return bytesOf(goodLines()).replace("\r\n", "\n"); }, {{ExchangeProblem::LineEnd, {}}}},
        {"lone CR inside", [] { return bytesOf(goodLines()).replace("1500.00", "15\r00.00"); },
         {{ExchangeProblem::LineEnd, {}}}},
        {"last line without CR LF", [] { return bytesOf(goodLines()).chopped(2); }, {{ExchangeProblem::LineEnd, {}}}},
        {"first line", edited([](QStringList &l) { l[0] = u"1CClientBankExchange "_s; }),
         {{ExchangeProblem::FirstLine, {}}}},
        {"no footer", edited([](QStringList &l) { l.removeLast(); }), {{ExchangeProblem::NoFooter, {}}}},
        {"line after footer", edited([](QStringList &l) { l.append(u"Номер=1"_s); }),
         {{ExchangeProblem::NoFooter, {}}}},
        {"section left open", edited([](QStringList &l) { l.removeAll(u"КонецДокумента"_s); }),
         {{ExchangeProblem::SectionOpen, {}}}},
        {"header key in a section",
         edited([](QStringList &l) { l.insert(l.indexOf(u"КонецДокумента"_s), u"РасчСчет=40702810938000012345"_s); }),
         {{ExchangeProblem::KeyOutsideSection, u"РасчСчет"_s}}},
        {"document key in the header", edited([](QStringList &l) { l.insert(3, u"Сумма=1.00"_s); }),
         {{ExchangeProblem::KeyOutsideSection, u"Сумма"_s}}},
        {"unknown key", edited([](QStringList &l) { l.insert(20, u"Сума=1.00"_s); }),
         {{ExchangeProblem::UnknownKey, u"Сума"_s}}},
        {"repeated key", edited([](QStringList &l) { l.insert(20, u"Номер=1"_s); }),
         {{ExchangeProblem::RepeatedKey, u"Номер"_s}}},
        {"blank line inside a section", edited([](QStringList &l) { l.insert(20, QString()); }),
         {{ExchangeProblem::BlankInSection, {}}}},
        {"unknown version", edited([](QStringList &l) { replace(l, u"ВерсияФормата"_s, u"ВерсияФормата=1.01"_s); }),
         {{ExchangeProblem::BadVersion, u"ВерсияФормата"_s}}},
        {"encoding DOS", edited([](QStringList &l) { replace(l, u"Кодировка"_s, u"Кодировка=DOS"_s); }),
         {{ExchangeProblem::BadEncoding, u"Кодировка"_s}}},
        {"date not dd.mm.yyyy", edited([](QStringList &l) { replace(l, u"Дата"_s, u"Дата=5.03.2026"_s); }),
         {{ExchangeProblem::BadDate, u"Дата"_s}}},
        {"no such day", edited([](QStringList &l) { replace(l, u"ДатаКонца"_s, u"ДатаКонца=30.02.2026"_s); }),
         {{ExchangeProblem::BadDate, u"ДатаКонца"_s}}},
        {"time", edited([](QStringList &l) { replace(l, u"ВремяСоздания"_s, u"ВремяСоздания=9:05"_s); }),
         {{ExchangeProblem::BadTime, u"ВремяСоздания"_s}}},
        {"three decimals", edited([](QStringList &l) { replace(l, u"Сумма"_s, u"Сумма=1500.000"_s); }),
         {{ExchangeProblem::BadAmount, u"Сумма"_s}}},
        {"decimal comma", edited([](QStringList &l) { replace(l, u"Сумма"_s, u"Сумма=1500,00"_s); }),
         {{ExchangeProblem::BadAmount, u"Сумма"_s}}},
        {"priority 7", edited([](QStringList &l) { replace(l, u"Очередность"_s, u"Очередность=7"_s); }),
         {{ExchangeProblem::BadPriority, u"Очередность"_s}}},
        {"required key empty", edited([](QStringList &l) { replace(l, u"ПолучательБИК"_s, u"ПолучательБИК="_s); }),
         {{ExchangeProblem::EmptyRequired, u"ПолучательБИК"_s}}},
        {"required key missing", edited([](QStringList &l) { l.removeAll(u"ВидОплаты=01"_s); }),
         {{ExchangeProblem::MissingKey, u"ВидОплаты"_s}}},
        {"header account missing", edited([](QStringList &l) { l.removeAll(u"РасчСчет=40702810938000012345"_s); }),
         {{ExchangeProblem::MissingKey, u"РасчСчет"_s}}},
        {"account of 19 digits",
         edited([](QStringList &l) { replace(l, u"ПолучательСчет"_s, u"ПолучательСчет=4070281010130000000"_s); }),
         {{ExchangeProblem::BadAccount, u"ПолучательСчет"_s}}},
        {"budget key without the others",
         edited([](QStringList &l) { l.insert(l.indexOf(u"Очередность=5"_s) + 1, u"ПоказательКБК=18201061201010000510"_s); }),
         {{ExchangeProblem::MissingKey, u"СтатусСоставителя"_s}, {ExchangeProblem::MissingKey, u"ОКАТО"_s},
          {ExchangeProblem::MissingKey, u"ПоказательОснования"_s}, {ExchangeProblem::MissingKey, u"ПоказательПериода"_s},
          {ExchangeProblem::MissingKey, u"ПоказательНомера"_s}, {ExchangeProblem::MissingKey, u"ПоказательДаты"_s}}},
        {"purpose of 211", edited([](QStringList &l) { replace(l, u"НазначениеПлатежа"_s, u"НазначениеПлатежа="_s + QString(211, u'я')); }),
         {{ExchangeProblem::TooLong, u"НазначениеПлатежа"_s}}},
        // What banks' own files hold and a reader takes.
        {"whole amount", edited([](QStringList &l) { replace(l, u"Сумма"_s, u"Сумма=1500"_s); }), {}},
        {"priority empty", edited([](QStringList &l) { replace(l, u"Очередность"_s, u"Очередность="_s); }), {}},
        {"blank line between sections", edited([](QStringList &l) { l.insert(l.indexOf(u"КонецФайла"_s), QString()); }), {}},
        {"purpose of 210", edited([](QStringList &l) { replace(l, u"НазначениеПлатежа"_s, u"НазначениеПлатежа="_s + QString(210, u'я')); }), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ExchangeFile f = ExchangeFileReader::read(c.bytes());
        // List equality also checks the order in which the reader reports its problems.
        EXPECT_EQ(codeKeys(f), c.problems) << f.report().toStdString();
    }
}

} // namespace
