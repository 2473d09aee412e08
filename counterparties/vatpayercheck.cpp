/*
 * Asks the tax service for a counterparty's status and turns each outcome into a result code, one
 * line of text and a list of message boxes for the caller to show. CheckFNSStatus validates the
 * requisites, builds a SOAP request, sends it and then sifts the reply stage by stage: transfer,
 * HTTP status, size, XML, status code; the first stage that fails ends the call. CheckRequisites
 * works apart from the network: it cuts up two fixed-width texts which the two functions at the
 * end lay out, so the widths on both sides must change together.
 */
#include "counterparties/vatpayercheck.h"

#include <cstring>

#include <pugixml.hpp>

#include <QDate>

#include "core/clients.h"
#include "platform/fieldtext.h"
#include "platform/httpclient.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const char kEnvelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";

const QString kProblemCaption = u"У нас проблема !"_s;
const QString kTransferCaption = u"У нас проблема ..."_s;
const QString kCloseButton = u"&1. Закрыть"_s;
const QString kNoStatus = u"Не удалось получить статус контрагента в ФНС России"_s;

QString dateText(DayNumber date)
{
    if (date <= 0)
        return {};
    return DayNumbers::toDate(date).toString(u"dd.MM.yyyy"_s);
}

MessageRequest closeBox(const QString &caption, const QString &text)
{
    MessageRequest box;
    box.caption = caption;
    box.text = text;
    box.icon = MessageIcon::Warning;
    box.buttons = MessageButtons::Custom;
    box.customButtons = kCloseButton;
    return box;
}

// Lets pugixml write straight into a byte array. The writer may be called several times for one
// document, so each piece is appended after what the array already holds; the array must outlive
// the writer, which keeps only a reference.
class QByteArrayWriter final : public pugi::xml_writer
{
public:
    explicit QByteArrayWriter(QByteArray &out) : m_out(out) {}
    void write(const void *data, size_t size) override { m_out.append(static_cast<const char *>(data), qsizetype(size)); }

private:
    QByteArray &m_out;
};

// pugixml is not namespace-aware: a name matches with any prefix.
bool localNameIs(const pugi::xml_node &node, const char *local)
{
    const char *name = node.name();
    // The last colon ends the prefix: "soap:faultstring" is compared as "faultstring", and a name
    // without a colon is compared whole.
    const char *colon = std::strrchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, local) == 0;
}

// The first element, in document order, that carries the attribute.
QString firstAttribute(const pugi::xml_document &doc, const char *attribute)
{
    const pugi::xml_node node = doc.find_node([attribute](const pugi::xml_node &n) {
        // An attribute that is present but empty also matches, so the search stops there and the
        // caller gets an empty text, just as when no element has it.
        return n.type() == pugi::node_element && n.attribute(attribute);
    });
    if (!node)
        return {};
    return QString::fromUtf8(node.attribute(attribute).value()).left(128).trimmed();
}

QString faultText(const pugi::xml_document &doc)
{
    // SOAP 1.1 puts the reason for a refusal into faultstring; an empty result means that there is
    // no such element or that it holds no text.
    const pugi::xml_node node = doc.find_node([](const pugi::xml_node &n) {
        return n.type() == pugi::node_element && localNameIs(n, "faultstring");
    });
    return node ? QString::fromUtf8(node.text().get()).trimmed() : QString();
}

QString identityLines(const QString &name, const QString &inn, const QString &kpp, DayNumber date)
{
    return u"Контрагент: "_s + name.left(80).trimmed() + u"|ИНН: "_s + inn + u"|КПП: "_s + kpp
        + u"|Запрос на дату: "_s + dateText(date) + u" г."_s;
}

QString withoutTrailingSlash(QString address)
{
    // Removes every slash at the end, so that appending a path gives a single one: an address
    // ending in "//" loses both.
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

} // namespace

namespace VatPayerCheck {

Setting<QString> serviceAddress()
{
    return Setting<QString>{u"Address"_s, u"https://npchk.nalog.ru"_s, u"FnsNds"_s, SettingKind::Config};
}

Setting<QString> requestNamespace()
{
    return Setting<QString>{u"Namespace"_s, u"http://ws.unisoft/FNSNDSCAWS2/Request"_s, u"FnsNds"_s,
                            SettingKind::Config};
}

Setting<QString> registerPageAddress()
{
    return Setting<QString>{u"RegisterPage"_s, u"https://npchk.nalog.ru"_s, u"FnsNds"_s, SettingKind::Config};
}

Setting<QString> bailiffsPageAddress()
{
    return Setting<QString>{u"BailiffsPage"_s, u"https://fssp.gov.ru"_s, u"FnsNds"_s, SettingKind::Config};
}

QString fnsRegisterPage()
{
    return withoutTrailingSlash(registerPageAddress().value().trimmed()) + u"/#"_s;
}

QString bailiffsSearchPage()
{
    return withoutTrailingSlash(bailiffsPageAddress().value().trimmed()) + u"/iss/ip/"_s;
}

QByteArray buildRequest(const QString &inn, const QString &kpp, DayNumber date)
{
    pugi::xml_document doc;
    pugi::xml_node envelope = doc.append_child("soapenv:Envelope");
    envelope.append_attribute("xmlns:soapenv") = kEnvelopeNamespace;
    envelope.append_attribute("xmlns:req") = requestNamespace().value().toUtf8().constData();
    envelope.append_child("soapenv:Header");
    pugi::xml_node request = envelope.append_child("soapenv:Body").append_child("req:NdsRequest2");
    pugi::xml_node np = request.append_child("req:NP");
    // Values go through the XML writer, which escapes them.
    np.append_attribute("INN") = inn.toUtf8().constData();
    np.append_attribute("KPP") = kpp.toUtf8().constData();
    np.append_attribute("DT") = dateText(date).toUtf8().constData();

    // The declaration is written by hand, and format_no_declaration keeps pugixml from adding a
    // second one behind it. format_raw leaves out indentation and line breaks.
    QByteArray out = "<?xml version='1.0' encoding='UTF-8'?>";
    QByteArrayWriter writer(out);
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

// The code is the index into one of two tables, so both need an entry for each code from 0 to 12,
// placeholders included, and the bound below must grow with them. The same code can differ by
// kind: "10" tells a sole proprietor that no KPP may be used, while for a company it is an unknown
// status.
QString statusText(const QString &state, quint8 fizik)
{
    static const char16_t *const person[] = {
        u"Налогоплательщик ИП зарегистрирован в ЕГРН и имел статус действующего в интервале ± 6 дней от даты запроса",
        u"Налогоплательщик ИП зарегистрирован в ЕГРН, но не имел статус действующего в интервале ± 6 дней от даты запроса",
        u"Налогоплательщик ИП зарегистрирован в ЕГРН (в запросе не указана дата)",
        u"Неправильный статус для налогоплательщика ИП",
        u"Налогоплательщик ИП с указанным ИНН не зарегистрирован в ЕГРН",
        u"Некорректный ИНН",
        u"Недопустимое количество символов ИНН",
        u"Неизвестный для ИП статус 7 ...",
        u"Недопустимые символы в ИНН",
        u"Неизвестный для ИП статус 9 ...",
        u"КПП не должен использоваться при проверке ИП",
        u"Некорректный формат даты",
        u"Некорректная дата (ранее 01.01.1991 г. или позднее текущей даты)",
    };
    static const char16_t *const company[] = {
        u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН и имел статус действующего в интервале ± 6 дней от даты запроса",
        u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН, но не имел статус действующего в интервале ± 6 дней от даты запроса",
        u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН| (в запросе не была указана дата)",
        u"Налогоплательщик ЮЛ с указанным ИНН зарегистрирован в ЕГРН, КПП или не соответствует ИНН или не указан",
        u"Налогоплательщик ЮЛ с указанными ИНН и КПП не зарегистрирован в ЕГРН",
        u"Некорректный ИНН",
        u"Недопустимое количество символов ИНН",
        u"Недопустимое количество символов КПП",
        u"Недопустимые символы в ИНН",
        u"Недопустимые символы в КПП",
        u"Неизвестный для ЮЛ статус 10 ...",
        u"Некорректный формат даты",
        u"Некорректная дата (ранее 01.01.1991 г. или позднее текущей даты)",
    };
    bool isNumber = false;
    const int code = state.trimmed().toInt(&isNumber);
    // toInt yields 0 for text that is no number, so without isNumber an unreadable state would be
    // shown as code 0, registered and active.
    if (!isNumber || code < 0 || code > 12)
        return u"???"_s;
    return QString::fromUtf16(fizik != 0 ? person[code] : company[code]);
}

} // namespace VatPayerCheck

// Each exit fills outcome, message and at least one box, so the caller need not build texts of its
// own. result keeps its initial value 1 on each early exit and becomes 0 only for the answer "0".
FnsStatusResult CheckFNSStatus(quint8 fizik, DayNumber date, const QString &name, const QString &inn,
                               const QString &kpp, const FnsRequestOptions &options)
{
    FnsStatusResult r;
    const QString innText = inn.trimmed();
    QString kppText = kpp.trimmed();

    // Requisites that fail the local checks are never sent.
    QString finding;
    // The KPP is checked only when CheckINN returns false, so a KPP problem cannot replace an INN
    // one. The text in finding, not a return value, then decides whether the request is refused.
    if (innText.isEmpty())
        finding = u"Для контрагента не указан ИНН"_s;
    else if (!CheckINN(innText, fizik, &finding))
        CheckKPP(kppText, fizik, &finding);
    if (!finding.isEmpty()) {
        r.outcome = FnsStatusResult::Outcome::InvalidRequisites;
        r.boxes.append(closeBox(kProblemCaption,
                                identityLines(name, innText, kppText, date)
                                    + u"||Причина отказа в запросе в ФНС России:|"_s + finding
                                    + u"||Устраните проблему и повторите запрос в ФНС России."_s));
        r.message = u"Ошибка в реквизитах: "_s + finding;
        return r;
    }
    // "0" is how a person without a KPP is recorded; the service takes a
    // sole proprietor without a KPP as an empty one and refuses any KPP.
    if (fizik != 0 && kppText == u"0"_s)
        kppText.clear();

    HttpRequest request;
    request.url = withoutTrailingSlash(VatPayerCheck::serviceAddress().value().trimmed())
        + u"/FNSNDSCAWS_2?wsdl"_s;
    request.method = HttpRequest::Method::Post;
    request.headers = {"Content-Type: text/xml", "SOAPAction: NdsRequest2"};
    // Built only now, after a KPP of "0" has been cleared for a person; the local check above
    // still saw the recorded "0".
    request.body = VatPayerCheck::buildRequest(innText, kppText, date);
    request.connectTimeoutMs = options.connectTimeoutMs;
    request.timeoutMs = options.timeoutMs;
    request.maxResponseSize = 1024 * 1024;

    HttpClient client;
    client.setCancelFlag(options.cancel);
    const HttpResponse response = client.perform(request);

    // Adds the general box after the specific one, where its caller has appended one, so the cause
    // is shown first. It works on r by reference and returns a copy.
    auto noStatus = [&r](FnsStatusResult::Outcome outcome) {
        r.outcome = outcome;
        r.message = kNoStatus;
        r.boxes.append(closeBox(kProblemCaption, kNoStatus + u" !"_s));
        return r;
    };

    if (!response.transferred()) {
        r.boxes.append(closeBox(kTransferCaption, u"Ошибка запроса на сервер ФНС: "_s
                                                      + QString::number(response.curlCode) + u"|"_s
                                                      + response.errorText));
        return noStatus(FnsStatusResult::Outcome::TransferFailed);
    }
    // An HTTP error is no answer of the service, whatever page came with it.
    if (response.httpStatus < 200 || response.httpStatus >= 300) {
        QString text = u"Ошибка запроса на сервер ФНС: HTTP "_s + QString::number(response.httpStatus) + u"|"_s
            + response.errorText;
        pugi::xml_document fault;
        // The body of an HTTP error may be a plain web page. If it does not parse or holds no
        // faultstring, no reason is added to the box.
        if (fault.load_buffer(response.body.constData(), size_t(response.body.size()))) {
            const QString reason = faultText(fault);
            if (!reason.isEmpty())
                text += u"|"_s + reason.left(200);
        }
        if (response.httpStatus == 403)
            text += u"|Возможно, сервер не принимает запросы с агентом пользователя программы: "
                    u"его можно сменить в настройках (User-Agent)."_s;
        r.boxes.append(closeBox(kTransferCaption, text));
        return noStatus(FnsStatusResult::Outcome::TransferFailed);
    }
    // Counted in bytes. An element with a State attribute and a value does not fit into ten, so
    // such a short reply cannot carry a status.
    if (response.body.size() <= 10) {
        r.boxes.append(closeBox(kTransferCaption, u"Сервер вернул пустой ответ на запрос !"_s));
        return noStatus(FnsStatusResult::Outcome::EmptyAnswer);
    }

    pugi::xml_document answer;
    const pugi::xml_parse_result parsed =
        answer.load_buffer(response.body.constData(), size_t(response.body.size()));
    if (!parsed) {
        r.boxes.append(closeBox(kTransferCaption, u"Ответ сервера ФНС не удалось прочитать: это не XML"_s));
        return noStatus(FnsStatusResult::Outcome::NoState);
    }
    r.state = firstAttribute(answer, "State").left(2);
    // The actuality date is kept apart for persons (flag exactly 1) and for
    // everyone else.
    r.actualDate = firstAttribute(answer, fizik == 1 ? "DTActFL" : "DTActUL").left(10);
    // Tested only after the date has been read, so a reply with a date but no status still returns
    // that date in actualDate.
    if (r.state.isEmpty())
        return noStatus(FnsStatusResult::Outcome::NoState);

    r.outcome = FnsStatusResult::Outcome::Answered;
    r.result = r.state == u"0"_s ? 0 : 1;
    r.message = VatPayerCheck::statusText(r.state, fizik);

    MessageRequest box;
    box.caption = u"Информация из ФНС России"_s;
    box.icon = r.result == 0 ? MessageIcon::Information : MessageIcon::Error;
    box.buttons = MessageButtons::Custom;
    box.customButtons = u"&1. ФНС|&2. ФССП|&3. Закрыть"_s;
    box.defaultButton = 3;
    box.text = u"Контрагент: "_s + name.left(80).trimmed() + u"||На запрос получен ответ из ФНС РФ:||ИНН: "_s
        + innText + u"|КПП: "_s + kppText + u"|Запрос на дату: "_s + dateText(date) + u" г.||Статус в ФНС РФ: "_s
        + r.state + u"|Актуальность статуса на: "_s + r.actualDate + u" г.||"_s + r.message
        + u"||Дополнительную информацию Вы можете получить на сайтах ФНС и ФССП России."_s;
    r.boxes.append(box);
    return r;
}

// The positions are zero-based here: the INN at 250 with length 20 is characters 251 to 270. A
// text that is too short gives empty fields, and an empty or non-numeric person flag becomes 0, a
// legal entity.
RequisitesCheckPlan CheckRequisites(const QString &counterpartyText, const QString &bankText,
                                    const BikDirectoryLookup &lookup)
{
    RequisitesCheckPlan plan;
    plan.name = counterpartyText.mid(0, 250).trimmed();
    plan.inn = counterpartyText.mid(250, 20).trimmed();
    plan.kpp = counterpartyText.mid(270, 20).trimmed();
    plan.fizik = quint8(counterpartyText.mid(290, 10).trimmed().toUInt());

    // A true return means that an error was found. Only the first 100 characters are checked,
    // BIK1, COUNT1, BIK2 and COUNT2 with 20 + 30 + 20 + 30; the bank name behind them is left out.
    if (CheckBankRequisites(bankText.left(100), 0, &plan.finding, lookup)) {
        MessageRequest question;
        question.caption = u"Сообщение"_s;
        question.icon = MessageIcon::Error;
        question.buttons = MessageButtons::YesNo;
        question.defaultButton = MessageAnswer::No;
        question.text = u"В банковских реквизитах контрагента:|"_s + plan.name.left(80).trimmed()
            + u"||Обнаружена ошибка:|"_s + plan.finding
            + u"||Продолжить проверку с запросом на сайт ФНС России ?"_s;
        plan.question = question;
    }
    return plan;
}

// Lays out 250 + 20 + 20 + 10 = 300 characters, the very slices CheckRequisites cuts; a field of
// another width would shift each one behind it.
QString requisitesCheckCounterpartyText(const Clients &client)
{
    using FieldText::pad;
    return pad(client.PAY_1, 250) + pad(client.INN, 20) + pad(client.KPP, 20) + pad(QString::number(client.FIZIK), 10);
}

// The four padded fields fill characters 1 to 100, the part CheckRequisites passes on, and BANK1
// follows from 101, so the order matters as much as the widths.
QString requisitesCheckBankText(const Clients &client)
{
    using FieldText::pad;
    return pad(client.BIK1, 20) + pad(client.COUNT1, 30) + pad(client.BIK2, 20) + pad(client.COUNT2, 30)
        + pad(client.BANK1, 250);
}
