/*
 * Checks a whole exchange file in one pass and collects the problems instead of stopping at the
 * first. Faults of the file as a whole (empty, byte order mark, encoding, line ends, control
 * characters, first line) end the reading at once, because later checks would mean nothing. After
 * them a line loop sorts keys into the header or the open section, and each section is checked
 * when it closes. The header is checked last, once all its keys are in. Every finding goes through
 * one helper that stamps it with the current section index.
 */
#include "support/exchangefilereader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include "platform/cp1251.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Used twice: for the value that opens a section and for the header's "Документ" values.
const QStringList kDocumentKinds = {u"Платежное поручение"_s, u"Аккредитив"_s, u"Платежное требование"_s,
                                    u"Инкассовое поручение"_s};

// "Получатель" is here and among the document keys too, so the place of the line, not the key
// alone, decides how it is read.
const QSet<QString> kHeaderKeys = {u"ВерсияФормата"_s, u"Кодировка"_s,  u"Отправитель"_s, u"Получатель"_s,
                                   u"ДатаСоздания"_s,  u"ВремяСоздания"_s, u"ДатаНачала"_s, u"ДатаКонца"_s,
                                   u"РасчСчет"_s,      u"Документ"_s};
const QSet<QString> kRepeatableHeaderKeys = {u"РасчСчет"_s, u"Документ"_s};
const QStringList kRequiredHeaderKeys = {u"ВерсияФормата"_s, u"Кодировка"_s, u"Отправитель"_s,
                                         u"ДатаНачала"_s,    u"ДатаКонца"_s, u"РасчСчет"_s};

// Every key a section may hold. A key missing from this set is reported as unknown or misplaced
// and its value is dropped.
QSet<QString> documentKeys()
{
    QSet<QString> keys = {
        u"Номер"_s, u"Дата"_s, u"Сумма"_s, u"ПлательщикСчет"_s, u"ПлательщикИНН"_s, u"ПлательщикКПП"_s,
        u"Плательщик"_s, u"Плательщик1"_s, u"Плательщик2"_s, u"Плательщик3"_s, u"Плательщик4"_s,
        u"ПлательщикРасчСчет"_s, u"ПлательщикБанк1"_s, u"ПлательщикБанк2"_s, u"ПлательщикБИК"_s,
        u"ПлательщикКорсчет"_s, u"ПолучательСчет"_s, u"ПолучательИНН"_s, u"ПолучательКПП"_s, u"Получатель"_s,
        u"Получатель1"_s, u"Получатель2"_s, u"Получатель3"_s, u"Получатель4"_s, u"ПолучательРасчСчет"_s,
        u"ПолучательБанк1"_s, u"ПолучательБанк2"_s, u"ПолучательБИК"_s, u"ПолучательКорсчет"_s,
        u"ВидПлатежа"_s, u"ВидОплаты"_s, u"Код"_s, u"Очередность"_s, u"СрокАкцепта"_s, u"ВидАккредитива"_s,
        u"СрокПлатежа"_s, u"УсловиеОплаты1"_s, u"УсловиеОплаты2"_s, u"УсловиеОплаты3"_s, u"ПлатежПоПредст"_s,
        u"ДополнУсловия"_s, u"НомерСчетаПоставщика"_s, u"ДатаОтсылкиДок"_s, u"СтатусСоставителя"_s,
        u"ПоказательКБК"_s, u"ОКАТО"_s, u"ПоказательОснования"_s, u"ПоказательПериода"_s,
        u"ПоказательНомера"_s, u"ПоказательДаты"_s, u"ПоказательТипа"_s, u"НазначениеПлатежа"_s,
        u"ДатаСписано"_s, u"ДатаПоступило"_s, u"КвитанцияДата"_s, u"КвитанцияВремя"_s,
        u"КвитанцияСодержание"_s, u"КодНазПлатежа"_s};
    // The purpose may also come in numbered parts, НазначениеПлатежа1 to НазначениеПлатежа6.
    for (int n = 1; n <= 6; ++n)
        keys.insert(u"НазначениеПлатежа"_s + QString::number(n));
    return keys;
}

const QStringList kRequiredDocumentKeys = {
    u"Номер"_s, u"Дата"_s, u"Сумма"_s, u"ПлательщикСчет"_s, u"ПлательщикИНН"_s, u"ПолучательСчет"_s,
    u"ПолучательИНН"_s,
    // towards the bank
    u"Плательщик"_s, u"Плательщик1"_s, u"ПлательщикРасчСчет"_s, u"ПлательщикБанк1"_s, u"ПлательщикБанк2"_s,
    u"ПлательщикБИК"_s, u"ПлательщикКорсчет"_s, u"Получатель"_s, u"Получатель1"_s, u"ПолучательРасчСчет"_s,
    u"ПолучательБанк1"_s, u"ПолучательБанк2"_s, u"ПолучательБИК"_s, u"ПолучательКорсчет"_s, u"ВидОплаты"_s};

// Any of these makes a budget payment; ПоказательТипа is optional in one.
const QStringList kBudgetKeys = {u"СтатусСоставителя"_s, u"ПоказательКБК"_s, u"ОКАТО"_s,
                                 u"ПоказательОснования"_s, u"ПоказательПериода"_s, u"ПоказательНомера"_s,
                                 u"ПоказательДаты"_s, u"ПоказательТипа"_s};
// Added to the required keys only for a budget payment. The two КПП keys are required there but do
// not themselves make a payment a budget one.
const QStringList kRequiredBudgetKeys = {u"СтатусСоставителя"_s, u"ПлательщикКПП"_s, u"ПолучательКПП"_s,
                                         u"ПоказательКБК"_s, u"ОКАТО"_s, u"ПоказательОснования"_s,
                                         u"ПоказательПериода"_s, u"ПоказательНомера"_s, u"ПоказательДаты"_s};

// ПоказательДаты is left out, so its value is checked for length alone.
const QStringList kDateKeys = {u"Дата"_s, u"СрокПлатежа"_s, u"ДатаОтсылкиДок"_s, u"ДатаСписано"_s,
                               u"ДатаПоступило"_s, u"КвитанцияДата"_s};
const QStringList kAccountKeys = {u"ПлательщикСчет"_s, u"ПлательщикРасчСчет"_s, u"ПлательщикКорсчет"_s,
                                  u"ПолучательСчет"_s, u"ПолучательРасчСчет"_s, u"ПолучательКорсчет"_s};

// Field lengths banks accept: names 160 and purpose 210 (form 0401060),
// fields 101 to 110 by the Bank of Russia's instruction, the UIN 25, INN 12,
// KPP 9, BIK 9.
const QList<std::pair<QString, int>> kLengths = {
    {u"Плательщик"_s, 160}, {u"Плательщик1"_s, 160}, {u"Получатель"_s, 160}, {u"Получатель1"_s, 160},
    {u"НазначениеПлатежа"_s, 210}, {u"СтатусСоставителя"_s, 2}, {u"ПлательщикКПП"_s, 9},
    {u"ПолучательКПП"_s, 9}, {u"ПоказательКБК"_s, 20}, {u"ОКАТО"_s, 11}, {u"ПоказательОснования"_s, 2},
    {u"ПоказательПериода"_s, 10}, {u"ПоказательНомера"_s, 15}, {u"ПоказательДаты"_s, 10},
    {u"ПоказательТипа"_s, 2}, {u"Код"_s, 25}, {u"ПлательщикИНН"_s, 12}, {u"ПолучательИНН"_s, 12},
    {u"ПлательщикБИК"_s, 9}, {u"ПолучательБИК"_s, 9}};

// The pattern fixes the width and QDate checks the calendar: "1.2.2024" fails the first,
// "31.02.2024" passes it and fails the second.
bool isDate(const QString &text)
{
    static const QRegularExpression re(u"^([0-9]{2})\\.([0-9]{2})\\.([0-9]{4})$"_s);
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() && QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid();
}

// Works as isDate does: "24:00:00" fits the pattern but is no valid QTime.
bool isTime(const QString &text)
{
    static const QRegularExpression re(u"^([0-9]{2}):([0-9]{2}):([0-9]{2})$"_s);
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() && QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

// A point and two decimals; whole amounts as some banks write them.
bool isAmount(const QString &text)
{
    static const QRegularExpression re(u"^[0-9]{1,16}(\\.[0-9]{2})?$"_s);
    return re.match(text).hasMatch();
}

// 20 digits; the sixth may be one of the letters standing for a digit.
bool isAccount(const QString &text)
{
    static const QRegularExpression re(u"^[0-9]{5}[0-9АВСЕНКМРТХ][0-9]{14}$"_s);
    return re.match(text).hasMatch();
}

// Holds the state of one reading. Nothing resets the collected file or the header lines, so an
// instance serves a single run().
class Reader
{
public:
    ExchangeFile run(const QByteArray &bytes);

private:
    // Takes the section index from m_section, so that field must be right before each call.
    void problem(ExchangeProblem::Code code, int line, const QString &key, const QString &text)
    {
        m_file.problems.append({code, line, m_section, key, text});
    }
    void checkHeader();
    void checkSection(const ExchangeSection &s);
    static bool hasKey(const QList<std::pair<QString, QString>> &values, const QString &key);

    ExchangeFile m_file;
    // Index of the open section or, between sections, of the last one opened; -1 until the first.
    // It does not go back when a section closes, which is how run() knows the header has ended.
    int m_section = -1;
    QHash<QString, int> m_headerLines;
    // Line of each key in the current section, cleared when a section opens. It finds repeats and
    // gives checkSection() its line numbers.
    QHash<QString, int> m_sectionLines;
};

bool Reader::hasKey(const QList<std::pair<QString, QString>> &values, const QString &key)
{
    for (const auto &v : values)
        if (v.first == key)
            return true;
    return false;
}

// The order of the early checks matters: each relies on the ones before it having passed. From the
// line loop on, problems are recorded and reading goes on.
ExchangeFile Reader::run(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        problem(ExchangeProblem::Empty, 0, {}, u"пустой файл"_s);
        return m_file;
    }
    // These three bytes are also valid Windows-1251 letters and signs, so decoding would accept
    // them and the fault would only show as a wrong first line.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        problem(ExchangeProblem::ByteOrderMark, 1, {}, u"метка порядка байтов"_s);
        return m_file;
    }
    const Result<QString> decoded = Cp1251::decode(bytes);
    if (!decoded) {
        problem(ExchangeProblem::NotCp1251, 0, {}, decoded.error().text);
        return m_file;
    }
    const QString text = decoded.value();
    if (!text.endsWith(u"\r\n"_s)) {
        problem(ExchangeProblem::LineEnd, 0, {}, u"последняя строка без CR LF"_s);
        return m_file;
    }
    // The text ends with CR LF, so the split leaves an empty last item: "a", CR LF, "b", CR LF
    // gives "a", "b", "". Removing it still leaves at least one line for lines.first().
    QStringList lines = text.split(u"\r\n"_s);
    lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        const QString &l = lines[i];
        // Each CR LF pair went in the split, so a CR or LF still here stands alone.
        if (l.contains(u'\r') || l.contains(u'\n')) {
            problem(ExchangeProblem::LineEnd, i + 1, {}, u"одиночный CR или LF"_s);
            return m_file;
        }
        // A tab counts as a control character too.
        for (QChar c : l)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                problem(ExchangeProblem::NotKeyValue, i + 1, {}, u"управляющий символ"_s);
                return m_file;
            }
    }
    if (lines.first() != u"1CClientBankExchange") {
        problem(ExchangeProblem::FirstLine, 1, {}, lines.first());
        return m_file;
    }

    static const QSet<QString> docKeys = documentKeys();
    bool inSection = false;
    bool footer = false;
    ExchangeSection current;
    // Starts at 1 because the first line is already checked; n is the line number as reported,
    // from 1.
    for (int i = 1; i < lines.size(); ++i) {
        const QString &l = lines[i];
        const int n = i + 1;
        // One problem covers everything after the footer, even a blank line, and the loop ends.
        if (footer) {
            problem(ExchangeProblem::NoFooter, n, {}, u"строки после КонецФайла"_s);
            break;
        }
        // Blank lines between sections and in the header are allowed.
        if (l.isEmpty()) {
            if (inSection)
                problem(ExchangeProblem::BlankInSection, n, {}, u"пустая строка в секции"_s);
            continue;
        }
        if (l == u"КонецФайла") {
            if (inSection)
                problem(ExchangeProblem::SectionOpen, n, {}, u"секция не закрыта"_s);
            // Cleared so that the check after the loop does not report the same open section
            // again. The unclosed section is neither checked nor added to the documents.
            inSection = false;
            footer = true;
            continue;
        }
        if (l == u"КонецДокумента") {
            if (!inSection) {
                problem(ExchangeProblem::KeyOutsideSection, n, l, u"КонецДокумента вне секции"_s);
                continue;
            }
            // Must run before the next section opens, while m_sectionLines and m_section still
            // belong to this one.
            checkSection(current);
            m_file.documents.append(current);
            inSection = false;
            continue;
        }
        const qsizetype eq = l.indexOf(u'=');
        // Catches both a line with no "=" (-1) and one with an empty key (0). Only the first "="
        // divides, so "Код=a=b" has the value "a=b".
        if (eq <= 0) {
            problem(ExchangeProblem::NotKeyValue, n, {}, l);
            continue;
        }
        const QString key = l.left(eq);
        const QString value = l.mid(eq + 1);
        if (key == u"СекцияДокумент") {
            if (inSection)
                problem(ExchangeProblem::SectionOpen, n, key, u"новая секция внутри открытой"_s);
            if (!kDocumentKinds.contains(value))
                problem(ExchangeProblem::UnknownDocument, n, key, value);
            // Starts afresh even if a section was open, whose values are then lost. An unknown
            // kind is reported but its section is still read, so its keys are checked as well.
            current = ExchangeSection{value, n, {}};
            m_sectionLines.clear();
            inSection = true;
            // The index this section will have once appended. After an unclosed section the number
            // of documents has not grown, so the new one takes the same index.
            m_section = int(m_file.documents.size());
            continue;
        }
        if (inSection) {
            if (!docKeys.contains(key)) {
                // A header key in a section is misplaced rather than unknown.
                problem(kHeaderKeys.contains(key) ? ExchangeProblem::KeyOutsideSection : ExchangeProblem::UnknownKey,
                        n, key, l);
                continue;
            }
            // The first value stays and later ones are dropped, so a section never holds a key
            // twice.
            if (m_sectionLines.contains(key)) {
                problem(ExchangeProblem::RepeatedKey, n, key, l);
                continue;
            }
            m_sectionLines.insert(key, n);
            current.values.append({key, value});
            continue;
        }
        // Outside a section: the header, which ends with the first section.
        if (!kHeaderKeys.contains(key) || m_section >= 0) {
            // Reached for a foreign key in the header and for any key after the first section.
            // "Кодировка" between two sections is thus KeyOutsideSection, while a key in neither
            // list is UnknownKey.
            problem(docKeys.contains(key) || kHeaderKeys.contains(key) ? ExchangeProblem::KeyOutsideSection
                                                                         : ExchangeProblem::UnknownKey,
                    n, key, l);
            continue;
        }
        if (m_headerLines.contains(key) && !kRepeatableHeaderKeys.contains(key)) {
            problem(ExchangeProblem::RepeatedKey, n, key, l);
            continue;
        }
        m_headerLines.insert(key, n);
        m_file.header.append({key, value});
    }
    // A text cut off inside a section gets two problems: this one and the missing footer.
    if (inSection)
        problem(ExchangeProblem::SectionOpen, int(lines.size()), {}, u"секция открыта в конце файла"_s);
    if (!footer)
        problem(ExchangeProblem::NoFooter, int(lines.size()), {}, u"нет строки КонецФайла"_s);
    const int lastSection = m_section;
    // Files the header's findings under -1 instead of under the last document.
    m_section = -1;
    checkHeader();
    m_section = lastSection;
    return m_file;
}

void Reader::checkHeader()
{
    const auto &h = m_file.header;
    for (const QString &key : kRequiredHeaderKeys)
        if (!hasKey(h, key))
            problem(ExchangeProblem::MissingKey, 0, key, u"нет ключа"_s);
    for (const auto &[key, value] : h) {
        const int n = m_headerLines.value(key);
        // An empty required value gives this one problem. Going on would also report an empty
        // "РасчСчет" as a bad account.
        if (kRequiredHeaderKeys.contains(key) && value.isEmpty()) {
            problem(ExchangeProblem::EmptyRequired, n, key, u"пустое значение"_s);
            continue;
        }
        if (key == u"ВерсияФормата" && value != u"1.02" && value != u"1.03")
            problem(ExchangeProblem::BadVersion, n, key, value);
        // The file was read as Windows-1251: a DOS file would be another code page.
        if (key == u"Кодировка" && value != u"Windows")
            problem(ExchangeProblem::BadEncoding, n, key, value);
        // The creation date and time may be empty, since those keys are not required.
        if ((key == u"ДатаСоздания" || key == u"ДатаНачала" || key == u"ДатаКонца") && !value.isEmpty()
            && !isDate(value))
            problem(ExchangeProblem::BadDate, n, key, value);
        if (key == u"ВремяСоздания" && !value.isEmpty() && !isTime(value))
            problem(ExchangeProblem::BadTime, n, key, value);
        if (key == u"РасчСчет" && !isAccount(value))
            problem(ExchangeProblem::BadAccount, n, key, value);
        if (key == u"Документ" && !kDocumentKinds.contains(value))
            problem(ExchangeProblem::UnknownDocument, n, key, value);
    }
}

// Checks that the required keys are there and filled, then the form and length of each value. The
// section must be the one m_sectionLines describes.
void Reader::checkSection(const ExchangeSection &s)
{
    QStringList required = kRequiredDocumentKeys;
    // One budget key is enough, even with an empty value, as has() looks only at the key. ОКАТО
    // alone makes the other eight required budget keys MissingKey.
    for (const QString &key : kBudgetKeys)
        if (s.has(key)) {
            required += kRequiredBudgetKeys;
            break;
        }
    // An absent key is reported at the line that opens the section, an empty one at its own line.
    for (const QString &key : std::as_const(required)) {
        if (!s.has(key))
            problem(ExchangeProblem::MissingKey, s.line, key, u"нет ключа"_s);
        else if (s.value(key).isEmpty())
            problem(ExchangeProblem::EmptyRequired, m_sectionLines.value(key), key, u"пустое значение"_s);
    }
    for (const auto &[key, value] : s.values) {
        // Empty required values are already reported above, and optional keys may be empty.
        if (value.isEmpty())
            continue;
        const int n = m_sectionLines.value(key);
        if (kDateKeys.contains(key) && !isDate(value))
            problem(ExchangeProblem::BadDate, n, key, value);
        if (key == u"КвитанцияВремя" && !isTime(value))
            problem(ExchangeProblem::BadTime, n, key, value);
        if (key == u"Сумма" && !isAmount(value))
            problem(ExchangeProblem::BadAmount, n, key, value);
        // Empty means 5.
        if (key == u"Очередность" && !(value.size() == 1 && value[0] >= u'1' && value[0] <= u'5'))
            problem(ExchangeProblem::BadPriority, n, key, value);
        if (kAccountKeys.contains(key) && !isAccount(value))
            problem(ExchangeProblem::BadAccount, n, key, value);
        // Runs beside the form checks, so one value can give two problems. A purpose of 211
        // characters reports "211 > 210"; the numbered purpose lines have no limit here.
        for (const auto &[limitKey, limit] : kLengths)
            if (key == limitKey && value.size() > limit)
                problem(ExchangeProblem::TooLong, n, key, QString::number(value.size()) + u" > "_s + QString::number(limit));
    }
}

} // namespace

// An absent key and an empty value look alike here; has() tells them apart.
QString ExchangeSection::value(const QString &key) const
{
    for (const auto &v : values)
        if (v.first == key)
            return v.second;
    return {};
}

bool ExchangeSection::has(const QString &key) const
{
    for (const auto &v : values)
        if (v.first == key)
            return true;
    return false;
}

QStringList ExchangeSection::keys() const
{
    QStringList out;
    for (const auto &v : values)
        out.append(v.first);
    return out;
}

// Returns a list because "РасчСчет" and "Документ" may occur several times; the order is that of
// the file.
QStringList ExchangeFile::headerValues(const QString &key) const
{
    QStringList out;
    for (const auto &v : header)
        if (v.first == key)
            out.append(v.second);
    return out;
}

// The code is printed as its number in ExchangeProblem::Code, counted from 0, so UnknownKey shows
// as 7. Sections also count from 0, lines from 1.
QString ExchangeFile::report() const
{
    QString out;
    for (const ExchangeProblem &p : problems)
        out += u"line "_s + QString::number(p.line) + u" section "_s + QString::number(p.section) + u" code "_s
            + QString::number(p.code) + u" key "_s + p.key + u": "_s + p.text + u'\n';
    return out;
}

namespace ExchangeFileReader {

// A new Reader for each call keeps one file's state out of the next.
ExchangeFile read(const QByteArray &bytes)
{
    return Reader().run(bytes);
}

ExchangeFile readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ExchangeFile file;
        // Shares its code with an empty file; only the text tells the two apart.
        file.problems.append({ExchangeProblem::Empty, 0, -1, {}, u"файл не открывается: "_s + f.errorString()});
        return file;
    }
    return read(f.readAll());
}

} // namespace ExchangeFileReader
