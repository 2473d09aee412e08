/*
 * Checks the HTTPS client against a local server that gives prepared answers and records what it
 * received. A test starts the server, points the CA file setting at the file the server supplies
 * so that its certificate is accepted, sends requests, and compares the responses and the recorded
 * requests with what is expected. A response keeps two outcomes apart: whether the transfer went
 * through, and which HTTP status came with it. The CA file and user agent settings outlive a
 * client, so the fixture removes them after each test.
 */
#include "platform/httpclient.h"

#include <atomic>
#include <thread>

#include <curl/curl.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "support/cannedhttpsserver.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HttpClientTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        HttpClient::caFileSetting().remove();
        HttpClient::userAgentSetting().remove();
    }

    void serve(const CannedAnswer &canned)
    {
        QString error;
        // ASSERT_TRUE returns from serve alone; the calling test is marked as failed but goes on.
        ASSERT_TRUE(m_server.start(canned, &error)) << error.toStdString();
        HttpClient::caFileSetting().setValue(m_server.caFile());
    }

    CannedHttpsServer m_server;
};

TEST_F(HttpClientTest, GetAndPostCarryHeadersAndBody)
{
    CannedAnswer canned;
    canned.body = "answer body";
    serve(canned);

    HttpClient client;
    const HttpResponse got = client.get(m_server.baseUrl() + u"/path?q=1"_s, {"X-Own: value one"});
    EXPECT_EQ(got.curlCode, 0);
    EXPECT_EQ(got.httpStatus, 200);
    EXPECT_TRUE(got.ok());
    EXPECT_EQ(got.body, "answer body");
    EXPECT_EQ(got.errorText, QString());

    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. These 8 bytes and the 5000 added next have to arrive unchanged.
    QByteArray binary("\0\x01\xff\r\nend", 8);
    binary += QByteArray(5000, 'x');
    const HttpResponse posted = client.post(m_server.baseUrl() + u"/post"_s, binary, {"Content-Type: application/octet-stream"});
    EXPECT_TRUE(posted.ok());

    const QList<RecordedRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/path?q=1");
    EXPECT_EQ(requests[0].header("X-Own"), "value one");
    EXPECT_EQ(requests[0].header("User-Agent"), HttpClient::userAgentSetting().defaultValue().toUtf8());
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, binary);
    EXPECT_EQ(requests[1].header("Content-Type"), "application/octet-stream");
    // libcurl can announce a larger POST with Expect: 100-continue and wait for the go-ahead; the
    // 5008-byte body must go without it.
    EXPECT_EQ(requests[1].header("Expect"), QByteArray());
}

TEST_F(HttpClientTest, OneServerAnswersEachPathWithItsOwnAnswer)
{
    CannedAnswer version;
    version.body = R"({"v":1})";
    version.contentType = "application/json";
    CannedAnswer refused;
    refused.status = 403;
    refused.body = "no";
    QString error;
    // A path listed without a query also answers requests that carry one, but /a/b?x=1 needs its
    // query: plain /a/b gets 404.
    ASSERT_TRUE(m_server.start(QMap<QByteArray, CannedAnswer>{{"/api/v2/version", version}, {"/a/b?x=1", refused}},
                               &error))
        << error.toStdString();
    HttpClient::caFileSetting().setValue(m_server.caFile());

    const struct
    {
        QString path;
        int status;
        QByteArray body;
    } cases[] = {
        {u"/api/v2/version"_s, 200, R"({"v":1})"},
        {u"/api/v2/version?q=2"_s, 200, R"({"v":1})"},
        {u"/a/b?x=1"_s, 403, "no"},
        {u"/a/b"_s, 404, ""},
        {u"/elsewhere"_s, 404, ""},
    };
    HttpClient client;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const HttpResponse r = client.post(m_server.baseUrl() + c.path, "body of " + c.path.toUtf8());
        EXPECT_EQ(r.httpStatus, c.status);
        EXPECT_EQ(r.body, c.body);
    }
    const QList<RecordedRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), qsizetype(std::size(cases)));
    // Requests answered with 404 are recorded too, in the order sent, so the indexes match the
    // table.
    for (qsizetype i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].path, cases[i].path.toUtf8());
        EXPECT_EQ(requests[i].body, "body of " + cases[i].path.toUtf8());
    }
}

TEST_F(HttpClientTest, HttpErrorIsATransferWithAStatus)
{
    CannedAnswer canned;
    canned.status = 404;
    canned.body = "not here";
    serve(canned);
    const HttpResponse r = HttpClient().get(m_server.baseUrl());
    // An answer with status 404 is a completed transfer, so transferred() holds while ok() does
    // not, and the body is kept.
    EXPECT_TRUE(r.transferred());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.httpStatus, 404);
    EXPECT_EQ(r.body, "not here");
    EXPECT_EQ(r.errorText, u"Сервер 127.0.0.1 ответил ошибкой HTTP 404 (адрес не найден)"_s);
}

TEST_F(HttpClientTest, AnswerAboveTheLimitIsRefused)
{
    CannedAnswer canned;
    canned.body = QByteArray(200000, 'a');
    serve(canned);
    HttpRequest request;
    request.url = m_server.baseUrl();
    request.maxResponseSize = 100000;
    const HttpResponse r = HttpClient().perform(request);
    // The body is twice the limit. libcurl reports CURLE_WRITE_ERROR when the receiving side does
    // not take the data handed to it, and what was collected stays within the limit.
    EXPECT_EQ(r.curlCode, int(CURLE_WRITE_ERROR));
    EXPECT_LE(r.body.size(), 100000);
    EXPECT_EQ(r.errorText, u"Ответ сервера больше допустимого размера (100000 байт)"_s);

    // The limit is inclusive: a body of 200000 bytes passes a limit of 200000.
    request.maxResponseSize = 200000;
    EXPECT_TRUE(HttpClient().perform(request).ok());
}

TEST_F(HttpClientTest, CancelEndsAStalledTransfer)
{
    CannedAnswer canned;
    canned.delaySeconds = 30;
    serve(canned);

    // The flag is atomic because one thread sets it while the transfer runs on another.
    std::atomic_bool cancel = false;
    std::atomic_int progressCalls = 0;
    HttpClient client;
    client.setCancelFlag(&cancel);
    client.setProgress([&](qint64, qint64, qint64, qint64) { ++progressCalls; });
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        cancel = true;
    });
    QElapsedTimer timer;
    timer.start();
    const HttpResponse r = client.get(m_server.baseUrl());
    // A std::thread that is still joinable when destroyed ends the program, so it is joined before
    // the function can return.
    canceller.join();
    // The server holds its answer for 30 seconds and the flag is set after 0.4, so ending within
    // 10 shows that the cancel worked, with room for a slow machine.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(r.curlCode, int(CURLE_ABORTED_BY_CALLBACK));
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.errorText, u"Запрос отменён"_s);
    EXPECT_GT(progressCalls.load(), 0);
}

TEST_F(HttpClientTest, RefusesWhatWouldBeUnsafe)
{
    CannedAnswer canned;
    serve(canned);
    HttpClient client;
    // A line break would smuggle a header of its own.
    const HttpResponse injected = client.get(m_server.baseUrl(), {"X-A: 1\r\nX-B: 2"});
    EXPECT_NE(injected.curlCode, 0);
    EXPECT_EQ(injected.errorText, u"Неправильный заголовок сетевого запроса"_s);
    // Only http and https.
    const HttpResponse file = client.get(u"file:///etc/passwd"_s);
    EXPECT_EQ(file.curlCode, int(CURLE_UNSUPPORTED_PROTOCOL));
    EXPECT_TRUE(file.body.isEmpty());
    // A CA file that cannot be read is no reason to trust anything.
    HttpClient::caFileSetting().setValue(u"/nonexistent/ca.pem"_s);
    // Without a readable CA file the server's certificate cannot be checked, so the call fails
    // before a request is sent.
    const HttpResponse noCa = client.get(m_server.baseUrl());
    EXPECT_NE(noCa.curlCode, 0);
    EXPECT_FALSE(noCa.errorText.isEmpty());
    // No call in this test got as far as a recorded request, the one with the bad header included.
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(HttpClientTest, UserAgentComesFromTheSettingOrTheRequest)
{
    CannedAnswer canned;
    serve(canned);
    HttpClient::userAgentSetting().setValue(u"Setting-Agent/1"_s);
    HttpClient client;
    client.get(m_server.baseUrl());
    HttpRequest own;
    own.url = m_server.baseUrl();
    own.userAgent = u"Own-Agent/2"_s;
    // The request's own agent wins over the setting, which serves requests that name none.
    client.perform(own);
    const QList<RecordedRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].header("User-Agent"), "Setting-Agent/1");
    EXPECT_EQ(requests[1].header("User-Agent"), "Own-Agent/2");
}

} // namespace
