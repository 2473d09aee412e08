/*
 * Asks the DaData service for its data version or for companies that match a query, and turns the
 * answers into plain records. Both calls go through Execute, which sends the request, leaves the
 * status to CheckStatus and hands back the body once it has parsed as JSON; the caller of Execute
 * then picks out the fields. The contact must be set beforehand, as it holds the access key, the
 * silence flags and the debug code page. Failures are not shown here but gathered as messages with
 * the key masked, while MapPartySuggestion and the message box functions work without a client
 * object.
 */
#include "counterparties/dadataclient.h"

#include <cmath>
#include <memory>

#include <cjson/cJSON.h>

#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include "core/datadictionary.h"
#include "platform/cp1251.h"
#include "platform/httpclient.h"
#include "platform/strformat.h"
#include "platform/wholefile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString KeyMask = u"*** ВАШ КЛЮЧ ДОСТУПА В СЕРВИС ***"_s;
const QString VersionPath = u"/api/v2/version"_s;
const QString PartyPath = u"/suggestions/api/4_1/rs/suggest/party"_s;

struct JsonDeleter
{
    // Deleting the root frees the whole tree, so the item pointers taken from it are valid only
    // while its Json lives.
    void operator()(cJSON *j) const { cJSON_Delete(j); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

QString printed(const cJSON *json, bool formatted)
{
    char *text = formatted ? cJSON_Print(json) : cJSON_PrintUnformatted(json);
    // cJSON returns null when it cannot build the text, and the caller then gets an empty string.
    if (!text)
        return {};
    QString out = QString::fromUtf8(text);
    cJSON_free(text);
    return out;
}

Json parse(const QByteArray &bytes)
{
    // The length is passed along, so the bytes need no closing zero.
    Json json(cJSON_ParseWithLength(bytes.constData(), size_t(bytes.size())));
    if (!json) {
        // The error pointer points into the parsed bytes, so it is read while they are still
        // there.
        const char *where = cJSON_GetErrorPtr();
        DebugPrint(u"[cJSON] %s"_s, {where ? QString::fromUtf8(where).left(80) : u"parse error"_s});
    }
    return json;
}

const cJSON *item(const cJSON *object, const char *name)
{
    // A null or a value that is no object gives null, so lookups can be nested without checks: a
    // missing "address" simply makes the fields inside it empty.
    return cJSON_IsObject(object) ? cJSON_GetObjectItemCaseSensitive(object, name) : nullptr;
}

// A text field: texts as they are, numbers as their digits (the service
// sends some codes either way); anything else is empty. Cut to `size`.
QString text(const cJSON *object, const char *name, qsizetype size)
{
    const cJSON *v = item(object, name);
    QString out;
    if (cJSON_IsString(v) && v->valuestring)
        out = QString::fromUtf8(v->valuestring);
    else if (cJSON_IsNumber(v))
        out = std::floor(v->valuedouble) == v->valuedouble && std::fabs(v->valuedouble) < 1e15
            ? QString::number(qint64(v->valuedouble))
            : QString::number(v->valuedouble);
    return out.left(size);
}

// A number field: numbers, or texts that read as one; anything else 0.
qint64 number(const cJSON *object, const char *name)
{
    const cJSON *v = item(object, name);
    double d = 0;
    if (cJSON_IsNumber(v)) {
        d = v->valuedouble;
    } else if (cJSON_IsString(v) && v->valuestring) {
        bool ok = false;
        d = QString::fromUtf8(v->valuestring).trimmed().toDouble(&ok);
        if (!ok)
            d = 0;
    }
    // A text may read as infinity or "nan", and converting such a value to an integer is
    // undefined. Up to 9e15 a double still holds each whole number exactly.
    if (!std::isfinite(d) || std::fabs(d) > 9e15)
        return 0;
    return qint64(d);
}

void addText(cJSON *object, const char *name, const QString &value)
{
    // A blank value leaves the key out of the request instead of sending an empty text.
    if (!value.trimmed().isEmpty())
        cJSON_AddStringToObject(object, name, value.trimmed().toUtf8().constData());
}

// An array of the filled values only; none filled leaves the key out. A
// location is an object with its kladr_id.
void addArray(cJSON *object, const char *name, const std::array<QString, 3> &values, const char *objectKey = nullptr)
{
    cJSON *array = nullptr;
    for (const QString &v : values) {
        if (v.trimmed().isEmpty())
            continue;
        // The array is created at the first filled value, so an empty one is not sent.
        if (!array)
            array = cJSON_AddArrayToObject(object, name);
        const QByteArray text = v.trimmed().toUtf8();
        cJSON *entry = cJSON_CreateString(text.constData());
        // With an object key the plain string is replaced by an object: "77" becomes
        // {"kladr_id":"77"}.
        if (objectKey) {
            cJSON_Delete(entry);
            entry = cJSON_CreateObject();
            cJSON_AddStringToObject(entry, objectKey, text.constData());
        }
        // The array takes over the entry, which is then freed together with the root.
        cJSON_AddItemToArray(array, entry);
    }
}

QString joinUrl(const QString &base, const QString &path)
{
    QString b = base.trimmed();
    // Slashes at the end of the configured address are dropped because the path begins with its
    // own.
    while (b.endsWith(u'/'))
        b.chop(1);
    return b + path;
}

QString lookupText(const QString &value, std::initializer_list<std::pair<const char *, QString>> table,
                   const QString &otherwise)
{
    // The match is exact and minds the case; an empty or unknown word gets the fallback.
    for (const auto &[word, out] : table)
        if (value == QLatin1String(word))
            return out;
    return otherwise;
}

} // namespace

DaDataClient::DaDataClient(DaDataOptions options) : m_options(options) {}

Setting<QString> DaDataClient::mainAddress()
{
    return Setting<QString>{u"BaseUrl"_s, u"https://dadata.ru"_s, u"DaData"_s, SettingKind::Config};
}

Setting<QString> DaDataClient::suggestionsAddress()
{
    return Setting<QString>{u"SuggestionsUrl"_s, u"https://suggestions.dadata.ru"_s, u"DaData"_s,
                            SettingKind::Config};
}

Setting<int> DaDataClient::debugCodePage()
{
    return Setting<int>{u"DebugCodePage"_s, -1, u"DaData"_s, SettingKind::Config};
}

Setting<QString> DaDataClient::userAgent()
{
    return Setting<QString>{u"UserAgent"_s, u"Mozilla/1.22 (compatible; MSIE 10.0; Windows 3.1)"_s, u"DaData"_s,
                            SettingKind::Config};
}

int DaDataClient::SetContact(const DaDataContact &contact)
{
    // The copy serves all later calls, so a changed key or flag takes effect only after another
    // SetContact.
    m_contact = contact;
    return 1;
}

QString DaDataClient::maskKey(const QString &text, const QString &key)
{
    const QString k = key.trimmed();
    // An empty key must stop here: replacing an empty string would put the mask between all the
    // characters of the text.
    if (k.isEmpty())
        return text;
    QString out = text;
    out.replace(k, KeyMask, Qt::CaseInsensitive);
    return out;
}

DayNumber DaDataClient::dayFromMilliseconds(qint64 ms)
{
    // A missing date is read as 0 and stays 0, that is, no date.
    if (ms <= 0)
        return 0;
    // Half a day is added so that the division rounds to the nearest midnight. 75600000 ms is
    // 21:00 on 1 January 1970 in UTC, already midnight of the 2nd in a zone three hours ahead;
    // (75600000 + 43200000) / 86400000 gives 1, the 2nd. 10800000 ms, 03:00 on the 1st, gives 0.
    const qint64 days = (ms + 43200000) / 86400000;
    return DayNumber(days + DayNumbers::Unix1970);
}

QByteArray DaDataClient::partyRequestJson(const DaDataPartyRequest &request)
{
    Json json(cJSON_CreateObject());
    addText(json.get(), "query", request.QUERY.left(120));
    // A count of 0 leaves the key out and so the choice to the service. Other values are held
    // within 0 to 20: 50 is sent as 20 and -3 as 0.
    if (request.COUNT != 0)
        cJSON_AddNumberToObject(json.get(), "count", qBound(0, request.COUNT, 20));
    addText(json.get(), "type", request.TYPE);
    addArray(json.get(), "status", request.STATUS);
    addArray(json.get(), "okved", request.OKVED);
    addArray(json.get(), "locations", request.LOCATIONS, "kladr_id");
    addArray(json.get(), "locations_boost", request.LOCATIONS_BOOST, "kladr_id");
    return printed(json.get(), false).toUtf8();
}

bool DaDataClient::readPartyAnswer(const QByteArray &bytes, DaDataPartyAnswer &answer)
{
    // The answer is emptied first, so nothing of an earlier one remains when the reading fails.
    answer = {};
    const Json json = parse(bytes);
    if (!cJSON_IsObject(json.get()))
        return false;
    const cJSON *list = item(json.get(), "suggestions");
    // An object without the list counts as an answer with nothing found; false is kept for bytes
    // that are no JSON object.
    if (!cJSON_IsArray(list))
        return true;
    const cJSON *entry = nullptr;
    cJSON_ArrayForEach(entry, list)
    {
        if (answer.SUGGESTIONS.size() >= 20)
            break;
        DaDataSuggestion s;
        s.UNRESTRICTED_VALUE = text(entry, "unrestricted_value", 998);
        // Absent or null parts do not stop the reading: their texts stay empty and their numbers
        // 0, and the suggestion is still added.
        const cJSON *data = item(entry, "data");
        s.BRANCH_COUNT = number(data, "branch_count");
        s.BRANCH_TYPE = text(data, "branch_type", 20);
        s.INN = text(data, "inn", 20);
        s.KPP = text(data, "kpp", 20);
        s.OGRN = text(data, "ogrn", 20);
        s.OKPO = text(data, "okpo", 20);
        s.OKVED = text(data, "okved", 20);
        s.TYPE = text(data, "type", 20);
        s.OKATO = text(data, "okato", 20);
        s.OKTMO = text(data, "oktmo", 20);
        s.PHONES = text(data, "phones", 80);
        s.EMAILS = text(data, "emails", 80);
        s.OGRN_DATE = number(data, "ogrn_date");
        const cJSON *management = item(data, "management");
        s.MANAGEMENT_NAME = text(management, "name", 128);
        s.MANAGEMENT_POST = text(management, "post", 128);
        const cJSON *state = item(data, "state");
        s.ACTUALITY_DATE = number(state, "actuality_date");
        s.REGISTRATION_DATE = number(state, "registration_date");
        s.LIQUIDATION_DATE = number(state, "liquidation_date");
        s.STATUS = text(state, "status", 20);
        const cJSON *address = item(data, "address");
        s.ADDRESS = text(address, "unrestricted_value", 998);
        const cJSON *addressData = item(address, "data");
        s.GEO_LAT = text(addressData, "geo_lat", 20);
        s.GEO_LON = text(addressData, "geo_lon", 20);
        answer.SUGGESTIONS.append(s);
    }
    return true;
}

int MapPartySuggestion(const DaDataSuggestion &s, DaDataCompany &company)
{
    company = {};
    // A suggestion without a name gives no company: the result is 0 and the record stays empty.
    if (s.UNRESTRICTED_VALUE.trimmed().isEmpty())
        return 0;
    company.DANAME = s.UNRESTRICTED_VALUE.left(255);
    // The texts were already cut when the answer was read and are cut again here to the company's
    // own lengths, such as 20 and then 19 characters for the INN.
    company.DAINN = s.INN.left(19);
    company.DAKPP = s.KPP.left(19);
    company.DAOGRN = s.OGRN.left(20);
    // An unknown type is shown as question marks, so that it stands out in the list.
    company.DALIZO = lookupText(s.TYPE, {{"LEGAL", u"ЮЛ"_s}, {"INDIVIDUAL", u"ИП"_s}}, u"??"_s);
    company.DAADDRESS = s.ADDRESS.left(255);
    company.DAACTDATE = DaDataClient::dayFromMilliseconds(s.ACTUALITY_DATE);
    company.DAREGDATE = DaDataClient::dayFromMilliseconds(s.REGISTRATION_DATE);
    company.DALIQDATE = DaDataClient::dayFromMilliseconds(s.LIQUIDATION_DATE);
    company.DASTATUS = lookupText(s.STATUS,
                                  {{"ACTIVE", u"действующая"_s},
                                   {"LIQUIDATING", u"ликвидируется"_s},
                                   {"LIQUIDATED", u"ликвидирована"_s},
                                   {"BANKRUPT", u"банкротство"_s},
                                   {"REORGANIZING", u"реорганизация"_s}},
                                  u"???"_s);
    company.DADIR = s.MANAGEMENT_NAME.left(80);
    company.DADOL = s.MANAGEMENT_POST.left(80);
    // The bounds are applied in 64 bits before narrowing, so a huge count becomes 999999 instead
    // of wrapping round.
    company.DABCOUNT = qint32(qBound(qint64(0), s.BRANCH_COUNT, qint64(999999)));
    // An unknown branch type stays blank, unlike an unknown status or type, which shows question
    // marks.
    company.DABTYPE = lookupText(s.BRANCH_TYPE, {{"MAIN", u"головной"_s}, {"BRANCH", u"филиал"_s}}, QString());
    company.DAOKVED = s.OKVED.left(80);
    company.DAOKPO = s.OKPO.left(20);
    company.DAOKATO = s.OKATO.left(20);
    company.DAOKTMO = s.OKTMO.left(20);
    company.DALAT = s.GEO_LAT.left(20);
    company.DALON = s.GEO_LON.left(20);
    company.DAOGRDATE = DaDataClient::dayFromMilliseconds(s.OGRN_DATE);
    return 1;
}

void DaDataClient::message(const QString &text)
{
    // The key is masked on entry, because the text may quote an answer or an error that repeats
    // it.
    m_messages.append(maskKey(text, m_contact.SAPIKEY));
}

void DaDataClient::debugFile(const QString &name, const QString &content)
{
    // Two conditions switch the debug files on: a code page other than -1 and a Debug folder that
    // already exists, as it is not created here.
    if (m_contact.LDEBUGCODEPAGE == -1)
        return;
    const QDir folder(QDir(DataDictionary::dataFolder()).filePath(u"Debug"_s));
    if (!folder.exists())
        return;
    const QString masked = maskKey(content, m_contact.SAPIKEY);
    // The first character decides the extension: a JSON answer goes to .json, while a request,
    // which begins with GET or POST, goes to .txt.
    const bool json = masked.startsWith(u'[') || masked.startsWith(u'{');
    QByteArray bytes;
    if (m_contact.LDEBUGCODEPAGE == 1251) {
        if (Result<QByteArray> encoded = Cp1251::encode(masked))
            bytes = encoded.value();
    }
    // UTF-8 for 65001, for other code pages and for a text CP1251 cannot hold.
    if (bytes.isEmpty())
        bytes = masked.toUtf8();
    (void)WholeFile::write(folder.filePath(name + (json ? u".json"_s : u".txt"_s)), bytes);
}

bool DaDataClient::Execute(const QString &place, Method method, const QString &url, const QByteArray &body,
                           QByteArray &json)
{
    // The results of the previous call are cleared first, so a failed request cannot be taken for
    // the earlier answer. The output is filled only on success, while the status and the raw
    // response stay readable after a failure too.
    json.clear();
    m_response.clear();
    m_lastStatus = 0;
    const QString methodName = method == Method::Get ? u"GET"_s : u"POST"_s;
    QString request = methodName + u' ' + url;
    if (!body.isEmpty())
        request += u" -> "_s + QString::fromUtf8(body);
    // The request is written out before it is sent, so a trace remains even if the call does not
    // come back.
    debugFile(place + u"_Request"_s, request);

    HttpRequest r;
    r.url = url;
    r.method = method == Method::Get ? HttpRequest::Method::Get : HttpRequest::Method::Post;
    r.headers = {"Content-Type: application/json", "Accept: application/json",
                 "Authorization: Token " + m_contact.SAPIKEY.trimmed().toUtf8()};
    r.body = body;
    r.connectTimeoutMs = m_options.connectTimeoutMs;
    r.timeoutMs = m_options.timeoutMs;
    r.userAgent = userAgent().value();
    HttpClient client;
    client.setCancelFlag(m_options.cancel);
    const HttpResponse got = client.perform(r);
    m_curlResult = got.curlCode;
    // The status and the body must be stored before CheckStatus is called, since it reads them
    // from the members.
    m_lastStatus = got.httpStatus;
    m_response = got.body;
    debugFile(place + u"_Response1"_s, QString::fromUtf8(got.body));

    // A cancelled request ends without a message, as it is not a fault to report.
    if (got.cancelled)
        return false;
    const QString curlText = got.detail.isEmpty() ? got.errorText : got.detail;
    if (CheckStatus(place, got.curlCode, curlText) != 200)
        return false;
    // This parse serves to reject a body that is no JSON and to print the debug copy. The caller
    // gets the raw bytes and parses them again.
    const Json parsed = parse(got.body);
    if (!parsed) {
        if (!m_contact.BSILENTMODE)
            message(u"ВНИМАНИЕ ! НЕ УДАЛОСЬ ВЫПОЛНИТЬ ЗАПРОС.||Ответ сервиса DaData не прочитан (это не JSON).||"
                    u"Место проблемы:   "_s
                    + place + u"|Ответ:            "_s + QString::fromUtf8(got.body).left(200));
        return false;
    }
    debugFile(place + u"_Response2"_s, printed(parsed.get(), true));
    json = got.body;
    return true;
}

int DaDataClient::CheckStatus(const QString &place, int curlCode, const QString &curlText)
{
    // A transport error comes first because no usable HTTP answer exists then. It returns 0 and
    // has its own silence flag, BSILENTCURL, while BSILENTMODE covers bad statuses and unreadable
    // answers.
    if (curlCode != 0) {
        if (!m_contact.BSILENTCURL)
            message(u"ВНИМАНИЕ ! НЕ УДАЛОСЬ ВЫПОЛНИТЬ ЗАПРОС.||Проверьте настройки доступа к сервису DaData.|"
                    u"Устраните проблему и повторите операцию.||Место проблемы:   "_s
                    + place + u"|Ошибка Curl:      "_s + curlText);
        return 0;
    }
    if (m_lastStatus == 200)
        return 200;
    QString shown;
    const Json error = parse(m_response);
    // One of the three keys is enough to treat the body as the service's own error; any other
    // body, such as an HTML page from a proxy, is quoted as it is, up to 2000 characters.
    const bool isError = cJSON_IsObject(error.get())
        && (item(error.get(), "family") || item(error.get(), "reason") || item(error.get(), "message"));
    if (isError) {
        shown = u"ВНИМАНИЕ ! НЕ УДАЛОСЬ ВЫПОЛНИТЬ ЗАПРОС.|При запросе справочника ЕГРЮЛ / ЕГРИП получена ошибка.||"
               u"Место проблемы: "_s
            + place + u"|HTTP статус:    "_s + QString::number(m_lastStatus) + u"||Группа:         "_s
            + text(error.get(), "family", 40) + u"|Причина:        "_s + text(error.get(), "reason", 120)
            + u"|Текст:          "_s + text(error.get(), "message", 250);
    } else {
        shown = u"ВНИМАНИЕ ! НЕ УДАЛОСЬ ВЫПОЛНИТЬ ЗАПРОС.||Проверьте настройки сервиса DaData.|"
               u"Устраните проблему и повторите операцию.||Место проблемы:   "_s
            + place + u"|HTTP статус:      "_s + QString::number(m_lastStatus) + u"||Ошибка:           "_s
            + QString::fromUtf8(m_response).left(2000);
    }
    if (!m_contact.BSILENTMODE)
        message(shown);
    // The status is returned even when the message is silenced, so the caller still sees the
    // failure.
    return m_lastStatus;
}

DayNumber DaDataClient::DaData_Version()
{
    QByteArray json;
    if (!Execute(u"DaData_Version"_s, Method::Get, joinUrl(mainAddress().value(), VersionPath), {}, json))
        return 0;
    const Json parsed = parse(json);
    // If either level is missing, the lookup gives null and the date text comes out empty.
    const cJSON *resources = item(item(parsed.get(), "suggestions"), "resources");
    // The key is Cyrillic and cJSON compares bytes, so this source must be compiled with UTF-8
    // string literals. Ten characters hold a whole dd.MM.yyyy date.
    const QString date = text(resources, "ЕГРЮЛ", 10).trimmed();
    return DayNumbers::fromDate(QDate::fromString(date, u"dd.MM.yyyy"_s));
}

int DaDataClient::DaData_Party(const DaDataPartyRequest &request, DaDataPartyAnswer &answer)
{
    answer = {};
    const QByteArray body = partyRequestJson(request);
    // A request with nothing filled in still prints as "{}" and is sent; the body is empty only
    // when the JSON could not be printed.
    if (body.isEmpty())
        return 0;
    QByteArray json;
    if (!Execute(u"DaData_Party"_s, Method::Post, joinUrl(suggestionsAddress().value(), PartyPath), body, json))
        return 0;
    // An answer without suggestions also returns 1, so the caller must look at the list to know
    // whether anything was found.
    return readPartyAnswer(json, answer) ? 1 : 0;
}

MessageRequest daDataMessageRequest(const QString &text)
{
    MessageRequest box;
    box.caption = u"Интеграция DaData «Данные контрагентов»"_s;
    box.text = text.trimmed();
    box.icon = MessageIcon::Information;
    box.buttons = MessageButtons::Custom;
    box.customButtons = u"&1. Закрыть|&2. Копировать"_s;
    // The messages line up their values with runs of spaces, which needs a fixed-pitch font.
    box.fixedPitch = true;
    return box;
}

void DaDataMessage(const QString &text)
{
    const MessageRequest box = daDataMessageRequest(text);
    // The buttons count from 1, so 2 is the copy button.
    if (showMessageBox(box) != 2)
        return;
    // The clipboard needs a GUI application and its main thread; elsewhere the text is not copied.
    // The "|" marks become line breaks, so the pasted text has the lines of the box.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        app && QThread::currentThread() == app->thread())
        QGuiApplication::clipboard()->setText(QString(box.text).replace(u'|', u"\r\n"_s));
}
