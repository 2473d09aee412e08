#include "counterparties/vatpayercheck.h"

#include <pugixml.hpp>

#include <QDate>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "platform/httpclient.h"
#include "support/cannedhttpsserver.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNoStatus = u"Не удалось получить статус контрагента в ФНС России"_s;
const QString kUserAgent = u"MervoTest/2.0 (check)"_s;

QByteArray answer(const QByteArray &state, const QByteArray &extra = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<NdsResponse2 xmlns=\"http://ws.unisoft/FNSNDSCAWS2/Response\" DTActUL=\"14.03.2026\" "
           "DTActFL=\"13.03.2026\"" + extra + "><NP INN=\"7707083893\" KPP=\"773601001\" DT=\"15.03.2026\" State=\""
        + state + "\"/></NdsResponse2></soap:Body></soap:Envelope>";
}

class VatPayerCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HttpClient::userAgentSetting().setValue(kUserAgent);
        m_date = DayNumbers::fromDate(QDate(2026, 3, 15));
    }
    void TearDown() override
    {
        HttpClient::caFileSetting().remove();
        HttpClient::userAgentSetting().remove();
        VatPayerCheck::serviceAddress().remove();
    }

    void serve(const CannedAnswer &canned)
    {
        QString error;
        ASSERT_TRUE(m_server.start(canned, &error)) << error.toStdString();
        HttpClient::caFileSetting().setValue(m_server.caFile());
        VatPayerCheck::serviceAddress().setValue(m_server.baseUrl() + u"/"_s);
    }

    FnsStatusResult check(quint8 fizik = 0, const QString &inn = u"7707083893"_s,
                          const QString &kpp = u"773601001"_s, int timeoutMs = 10000)
    {
        FnsRequestOptions options;
        options.connectTimeoutMs = 5000;
        options.timeoutMs = timeoutMs;
        return CheckFNSStatus(fizik, m_date, u"ПАО \"Банк\""_s, inn, kpp, options);
    }

    CannedHttpsServer m_server;
    DayNumber m_date = 0;
};

TEST_F(VatPayerCheckTest, RequestReachesTheServiceAsSoap)
{
    CannedAnswer canned;
    canned.body = answer("0");
    serve(canned);

    const FnsStatusResult r = check();
    EXPECT_EQ(r.outcome, FnsStatusResult::Outcome::Answered);

    const QList<RecordedRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1);
    const RecordedRequest &q = requests.first();
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.path, "/FNSNDSCAWS_2?wsdl");
    EXPECT_EQ(q.header("SOAPAction"), "NdsRequest2");
    EXPECT_EQ(q.header("Content-Type"), "text/xml");
    EXPECT_EQ(q.header("User-Agent"), kUserAgent.toUtf8());
    EXPECT_EQ(q.header("Expect"), QByteArray());

    EXPECT_TRUE(q.body.startsWith("<?xml version='1.0' encoding='UTF-8'?><soapenv:Envelope "));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(q.body.constData(), size_t(q.body.size())));
    const pugi::xml_node envelope = doc.child("soapenv:Envelope");
    EXPECT_STREQ(envelope.attribute("xmlns:soapenv").value(), "http://schemas.xmlsoap.org/soap/envelope/");
    EXPECT_STREQ(envelope.attribute("xmlns:req").value(), "http://ws.unisoft/FNSNDSCAWS2/Request");
    EXPECT_TRUE(envelope.child("soapenv:Header"));
    const pugi::xml_node np = envelope.child("soapenv:Body").child("req:NdsRequest2").child("req:NP");
    ASSERT_TRUE(np);
    EXPECT_STREQ(np.attribute("INN").value(), "7707083893");
    EXPECT_STREQ(np.attribute("KPP").value(), "773601001");
    EXPECT_STREQ(np.attribute("DT").value(), "15.03.2026");
    // The attributes in the service's order, and nothing else.
    EXPECT_STREQ(np.first_attribute().name(), "INN");
    EXPECT_STREQ(np.last_attribute().name(), "DT");
}

TEST_F(VatPayerCheckTest, EveryStateOfBothKinds)
{
    struct StateCase
    {
        QByteArray state;
        quint8 fizik;
        int result;
        QString text;
    };
    const std::vector<StateCase> cases = {
        {"0", 0, 0,
         u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН и имел статус действующего в интервале ± 6 дней от даты запроса"_s},
        {"0", 1, 0,
         u"Налогоплательщик ИП зарегистрирован в ЕГРН и имел статус действующего в интервале ± 6 дней от даты запроса"_s},
        {"1", 0, 1,
         u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН, но не имел статус действующего в интервале ± 6 дней от даты запроса"_s},
        {"1", 1, 1,
         u"Налогоплательщик ИП зарегистрирован в ЕГРН, но не имел статус действующего в интервале ± 6 дней от даты запроса"_s},
        {"2", 0, 1, u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН| (в запросе не была указана дата)"_s},
        {"2", 1, 1, u"Налогоплательщик ИП зарегистрирован в ЕГРН (в запросе не указана дата)"_s},
        {"3", 0, 1,
         u"Налогоплательщик ЮЛ с указанным ИНН зарегистрирован в ЕГРН, КПП или не соответствует ИНН или не указан"_s},
        {"3", 1, 1, u"Неправильный статус для налогоплательщика ИП"_s},
        {"4", 0, 1, u"Налогоплательщик ЮЛ с указанными ИНН и КПП не зарегистрирован в ЕГРН"_s},
        {"4", 1, 1, u"Налогоплательщик ИП с указанным ИНН не зарегистрирован в ЕГРН"_s},
        {"5", 0, 1, u"Некорректный ИНН"_s},
        {"5", 1, 1, u"Некорректный ИНН"_s},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.state.toStdString() + " fizik " + std::to_string(c.fizik));
        CannedAnswer canned;
        canned.body = answer(c.state);
        serve(canned);
        const FnsStatusResult r = c.fizik ? check(1, u"760307073214"_s, u"0"_s) : check(0);
        EXPECT_EQ(r.outcome, FnsStatusResult::Outcome::Answered);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.state, QString::fromLatin1(c.state));
        EXPECT_EQ(r.message, c.text);
        // A person's status is current as of DTActFL, everyone else's DTActUL.
        EXPECT_EQ(r.actualDate, c.fizik ? u"13.03.2026"_s : u"14.03.2026"_s);
        ASSERT_EQ(r.boxes.size(), 1);
        const MessageRequest &box = r.boxes.first();
        EXPECT_EQ(box.caption, u"Информация из ФНС России"_s);
        EXPECT_EQ(box.icon, c.result == 0 ? MessageIcon::Information : MessageIcon::Error);
        EXPECT_EQ(box.customButtons, u"&1. ФНС|&2. ФССП|&3. Закрыть"_s);
        EXPECT_EQ(box.defaultButton, 3);
        if (c.fizik) {
            // "0" stands for no KPP: a sole proprietor is asked without one.
            const QList<RecordedRequest> sent = m_server.requests();
            ASSERT_EQ(sent.size(), 1);
            EXPECT_TRUE(sent.first().body.contains("INN=\"760307073214\" KPP=\"\" DT=\"15.03.2026\""));
        }
    }
}

TEST_F(VatPayerCheckTest, AnswerBoxText)
{
    CannedAnswer canned;
    canned.body = answer("0");
    serve(canned);
    const FnsStatusResult r = check();
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes.first().text,
              u"Контрагент: ПАО \"Банк\"||На запрос получен ответ из ФНС РФ:||ИНН: 7707083893|КПП: 773601001|"
              u"Запрос на дату: 15.03.2026 г.||Статус в ФНС РФ: 0|Актуальность статуса на: 14.03.2026 г.||"
              u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН и имел статус действующего в интервале ± 6 дней от "
              u"даты запроса||Дополнительную информацию Вы можете получить на сайтах ФНС и ФССП России."_s);
}

TEST_F(VatPayerCheckTest, OddStates)
{
    struct Odd
    {
        QByteArray state;
        QString kept;
        QString text;
    };
    const std::vector<Odd> cases = {
        {"13", u"13"_s, u"???"_s},
        {"99", u"99"_s, u"???"_s},
        {"ab", u"ab"_s, u"???"_s},
        {"123", u"12"_s, u"Некорректная дата (ранее 01.01.1991 г. или позднее текущей даты)"_s},
        {" 7 ", u"7"_s, u"Недопустимое количество символов КПП"_s},
    };
    for (const Odd &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        CannedAnswer canned;
        canned.body = answer(c.state);
        serve(canned);
        const FnsStatusResult r = check();
        EXPECT_EQ(r.outcome, FnsStatusResult::Outcome::Answered);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.state, c.kept);
        EXPECT_EQ(r.message, c.text);
    }
}

TEST_F(VatPayerCheckTest, AnswersWithoutAStatus)
{
    struct Failure
    {
        const char *name;
        CannedAnswer canned;
        FnsStatusResult::Outcome outcome;
        QString firstBox;  // a part of the specific box's text
    };
    CannedAnswer tenChars;
    tenChars.body = "0123456789";
    CannedAnswer elevenNoXml;
    elevenNoXml.body = "<NP State=\"0\"";  // the status text is there, the XML is not
    CannedAnswer noState;
    noState.body = answer("", " Extra=\"1\"").replace(" State=\"\"", "");
    CannedAnswer emptyState;
    emptyState.body = answer("");
    CannedAnswer forbidden;
    forbidden.status = 403;
    forbidden.contentType = "text/html";
    forbidden.body = "<html><body>Access denied State=\"0\"</body></html>";
    CannedAnswer fault;
    fault.status = 500;
    fault.body = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                 "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>Сервис недоступен"
                 "</faultstring></soap:Fault></soap:Body></soap:Envelope>";

    const std::vector<Failure> cases = {
        {"10 characters", tenChars, FnsStatusResult::Outcome::EmptyAnswer, u"Сервер вернул пустой ответ на запрос !"_s},
        {"malformed XML", elevenNoXml, FnsStatusResult::Outcome::NoState, u"не удалось прочитать"_s},
        {"no State attribute", noState, FnsStatusResult::Outcome::NoState, {}},
        {"empty State", emptyState, FnsStatusResult::Outcome::NoState, {}},
        {"403", forbidden, FnsStatusResult::Outcome::TransferFailed,
         u"Ошибка запроса на сервер ФНС: HTTP 403|Сервер 127.0.0.1 ответил ошибкой HTTP 403 (доступ запрещён)"_s},
        {"500 with a SOAP fault", fault, FnsStatusResult::Outcome::TransferFailed,
         u"ответил ошибкой HTTP 500 (внутренняя ошибка сервера)|Сервис недоступен"_s},
    };
    for (const Failure &c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.canned);
        const FnsStatusResult r = check();
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.message, kNoStatus);
        EXPECT_EQ(r.state, QString());
        ASSERT_FALSE(r.boxes.isEmpty());
        EXPECT_EQ(r.boxes.last().caption, u"У нас проблема !"_s);
        EXPECT_EQ(r.boxes.last().text, kNoStatus + u" !"_s);
        EXPECT_EQ(r.boxes.last().customButtons, u"&1. Закрыть"_s);
        if (c.firstBox.isEmpty()) {
            EXPECT_EQ(r.boxes.size(), 1);
        } else {
            ASSERT_EQ(r.boxes.size(), 2);
            EXPECT_EQ(r.boxes.first().caption, u"У нас проблема ..."_s);
            EXPECT_EQ(r.boxes.first().icon, MessageIcon::Warning);
            EXPECT_TRUE(r.boxes.first().text.contains(c.firstBox)) << r.boxes.first().text.toStdString();
        }
        EXPECT_EQ(m_server.requests().size(), 1);
    }
}

TEST_F(VatPayerCheckTest, StallEndsAtTheOverallTimeOut)
{
    CannedAnswer canned;
    canned.body = answer("0");
    canned.delaySeconds = 20;
    serve(canned);

    QElapsedTimer timer;
    timer.start();
    const FnsStatusResult r = check(0, u"7707083893"_s, u"773601001"_s, 1500);
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(r.outcome, FnsStatusResult::Outcome::TransferFailed);
    EXPECT_EQ(r.message, kNoStatus);
    ASSERT_EQ(r.boxes.size(), 2);
    EXPECT_EQ(r.boxes.first().text,
              u"Ошибка запроса на сервер ФНС: 28|Сервер 127.0.0.1 не ответил за отведённое время (2 с)"_s);
    EXPECT_EQ(m_server.requests().size(), 1);
}

TEST_F(VatPayerCheckTest, CertificateIsVerified)
{
    CannedAnswer canned;
    canned.body = answer("0");
    serve(canned);
    // Without the test certificate as the trusted one the server is refused.
    HttpClient::caFileSetting().remove();
    const FnsStatusResult r = check();
    EXPECT_EQ(r.outcome, FnsStatusResult::Outcome::TransferFailed);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.message, kNoStatus);
    ASSERT_EQ(r.boxes.size(), 2);
    EXPECT_TRUE(r.boxes.first().text.startsWith(u"Ошибка запроса на сервер ФНС: 60|"_s))
        << r.boxes.first().text.toStdString();
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(VatPayerCheckTest, UnreachableServerInSilentUse)
{
    CannedAnswer canned;
    serve(canned);
    const QString address = m_server.baseUrl();
    m_server.stop();
    VatPayerCheck::serviceAddress().setValue(address);
    const FnsStatusResult r = check();
    EXPECT_EQ(r.outcome, FnsStatusResult::Outcome::TransferFailed);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.message, kNoStatus);
    ASSERT_EQ(r.boxes.size(), 2);
    EXPECT_EQ(r.boxes.first().text,
              u"Ошибка запроса на сервер ФНС: 7|Не удалось подключиться к серверу 127.0.0.1"_s);
}

TEST_F(VatPayerCheckTest, InvalidRequisitesAreNotSent)
{
    CannedAnswer canned;
    canned.body = answer("0");
    serve(canned);

    struct Invalid
    {
        const char *name;
        quint8 fizik;
        QString inn;
        QString kpp;
        QString finding;
    };
    const std::vector<Invalid> cases = {
        {"no INN", 0, u"  "_s, u"773601001"_s, u"Для контрагента не указан ИНН"_s},
        {"INN control digit", 0, u"7707083894"_s, u"773601001"_s, u"Ошибка в 10-ом разряде ИНН организации"_s},
        {"KPP of an organisation", 0, u"7707083893"_s, u"0"_s, u"Не правильный КПП для ЮЛ"_s},
        {"person with an organisation INN", 1, u"7707083893"_s, {}, u"ИНН не соответствует физическому лицу"_s},
    };
    for (const Invalid &c : cases) {
        SCOPED_TRACE(c.name);
        const FnsStatusResult r = check(c.fizik, c.inn, c.kpp);
        EXPECT_EQ(r.outcome, FnsStatusResult::Outcome::InvalidRequisites);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.message, u"Ошибка в реквизитах: "_s + c.finding);
        ASSERT_EQ(r.boxes.size(), 1);
        EXPECT_EQ(r.boxes.first().caption, u"У нас проблема !"_s);
        EXPECT_EQ(r.boxes.first().icon, MessageIcon::Warning);
        EXPECT_EQ(r.boxes.first().text, u"Контрагент: ПАО \"Банк\"|ИНН: "_s + c.inn.trimmed() + u"|КПП: "_s + c.kpp
                                            + u"|Запрос на дату: 15.03.2026 г.||Причина отказа в запросе в ФНС России:|"_s
                                            + c.finding + u"||Устраните проблему и повторите запрос в ФНС России."_s);
    }
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST(VatPayerCheckRequest, ValuesAreEscaped)
{
    const QByteArray body = VatPayerCheck::buildRequest(u"77\"<&>'"_s, u"К&П\"П"_s, 0);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(body.constData(), size_t(body.size())));
    const pugi::xml_node np = doc.first_element_by_path("soapenv:Envelope/soapenv:Body/req:NdsRequest2/req:NP");
    ASSERT_TRUE(np);
    EXPECT_EQ(QString::fromUtf8(np.attribute("INN").value()), u"77\"<&>'"_s);
    EXPECT_EQ(QString::fromUtf8(np.attribute("KPP").value()), u"К&П\"П"_s);
    EXPECT_STREQ(np.attribute("DT").value(), "");
    EXPECT_EQ(std::distance(np.attributes_begin(), np.attributes_end()), 3);
}

TEST(VatPayerCheckRequest, PublicPages)
{
    VatPayerCheck::registerPageAddress().setValue(u"https://register.example/"_s);
    VatPayerCheck::bailiffsPageAddress().setValue(u"https://bailiffs.example"_s);
    EXPECT_EQ(VatPayerCheck::fnsRegisterPage(), u"https://register.example/#"_s);
    EXPECT_EQ(VatPayerCheck::bailiffsSearchPage(), u"https://bailiffs.example/iss/ip/"_s);
    VatPayerCheck::registerPageAddress().remove();
    VatPayerCheck::bailiffsPageAddress().remove();
}

} // namespace
