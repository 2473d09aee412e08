/*
 * Checks the company lookup stage by stage: filters become request JSON, answers become company
 * rows, and a picked row fills a counterparty. The conversions are tested without a network, while
 * the tests on DaDataServerTest run whole searches against a local HTTPS server with canned
 * answers. That fixture must start the server before it stores the server's address and
 * certificate file in the settings the client reads. Those tests then judge the returned rows,
 * messages and register date together with the requests the server recorded. The remaining tests
 * cover the order of the row source and the texts shown around the list.
 */
#include "counterparties/dadataclient.h"
#include "counterparties/companyrowsource.h"
#include "counterparties/dadatasearch.h"

#include <QDate>
#include <QTimeZone>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "core/clients.h"
#include "platform/httpclient.h"
#include "support/cannedhttpsserver.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Contains letters, so its upper-case form differs; the masking tests rely on that.
const QString Key = u"0123456789abcdef0123456789abcdef01234567"_s;
const QByteArray VersionPath = "/api/v2/version";
const QByteArray PartyPath = "/suggestions/api/4_1/rs/suggest/party";

// Comparing parsed objects leaves key order and spacing out of the check. Text that does not parse
// gives an empty object, which then fails the comparison.
QJsonObject jsonOf(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// One suggestion as the service writes it.
QJsonObject suggestion(const QString &name, const QString &inn, const QJsonObject &extra = {})
{
    // The dates are milliseconds since 1970 in UTC: 1594339200000 is midnight on 10.07.2020 and
    // 677376000000 is midnight on 20.06.1991.
    QJsonObject data{{u"inn"_s, inn},
                     {u"kpp"_s, u"773601001"_s},
                     {u"ogrn"_s, u"1027700132195"_s},
                     {u"type"_s, u"LEGAL"_s},
                     {u"branch_type"_s, u"MAIN"_s},
                     {u"branch_count"_s, 3},
                     {u"management"_s, QJsonObject{{u"name"_s, u"Иванов Иван"_s}, {u"post"_s, u"ПРЕЗИДЕНТ"_s}}},
                     {u"address"_s, QJsonObject{{u"unrestricted_value"_s, u"117312, г Москва, ул Вавилова, д 19"_s}}},
                     {u"state"_s, QJsonObject{{u"status"_s, u"ACTIVE"_s},
                                              {u"actuality_date"_s, 1594339200000.0},
                                              {u"registration_date"_s, 677376000000.0},
                                              {u"liquidation_date"_s, QJsonValue()}}}};
    // An extra replaces the whole value under its key and is not merged into it. A case that
    // passes "state" with just a status therefore also loses the three dates, and a "management"
    // with just a post loses the name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        data.insert(it.key(), it.value());
    return QJsonObject{{u"value"_s, name}, {u"unrestricted_value"_s, name}, {u"data"_s, data}};
}

// Names run backwards through the alphabet and tax numbers run upwards: i = 0 gives "Я" with
// 7707083810, i = 1 gives "Ю" with 7707083811. The number keeps ten digits up to i = 89, and the
// letter stays a Russian capital up to i = 31.
QByteArray answerOf(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(suggestion(u"ПАО \"КОМПАНИЯ %1\""_s.arg(QChar(u'Я' - i)), u"77070838%1"_s.arg(10 + i)));
    return QJsonDocument(QJsonObject{{u"suggestions"_s, list}}).toJson(QJsonDocument::Compact);
}

// The content type stays JSON even for the HTML bodies used below, so the client has to go by the
// status and the body.
CannedAnswer json(const QByteArray &body, int status = 200)
{
    CannedAnswer a;
    a.status = status;
    a.body = body;
    a.contentType = "application/json";
    return a;
}

// The two register dates differ on purpose of the check: the search must report 13.01.2017 from
// "ЕГРЮЛ", and reading the other entry would give 01.01.2017.
const QByteArray VersionAnswer =
    R"({"dadata":{"version":"stage"},"suggestions":{"version":"20.5","resources":{"ЕГРЮЛ":"13.01.2017","ФИАС":"01.01.2017"}}})";

// Compares the exact bytes, so the key order (query, count, then the filter) and the compact form
// are part of what is checked. A filter that selects nothing must leave its key out entirely.
TEST(DaDataRequest, JsonByFilter)
{
    const struct
    {
        const char *name;
        // The initialisers are query, region code, status choice and type choice. Status 1 and
        // type 2 mean no restriction; status 2 to 6 select one state each, and type 0 or 1 selects
        // legal entities or sole proprietors. Region 5 is sent as "05", padded to two digits, and
        // region 0 is not sent.
        DaDataSearch::Filters filters;
        QByteArray expected;
    } cases[] = {
        {"query and count only", {u"  7707083893 "_s, 0, 1, 2}, R"({"query":"7707083893","count":20})"},
        {"active", {u"q"_s, 0, 2, 2}, R"({"query":"q","count":20,"status":["ACTIVE"]})"},
        {"liquidating", {u"q"_s, 0, 3, 2}, R"({"query":"q","count":20,"status":["LIQUIDATING"]})"},
        {"liquidated", {u"q"_s, 0, 4, 2}, R"({"query":"q","count":20,"status":["LIQUIDATED"]})"},
        {"bankrupt", {u"q"_s, 0, 5, 2}, R"({"query":"q","count":20,"status":["BANKRUPT"]})"},
        {"reorganizing", {u"q"_s, 0, 6, 2}, R"({"query":"q","count":20,"status":["REORGANIZING"]})"},
        {"region 00 sends no location", {u"q"_s, 0, 1, 2}, R"({"query":"q","count":20})"},
        {"region 05", {u"q"_s, 5, 1, 2}, R"({"query":"q","count":20,"locations":[{"kladr_id":"05"}]})"},
        {"region 77", {u"q"_s, 77, 1, 2}, R"({"query":"q","count":20,"locations":[{"kladr_id":"77"}]})"},
        {"legal entities", {u"q"_s, 0, 1, 0}, R"({"query":"q","count":20,"type":"LEGAL"})"},
        {"sole proprietors", {u"q"_s, 0, 1, 1}, R"({"query":"q","count":20,"type":"INDIVIDUAL"})"},
        {"cyrillic query", {u"Сбербанк"_s, 0, 1, 2}, R"({"query":"Сбербанк","count":20})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DaDataClient::partyRequestJson(DaDataSearch::partyRequest(c.filters)), c.expected);
    }

    // Checks the serialiser's own limits, past the filters. A query of 130 letters is cut to 120,
    // counted in characters although each takes two bytes in UTF-8. Blank list entries are
    // dropped, and a list with nothing left, like OKVED here, loses its key. The unset count is
    // not written either.
    DaDataPartyRequest raw;
    raw.QUERY = QString(130, u'я');
    raw.STATUS = {QString(), u"ACTIVE"_s, QString()};
    raw.OKVED = {u" "_s, QString(), QString()};
    EXPECT_EQ(jsonOf(DaDataClient::partyRequestJson(raw)),
              (QJsonObject{{u"query"_s, QString(120, u'я')}, {u"status"_s, QJsonArray{u"ACTIVE"_s}}}));
}

TEST(DaDataMapping, SuggestionToCompany)
{
    // Midnight in Moscow on 10.07.2020 is 21:00 UTC on 09.07.2020, while the default answer holds
    // UTC midnight, which is 03:00 in Moscow. Both must map to 10 July, so a conversion by the UTC
    // date would fail the Moscow case by one day.
    const qint64 moscowMidnight = QDateTime(QDate(2020, 7, 10), QTime(0, 0), QTimeZone("Europe/Moscow"))
                                      .toMSecsSinceEpoch();
    const DayNumber july10 = DayNumbers::fromDate(QDate(2020, 7, 10));
    // Each case changes one part of the default suggestion and looks at one field. Unknown codes
    // must give a placeholder or an empty text instead of failing the row, and numbers must be
    // accepted both as JSON numbers and as texts.
    const struct
    {
        const char *name;
        QJsonObject extra;
        const char *field;
        QString expected;
    } cases[] = {
        {"legal entity", {}, "DALIZO", u"ЮЛ"_s},
        {"sole proprietor", {{u"type"_s, u"INDIVIDUAL"_s}}, "DALIZO", u"ИП"_s},
        {"other type", {{u"type"_s, u"FOREIGN"_s}}, "DALIZO", u"??"_s},
        {"active", {}, "DASTATUS", u"действующая"_s},
        {"bankrupt", {{u"state"_s, QJsonObject{{u"status"_s, u"BANKRUPT"_s}}}}, "DASTATUS", u"банкротство"_s},
        {"reorganizing", {{u"state"_s, QJsonObject{{u"status"_s, u"REORGANIZING"_s}}}}, "DASTATUS",
         u"реорганизация"_s},
        {"unknown status", {{u"state"_s, QJsonObject{{u"status"_s, u"SLEEPING"_s}}}}, "DASTATUS", u"???"_s},
        {"head office", {}, "DABTYPE", u"головной"_s},
        {"branch", {{u"branch_type"_s, u"BRANCH"_s}}, "DABTYPE", u"филиал"_s},
        {"other branch type", {{u"branch_type"_s, u"X"_s}}, "DABTYPE", QString()},
        {"branch count as a text", {{u"branch_count"_s, u"12"_s}}, "DABCOUNT", u"12"_s},
        {"inn as a number", {{u"inn"_s, 7707083893.0}}, "DAINN", u"7707083893"_s},
        {"over-long post is cut",
         {{u"management"_s, QJsonObject{{u"post"_s, QString(200, u'Д')}}}}, "DADOL", QString(80, u'Д')},
        {"unknown fields", {{u"finance"_s, QJsonObject{{u"tax_system"_s, u"USN"_s}}}}, "DAKPP", u"773601001"_s},
        {"actuality at UTC midnight", {}, "DAACTDATE", QString::number(july10)},
        {"Moscow midnight", {{u"state"_s, QJsonObject{{u"actuality_date"_s, double(moscowMidnight)}}}},
         "DAACTDATE", QString::number(july10)},
        {"liquidation null", {}, "DALIQDATE", u"0"_s},
        {"liquidation 0", {{u"state"_s, QJsonObject{{u"liquidation_date"_s, 0}}}}, "DALIQDATE", u"0"_s},
        {"liquidation as a text",
         {{u"state"_s, QJsonObject{{u"liquidation_date"_s, QString::number(moscowMidnight)}}}}, "DALIQDATE",
         QString::number(july10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Goes through real JSON text, so the reader and the mapping are checked together,
        // including the type each value has in the answer.
        const QByteArray body = QJsonDocument(QJsonObject{{u"suggestions"_s,
                                                           QJsonArray{suggestion(u"ПАО СБЕРБАНК"_s, u"7707083893"_s,
                                                                                 c.extra)}}})
                                    .toJson();
        DaDataPartyAnswer answer;
        ASSERT_TRUE(DaDataClient::readPartyAnswer(body, answer));
        ASSERT_EQ(answer.SUGGESTIONS.size(), 1);
        DaDataCompany company;
        // The mapping returns 1 for a usable suggestion and 0 for one it rejects.
        ASSERT_EQ(MapPartySuggestion(answer.SUGGESTIONS.first(), company), 1);
        // Numbers are turned into texts so that one expected column serves every field. A name
        // that is not in this table yields an empty string, so a case for a further field needs an
        // entry here too.
        const QHash<QString, QString> fields{
            {u"DALIZO"_s, company.DALIZO},   {u"DASTATUS"_s, company.DASTATUS},
            {u"DABTYPE"_s, company.DABTYPE}, {u"DABCOUNT"_s, QString::number(company.DABCOUNT)},
            {u"DAINN"_s, company.DAINN},     {u"DADOL"_s, company.DADOL},
            {u"DAKPP"_s, company.DAKPP},     {u"DAACTDATE"_s, QString::number(company.DAACTDATE)},
            {u"DALIQDATE"_s, QString::number(company.DALIQDATE)}};
        EXPECT_EQ(fields.value(QString::fromLatin1(c.field)), c.expected);
        EXPECT_EQ(company.DANAME, u"ПАО СБЕРБАНК"_s);
    }

    // A suggestion without a name is rejected, and the target is reset as well: the stale tax
    // number must be gone, or a caller reusing the object would show the previous company's data.
    DaDataSuggestion nameless;
    nameless.INN = u"7707083893"_s;
    DaDataCompany company;
    company.DAINN = u"stale"_s;
    EXPECT_EQ(MapPartySuggestion(nameless, company), 0);
    EXPECT_EQ(company, DaDataCompany());
    DaDataPartyAnswer answer;
    EXPECT_FALSE(DaDataClient::readPartyAnswer("{not json", answer));
}

// The mask replaces each occurrence whatever its case, here "ABCdef12" and "abcDEF12" for the key
// "abcdef12". A key of blanks must leave the text as it is.
TEST(DaDataMapping, KeyMaskIgnoresCaseAndABlankKeyMasksNothing)
{
    const QString masked = u"*** ВАШ КЛЮЧ ДОСТУПА В СЕРВИС ***"_s;
    EXPECT_EQ(DaDataClient::maskKey(u"Token ABCdef12 bad, abcDEF12!"_s, u"abcdef12"_s),
              u"Token "_s + masked + u" bad, "_s + masked + u"!"_s);
    EXPECT_EQ(DaDataClient::maskKey(u"Token abc"_s, u"  "_s), u"Token abc"_s);
}

// Runs searches over a real HTTPS connection to a local server. Tests call serve() first, then
// search with contact(), then read m_server.requests().
class DaDataServerTest : public ::testing::Test
{
protected:
    // These settings are shared by the whole process; left in place they would send later tests to
    // a server that has stopped.
    void TearDown() override
    {
        HttpClient::caFileSetting().remove();
        DaDataClient::mainAddress().remove();
        DaDataClient::suggestionsAddress().remove();
    }

    // The order matters: the certificate file and the base address are taken from the started
    // server. It may be called repeatedly in one test, and the caller below counts on the request
    // record starting afresh each time.
    void serve(const QMap<QByteArray, CannedAnswer> &routes)
    {
        QString error;
        ASSERT_TRUE(m_server.start(routes, &error)) << error.toStdString();
        // The client verifies the server's certificate against this file, without which the
        // connection to the local server would be refused.
        HttpClient::caFileSetting().setValue(m_server.caFile());
        DaDataClient::mainAddress().setValue(m_server.baseUrl());
        // The extra slash at the end checks how the address and the path are joined: the recorded
        // path must still equal PartyPath, with no doubled slash.
        DaDataClient::suggestionsAddress().setValue(m_server.baseUrl() + u"/"_s);
    }

    DaDataContact contact() const
    {
        DaDataContact c;
        c.SAPIKEY = Key;
        return c;
    }

    CannedHttpsServer m_server;
};

TEST_F(DaDataServerTest, EachAnswerWithItsRowsAndMessage)
{
    // The refusal repeats the key in upper case, so the message shown to the user passes the check
    // only if masking ignores case.
    const QByteArray echoedKey = R"({"family":"CLIENT_ERROR","reason":"Forbidden","message":"Token )"
        + Key.toUpper().toUtf8() + R"( is not valid"})";
    // Covers the outcomes that must be told apart: rows, an empty list that is no error, a refused
    // key, a server failure and an unreadable body. An error gives no rows and exactly one
    // message.
    const struct
    {
        const char *name;
        CannedAnswer party;
        int rows;
        QString message;  // the one message, or empty for none
        bool keyRefused;
    } cases[] = {
        {"one company", json(answerOf(1)), 1, {}, false},
        {"twenty companies", json(answerOf(20)), 20, {}, false},
        {"empty list", json(R"({"suggestions":[]})"), 0, {}, false},
        {"403 echoing the key", json(echoedKey, 403), 0,
         u"ВНИМАНИЕ ! НЕ УДАЛОСЬ ВЫПОЛНИТЬ ЗАПРОС.|При запросе справочника ЕГРЮЛ / ЕГРИП получена ошибка.||"
         u"Место проблемы: DaData_Party|HTTP статус:    403||Группа:         CLIENT_ERROR|"
         u"Причина:        Forbidden|Текст:          Token *** ВАШ КЛЮЧ ДОСТУПА В СЕРВИС *** is not valid"_s,
         true},
        {"500 with an HTML page", json("<html><body>Internal error</body></html>", 500), 0,
         u"ВНИМАНИЕ ! НЕ УДАЛОСЬ ВЫПОЛНИТЬ ЗАПРОС.||Проверьте настройки сервиса DaData.|Устраните проблему и "
         u"повторите операцию.||Место проблемы:   DaData_Party|HTTP статус:      500||"
         u"Ошибка:           <html><body>Internal error</body></html>"_s,
         false},
        {"malformed JSON", json(R"({"suggestions":[{"value":)"), 0,
         u"ВНИМАНИЕ ! НЕ УДАЛОСЬ ВЫПОЛНИТЬ ЗАПРОС.||Ответ сервиса DaData не прочитан (это не JSON).||"
         u"Место проблемы:   DaData_Party|Ответ:            {\"suggestions\":[{\"value\":"_s,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting per case makes requests[0] the first request of this case.
        serve({{PartyPath, c.party}, {VersionPath, json(VersionAnswer)}});
        // The filters ask for active companies of either type, which explains the status in the
        // expected body. The final 0 says the register date is not known yet and so triggers the
        // version request.
        const DaDataSearch::Outcome got = DaDataSearch::run({u"7707083893"_s, 0, 2, 2}, contact(), 0);
        EXPECT_EQ(got.rows.size(), c.rows);
        EXPECT_EQ(got.keyRefused, c.keyRefused);
        EXPECT_EQ(got.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        for (const QString &m : got.messages)
            EXPECT_FALSE(m.contains(Key, Qt::CaseInsensitive));
        if (c.rows > 0) {
            // The mapping alone yields "ЮЛ"; the search shortens it to one letter, the form the
            // pick and the tab texts work with.
            EXPECT_EQ(got.rows.first().DALIZO, u"Ю"_s);
        }

        const QList<RecordedRequest> requests = m_server.requests();
        // Fatal, because the checks below index the first request.
        ASSERT_GE(requests.size(), 1);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, PartyPath);
        EXPECT_EQ(requests[0].header("Authorization"), "Token " + Key.toUtf8());
        EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
        EXPECT_EQ(requests[0].header("Accept"), "application/json");
        EXPECT_EQ(requests[0].body, R"({"query":"7707083893","count":20,"status":["ACTIVE"]})");
        // The version is asked while the register date is unknown, but not
        // with a key the service refused.
        if (c.keyRefused) {
            EXPECT_EQ(requests.size(), 1);
        } else {
            // The version request follows the company request even after a 500 or a malformed
            // answer, and its date is returned although the search itself failed.
            ASSERT_EQ(requests.size(), 2);
            EXPECT_EQ(requests[1].method, "GET");
            EXPECT_EQ(requests[1].path, VersionPath);
            EXPECT_EQ(got.registerDate, DayNumbers::fromDate(QDate(2017, 1, 13)));
        }
    }
}

TEST_F(DaDataServerTest, AStallEndsAtTheOverallTimeOutWithTheTransferMessage)
{
    CannedAnswer stall = json(answerOf(1));
    // The server waits 30 seconds while the client gives up after 1.5, so it is the client's limit
    // that ends the call.
    stall.delaySeconds = 30;
    serve({{PartyPath, stall}, {VersionPath, json(VersionAnswer)}});
    DaDataOptions options;
    options.timeoutMs = 1500;
    const DaDataSearch::Outcome got = DaDataSearch::run({u"сбер"_s, 0, 1, 2}, contact(), 0, options);
    EXPECT_EQ(got.rows.size(), 0);
    ASSERT_EQ(got.messages.size(), 1);
    // Compares just the beginning, because the words after "Ошибка Curl:" come from the transfer
    // library and may vary.
    EXPECT_TRUE(got.messages[0].startsWith(
        u"ВНИМАНИЕ ! НЕ УДАЛОСЬ ВЫПОЛНИТЬ ЗАПРОС.||Проверьте настройки доступа к сервису DaData.|"
        u"Устраните проблему и повторите операцию.||Место проблемы:   DaData_Party|Ошибка Curl:      "_s))
        << got.messages[0].toStdString();
    EXPECT_EQ(got.registerDate, 0);
    // After a failed transfer the version is not asked, which spares the user a second wait for
    // the time-out; the date stays 0.
    EXPECT_EQ(m_server.requests().size(), 1);
}

// Three searches share one server whose version answer fails. The first two start with the date 0
// and so ask for it each time; the third already has a date and sends the company request alone,
// giving five requests in total.
TEST_F(DaDataServerTest, VersionIsAskedAgainAfterAFailureAndNotOnceKnown)
{
    serve({{PartyPath, json(answerOf(3))}, {VersionPath, json("<html>busy</html>", 503)}});
    DaDataContact silent = contact();
    // In silent mode the failed version request must leave no message, while the company rows
    // still arrive.
    silent.BSILENTMODE = true;
    const DaDataSearch::Outcome first = DaDataSearch::run({u"q"_s}, silent, 0);
    EXPECT_EQ(first.rows.size(), 3);
    EXPECT_EQ(first.registerDate, 0);
    EXPECT_EQ(first.messages, QStringList());

    const DaDataSearch::Outcome second = DaDataSearch::run({u"q"_s}, silent, first.registerDate);
    // Any date other than 0 counts as known, so 12345 must come back unchanged.
    const DaDataSearch::Outcome known = DaDataSearch::run({u"q"_s}, silent, 12345);
    EXPECT_EQ(known.registerDate, 12345);
    QList<QByteArray> paths;
    for (const RecordedRequest &r : m_server.requests())
        paths.append(r.path);
    EXPECT_EQ(paths, (QList<QByteArray>{PartyPath, VersionPath, PartyPath, VersionPath, PartyPath}));
}

// Blanks trim to nothing, and the search then ends before both requests: the version is not asked
// either, although the date is 0.
TEST_F(DaDataServerTest, ABlankQueryIsNeverSent)
{
    serve({{PartyPath, json(answerOf(1))}});
    const DaDataSearch::Outcome got = DaDataSearch::run({u"   "_s}, contact(), 0);
    EXPECT_EQ(got.rows.size(), 0);
    EXPECT_EQ(m_server.requests().size(), 0);
}

TEST_F(DaDataServerTest, DebugDumpsOnlyIntoAnExistingFolderWithTheKeyMasked)
{
    // The answer echoes the key, so the response dumps would contain it if only the request were
    // masked.
    serve({{PartyPath, json(R"({"suggestions":[],"echo":")" + Key.toUtf8() + R"("})")},
           {VersionPath, json(VersionAnswer)}});
    // Code page -1 turns dumping off and 65001 is UTF-8. The missing-folder case must not create
    // the folder. With both conditions met, each of the two requests leaves a request file and two
    // response files.
    const struct
    {
        const char *name;
        int codePage;
        bool folder;
        QStringList files;
    } cases[] = {
        {"off", -1, true, {}},
        {"no folder", 65001, false, {}},
        {"utf-8", 65001, true,
         {u"DaData_Party_Request.txt"_s, u"DaData_Party_Response1.json"_s, u"DaData_Party_Response2.json"_s,
          u"DaData_Version_Request.txt"_s, u"DaData_Version_Response1.json"_s, u"DaData_Version_Response2.json"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The path is relative to the working directory. Removing it first keeps the files of an
        // earlier case or run out of the listing.
        QDir(u"Debug"_s).removeRecursively();
        if (c.folder)
            QDir().mkdir(u"Debug"_s);
        DaDataContact dumping = contact();
        dumping.LDEBUGCODEPAGE = c.codePage;
        (void)DaDataSearch::run({u"Рога и копыта"_s}, dumping, 0);
        const QStringList files = QDir(u"Debug"_s).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(files, c.files);
        for (const QString &f : files) {
            QFile file(u"Debug/"_s + f);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString content = QString::fromUtf8(file.readAll());
            EXPECT_FALSE(content.contains(Key, Qt::CaseInsensitive)) << f.toStdString();
            if (f == u"DaData_Party_Request.txt"_s) {
                // The dump is the method, the address, an arrow and the body. The ACTIVE status
                // comes from the default filters, since the case passes only a query.
                EXPECT_EQ(content, QString(u"POST "_s + m_server.baseUrl() + QString::fromLatin1(PartyPath)
                                           + uR"( -> {"query":"Рога и копыта","count":20,"status":["ACTIVE"]})"_s));
            }
        }
    }
}

// The rows go in against their name order, and each column sorts them differently, so no expected
// order can appear by chance.
TEST(CompanyRowSource, KeepsFullNameOrderOrAFieldsOrder)
{
    QList<DaDataCompany> rows(3);
    // "Ё" has a lower character code than the other Russian capitals, so a comparison by code
    // would put "Ёж" first. The expected place after "Дуб" requires alphabetical comparison.
    rows[0].DANAME = u"Ёж"_s, rows[0].DABCOUNT = 2, rows[0].DAINN = u"3"_s;
    rows[1].DANAME = u"Дуб"_s, rows[1].DABCOUNT = 10, rows[1].DAINN = u"1"_s;
    rows[2].DANAME = u"АО Альфа"_s, rows[2].DABCOUNT = 1, rows[2].DAINN = u"2"_s;
    CompanyRowSource source;
    source.setRows(rows);
    const auto names = [&] {
        QStringList out;
        const RowSource::Rows read = source.readFirst(20).value();
        for (const auto &r : read)
            out.append(source.value(r, CompanyRowSource::F_NAME).toString());
        return out;
    };
    EXPECT_EQ(names(), (QStringList{u"АО Альфа"_s, u"Дуб"_s, u"Ёж"_s}));
    source.sortBy(CompanyRowSource::F_BCOUNT);
    // Branch counts sort as numbers, 1, 2, 10; as texts 10 would come before 2.
    EXPECT_EQ(names(), (QStringList{u"АО Альфа"_s, u"Ёж"_s, u"Дуб"_s}));
    source.sortBy(CompanyRowSource::F_INN);
    EXPECT_EQ(names(), (QStringList{u"Дуб"_s, u"АО Альфа"_s, u"Ёж"_s}));
    // Field 0 brings back the full-name order that the paging checks below rely on.
    source.sortBy(0);
    const auto first = source.readFirst(1).value();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(std::any_cast<DaDataCompany>(source.record(first[0])).DANAME, u"АО Альфа"_s);
    // Reading on excludes the starting row: after "АО Альфа" two rows remain although five are
    // asked for. Reading back from "Дуб" likewise gives the one row before it, and the last row is
    // at position 1.0.
    const auto after = source.readAfter(first[0], 5).value();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(source.value(after[1], CompanyRowSource::F_NAME), QVariant(u"Ёж"_s));
    EXPECT_EQ(source.readBefore(after[0], 5).value().size(), 1u);
    EXPECT_EQ(source.position(after[1]), 1.0);
}

// Twenty is also the count sent with each request, so a full list may have been cut off and the
// line asks for a narrower query. With no rows the date is left out even when known.
TEST(DaDataSearchText, InfoLine)
{
    const DayNumber date = DayNumbers::fromDate(QDate(2017, 1, 13));
    const struct
    {
        qsizetype rows;
        DayNumber date;
        QString expected;
    } cases[] = {
        {20, 0, u"Показано: 20 (Уточните запрос !)"_s},
        {3, 0, u"Всего найдено: 3"_s},
        {0, 0, u"Нет данных по запросу"_s},
        {20, date, u"Актуальность: 13.01.2017 г., Показано: 20 (Уточните запрос !)"_s},
        {3, date, u"Актуальность: 13.01.2017 г., Всего найдено: 3"_s},
        {0, date, u"Нет данных по запросу"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(DaDataSearch::infoLine(c.rows, c.date), c.expected);
    }
    EXPECT_EQ(DaDataSearch::viewInfoLine(date), u"Данные актуальны на 13.01.2017 г."_s);
    EXPECT_EQ(DaDataSearch::viewInfoLine(0), u"Нет данных о дате актуальности данных"_s);
}

TEST(DaDataSearchText, RegionsCarryTwoDigitCodesInOrder)
{
    const QList<DaDataSearch::Region> &regions = DaDataSearch::regions();
    ASSERT_EQ(regions.size(), 91);
    EXPECT_EQ(regions.first().entry(), u"00. НЕТ ДАННЫХ / ЛЮБОЙ СУБЪЕКТ РФ"_s);
    EXPECT_EQ(regions.last().entry(), u"99. Иные территории, в т.ч. г. Байконур"_s);
    // Strictly rising codes also rule out duplicates. There are 91 entries for codes from 0 to 99,
    // so a code is not an index and has to be searched for, as entry() does.
    for (qsizetype i = 1; i < regions.size(); ++i)
        EXPECT_LT(regions[i - 1].code, regions[i].code);
    const auto entry = [&](int code) {
        for (const auto &r : regions)
            if (r.code == code)
                return r.entry();
        return QString();
    };
    EXPECT_EQ(entry(5), u"05. Республика Дагестан"_s);
    EXPECT_EQ(entry(77), u"77. г. Москва"_s);
    EXPECT_EQ(entry(78), u"78. г. Санкт-Петербург"_s);
    EXPECT_EQ(entry(91), u"91. Республика Крым"_s);
}

TEST(DaDataPick, IntoTheCounterparty)
{
    // The address is longer than the client's field, and the OKATO code and latitude are filled to
    // show that picking clears them.
    DaDataCompany row;
    row.DANAME = u"ООО \"РОМАШКА\""_s;
    row.DAINN = u"7707083893"_s;
    row.DAKPP = u"773601001"_s;
    row.DAADDRESS = QString(150, u'а');
    row.DAOKATO = u"45"_s;
    row.DALAT = u"55.7"_s;
    const struct
    {
        const char *name;
        QString type;
        DayNumber liquidated;
        quint8 blacklisted;
        quint8 person;
    } cases[] = {
        {"legal entity", u"Ю"_s, 0, 0, 0},
        {"sole proprietor", u"И"_s, 0, 0, 1},
        {"liquidated", u"Ю"_s, 80000, 1, 0},
        {"other", u"?"_s, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DaDataCompany r = row;
        r.DALIZO = c.type;
        r.DALIQDATE = c.liquidated;
        const DaDataCompany company = DaDataSearch::picked(r, 5);
        EXPECT_EQ(company.DASRF, 5);
        EXPECT_EQ(company.DAOKATO, QString());
        EXPECT_EQ(company.DALAT, QString());
        Clients client;
        // Both flags start at the opposite of the expected value, so the test fails if a flag is
        // merely left alone: a client blacklisted before must be cleared when the company is not
        // liquidated. The phone checks that fields the row does not supply survive.
        client.BLACKLIS = 1 - c.blacklisted;
        client.FIZIK = 1 - c.person;
        client.PHONE_1 = u"123"_s;
        DaDataSearch::applyToClient(company, client);
        EXPECT_EQ(client.PAY_1, row.DANAME);
        EXPECT_EQ(client.INN, row.DAINN);
        EXPECT_EQ(client.KPP, row.DAKPP);
        // 150 letters are cut to the 100 that the counterparty's address takes.
        EXPECT_EQ(client.ADRESS, QString(100, u'а'));
        EXPECT_EQ(client.BLACKLIS, c.blacklisted);
        EXPECT_EQ(client.FIZIK, c.person);
        EXPECT_EQ(client.PHONE_1, u"123"_s);
    }
    EXPECT_EQ(DaDataSearch::viewTabText(u"И"_s), u" Индивидуальный предприниматель "_s);
    EXPECT_EQ(DaDataSearch::viewTabText(u"Ю"_s), u" Юридическое лицо "_s);
    EXPECT_EQ(DaDataSearch::viewTabText(u"?"_s), u" Реквизиты "_s);
}

} // namespace
