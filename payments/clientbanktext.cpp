#include "payments/clientbanktext.h"

#include <utility>

#include <QDate>

#include "counterparties/clientrequisites.h"
#include "payments/purposeblock.h"
#include "platform/cp1251.h"
#include "platform/money.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSlice = 50;
constexpr int kSlices = 5;
const QString kLineEnd = u"\r\n"_s;

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QStringView trimRight(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

QStringView trimLeft(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text[begin] == u' ')
        ++begin;
    return text.mid(begin);
}

bool isControl(char16_t c)
{
    // C0, DEL and C1, and the Unicode line and paragraph separators.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

// A value as the file carries it: on one line, without surrounding blanks.
// A clean value is shared, not copied.
QString value(const QString &field)
{
    const QString line = ClientBankText::oneLine(field);
    const QStringView trimmed = trimBlanks(line);
    return trimmed.size() == line.size() ? line : trimmed.toString();
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

QString dateText(DayNumber day)
{
    const QDate date = DayNumbers::toDate(day);
    if (!date.isValid())
        return {};
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.'
        + QString::number(date.year()).rightJustified(4, u'0');
}

QString timeText(TimeOfDay time)
{
    const int seconds = qMax(0, time) / 100;
    return twoDigits(seconds / 3600 % 24) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
}

// Whether banks want a key filled: always, or in a budget payment.
enum class Need { Optional, Required, InBudget };

// The lines of one section, appended to the file's text, and what a bank's
// importer would say about them.
class Section
{
public:
    Section(int index, const Vesk &document, bool budget, QString &out)
        : m_index(index), m_document(document), m_budget(budget), m_out(out), m_from(out.size())
    {
    }

    void line(QStringView whole)
    {
        m_out += whole;
        m_out += kLineEnd;
    }

    // "key=value". The line is cut to the line length: a value that loses
    // characters to the cut is named, since the bank would receive something
    // other than the document says. `limit` is the length banks accept.
    void add(QStringView key, QStringView text, int limit = 0, Need need = Need::Optional)
    {
        const qsizetype room = ClientBankText::LineLength - key.size() - 1;
        const QStringView written = trimRight(text.left(room));
        m_out += key;
        m_out += u'=';
        m_out += written;
        m_out += kLineEnd;
        if (text.size() > room)
            issue(ClientBankIssue::CutByFormat, key, QString::number(text.size()));
        if (written.isEmpty() && (need == Need::Required || (need == Need::InBudget && m_budget)))
            issue(ClientBankIssue::EmptyRequired, key);
        if (limit > 0 && written.size() > limit)
            issue(ClientBankIssue::TooLong, key, QString::number(text.size()), limit);
    }

    void issue(ClientBankIssue::Kind kind, QStringView key, const QString &detail = {}, int limit = 0)
    {
        m_issues.append(make(kind, key, detail, limit));
    }

    // A section with a character CP1251 cannot hold is taken out of the text
    // again, whole, and each such line is named: the file never carries "?"
    // in place of a character.
    bool keepIfCp1251(QList<ClientBankIssue> &refused)
    {
        const QStringView section = QStringView(m_out).mid(m_from);
        if (canHoldCp1251(section))
            return true;
        for (const QStringView l : section.split(kLineEnd, Qt::SkipEmptyParts)) {
            const QString ch = Cp1251::firstNonCp1251(l);
            if (!ch.isEmpty())
                refused.append(make(ClientBankIssue::NotCp1251, l.left(l.indexOf(u'=')), ch, 0));
        }
        m_out.truncate(m_from);
        return false;
    }

    const QList<ClientBankIssue> &issues() const { return m_issues; }

private:
    ClientBankIssue make(ClientBankIssue::Kind kind, QStringView key, const QString &detail, int limit) const
    {
        ClientBankIssue i;
        i.index = m_index;
        i.number = m_document.NUMBER;
        i.nomer = m_document.NOMER;
        i.date = m_document.DATEX;
        i.kind = kind;
        i.key = key.toString();
        i.detail = detail;
        i.limit = limit;
        return i;
    }

    int m_index;
    const Vesk &m_document;
    bool m_budget;
    QString &m_out;
    qsizetype m_from;
    QList<ClientBankIssue> m_issues;
};

// "ИНН <inn> <name>", or the name alone without an INN.
QString partyLine(const QString &inn, const QString &name)
{
    Clients clean;
    clean.INN = inn;
    clean.PAY_1 = name;
    return ClientRequisites(clean, 2);
}

QString statusText(quint8 status)
{
    return status == 0 ? QString() : twoDigits(status);
}

QString purposeOf(const PurposeBlock &block, qint64 amount, const TemplateTaxes &taxes)
{
    // Every line break becomes a blank (leading ones are dropped), then any
    // other control character too: a tab or a stray CR must not split the
    // line in the bank's reader.
    return ClientBankText::oneLine(CRLFToSpace(FillTemplate(block.REMARK, amount, taxes)));
}

// Limits: what banks accept of the names and purpose of the form (160, 210),
// of the requisites by their nature, of fields 101 to 110 by the Bank of
// Russia's rules, of the UIN (25).
Section buildSection(int index, const ClientBankDocument &d, const ClientBankExportParams &params, QString &out)
{
    const Vesk &v = d.document;
    const PurposeBlock block = PurposeBlock::split(v.REMARK_1);
    const bool budget = block.isBudgetPayment();
    Section s(index, v, budget, out);

    const QString payerInn = value(d.payer.INN);
    const QString payerName = value(d.payer.PAY_1);
    const QString payerAccount = value(d.payer.COUNT1);
    const QString recipientInn = value(d.recipient.INN);
    const QString recipientName = value(d.recipient.PAY_1);
    const QString recipientAccount = value(d.recipient.COUNT1);
    constexpr Need R = Need::Required;
    constexpr Need B = Need::InBudget;

    s.line(u"СекцияДокумент=Платежное поручение");
    s.add(u"Номер", QString::number(v.NOMER));
    s.add(u"Дата", dateText(v.DATEX), 0, R);
    s.add(u"Сумма", Money::toText(v.S1));
    s.add(u"ПлательщикСчет", payerAccount, 20, R);
    s.add(u"ПлательщикИНН", payerInn, 12, R);
    s.add(u"ПлательщикКПП", value(d.payer.KPP), 9, B);
    s.add(u"Плательщик", partyLine(payerInn, payerName), ClientBankText::NameLimit, R);
    s.add(u"Плательщик1", payerName, ClientBankText::NameLimit, R);
    s.add(u"ПлательщикБанк2", value(d.payerBankTown), 0, R);
    s.add(u"ПлательщикРасчСчет", payerAccount, 20, R);
    s.add(u"ПлательщикБанк1", value(d.payer.BANK1), 0, R);
    s.add(u"ПлательщикБИК", value(d.payer.BIK1), 9, R);
    s.add(u"ПлательщикКорсчет", value(d.payer.COUNT2), 20, R);
    s.add(u"ПолучательСчет", recipientAccount, 20, R);
    s.add(u"ПолучательИНН", recipientInn, 12, R);
    s.add(u"ПолучательКПП", value(d.recipient.KPP), 9, B);
    s.add(u"Получатель", partyLine(recipientInn, recipientName), ClientBankText::NameLimit, R);
    s.add(u"Получатель1", recipientName, ClientBankText::NameLimit, R);
    s.add(u"ПолучательРасчСчет", recipientAccount, 20, R);
    s.add(u"ПолучательБанк1", value(d.recipient.BANK1), 0, R);
    s.add(u"ПолучательБанк2", value(d.recipientBankTown), 0, R);
    s.add(u"ПолучательБИК", value(d.recipient.BIK1), 9, R);
    s.add(u"ПолучательКорсчет", value(d.recipient.COUNT2), 20, R);
    s.add(u"ВидПлатежа", v.ERASE_3 != 0 ? QString() : value(d.paymentKind));
    s.line(u"ВидОплаты=01");
    s.add(u"Очередность", QString::number(v.QU1));
    if (v.QU1 < 1 || v.QU1 > 5)
        s.issue(ClientBankIssue::BadPriority, u"Очередность", QString::number(v.QU1));
    if (v.S1 < 0)
        s.issue(ClientBankIssue::NegativeAmount, u"Сумма", Money::toText(v.S1));

    if (budget) {
        s.add(u"СтатусСоставителя", statusText(v.STATUS), 2, B);
        s.add(u"ПоказательКБК", value(block.P104), 20, B);
        s.add(u"ОКАТО", value(block.P105), 11, B);
        s.add(u"ПоказательОснования", value(block.P106), 2, B);
        s.add(u"ПоказательПериода", value(block.P107), 10, B);
        s.add(u"ПоказательНомера", value(block.P108), 15, B);
        s.add(u"ПоказательДаты", value(block.P109), 10, B);
        s.add(u"ПоказательТипа", value(block.P110), 2);
    }

    const QString purpose = purposeOf(block, v.S1, params.taxes);
    s.add(u"НазначениеПлатежа", trimLeft(purpose), ClientBankText::PurposeLimit);
    // The five slices cut the purpose by position, leading blanks included;
    // each slice then loses its own surrounding blanks.
    static const QString sliceKeys[kSlices] = {u"НазначениеПлатежа1"_s, u"НазначениеПлатежа2"_s,
                                               u"НазначениеПлатежа3"_s, u"НазначениеПлатежа4"_s,
                                               u"НазначениеПлатежа5"_s};
    for (int n = 0; n < kSlices; ++n)
        s.add(sliceKeys[n], trimBlanks(QStringView(purpose).mid(qMin<qsizetype>(n * kSlice, purpose.size()), kSlice)));
    // The UIN whole: it has 20 or 25 digits.
    s.add(u"Код", value(v.ERASE_2), 25);
    s.line(u"КонецДокумента");
    return s;
}

} // namespace

QString ClientBankText::oneLine(const QString &value)
{
    qsizetype first = 0;
    while (first < value.size() && !isControl(value.at(first).unicode()))
        ++first;
    if (first == value.size())
        return value;
    QString out;
    out.reserve(value.size());
    out += QStringView(value).left(first);
    for (qsizetype i = first; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n') {
            out.append(u' ');
            ++i;
        } else {
            out.append(isControl(c.unicode()) ? QChar(u' ') : c);
        }
    }
    return out;
}

QString ClientBankText::filledPurpose(const Vesk &document, const TemplateTaxes &taxes)
{
    return purposeOf(PurposeBlock::split(document.REMARK_1), document.S1, taxes);
}

QStringList ClientBankText::lines() const
{
    QStringList out = m_text.split(kLineEnd);
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

ClientBankText ClientBankText::build(const QList<ClientBankDocument> &documents, const ClientBankExportParams &params)
{
    ClientBankText t;
    QString body;
    body.reserve(documents.size() * 1600);
    QStringList accounts;
    for (int i = 0; i < documents.size(); ++i) {
        Section s = buildSection(i, documents[i], params, body);
        if (!s.keepIfCp1251(t.m_refused))
            continue;
        t.m_warnings += s.issues();
        t.m_written.append(documents[i].document.NUMBER);
        t.m_writtenIndexes.append(i);
        // Documents of several own firms go into one file: the header names
        // every payer account, once each, as the format allows the key to repeat.
        const QString account = value(documents[i].payer.COUNT1).left(LineLength - 9);
        if (!accounts.contains(account))
            accounts.append(account);
    }
    // Nothing written leaves the file empty, with neither header nor footer.
    if (t.m_written.isEmpty())
        return t;

    // A payer without an account names none; the key itself stays.
    if (accounts.size() > 1)
        accounts.removeAll(QString());

    QString &out = t.m_text;
    out.reserve(body.size() + 400 + accounts.size() * 32);
    out += u"1CClientBankExchange\r\n"
           u"ВерсияФормата=1.02\r\n"
           u"Кодировка=Windows\r\n"
           u"Отправитель=Orlam \"Кирлепа\"\r\n"
           u"Получатель=Система \"iBank 2\"\r\n"_s;
    out += u"ДатаСоздания="_s + dateText(params.workDate) + kLineEnd;
    out += u"ВремяСоздания="_s + timeText(params.time) + kLineEnd;
    out += u"ДатаНачала="_s + dateText(params.periodStart) + kLineEnd;
    out += u"ДатаКонца="_s + dateText(params.periodEnd) + kLineEnd;
    for (const QString &a : std::as_const(accounts))
        out += u"РасчСчет="_s + a + kLineEnd;
    out += u"Документ=Платежное поручение\r\n"_s;
    out += body;
    out += u"КонецФайла\r\n"_s;
    return t;
}
