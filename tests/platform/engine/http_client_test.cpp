/*
 * Tests the HTTP client against a fake web service on the local machine. A request is sent, its
 * transfer runs in the background, and its answer waits until a dispatch, called directly or by
 * the engine's frame, hands it to the target object. Tests therefore wait for the transfers first
 * and deliver second, which lets them look at the state in between. The recorder serves as target:
 * it copies the answers it gets and counts its own destruction, so the tests can follow both the
 * results and the references the client holds. The later tests cover failures, time-outs,
 * cancelling and shutdown.
 */
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpForm.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"

#include "support/FakeWebServiceTest.h"

#include <arpa/inet.h>
#include <cctype>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using engine::HttpClient;
using engine::HttpForm;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::Node;
using engine::Object;

namespace
{

using std::chrono::milliseconds;

// A copy of one answer, so that a test can examine it after the callback has returned without
// holding on to the response.
struct Seen
{
    std::string tag;
    bool succeed;
    // 0 means that no complete answer with an HTTP status came back, as with a refused connection
    // or a time-out.
    long code;
    std::string error;
    std::string body;
};

// The target of the requests: records every answer it gets and counts its
// own destruction.
class Recorder : public Object
{
public:
    // The counter belongs to the test and must outlive the recorder, since the destructor
    // increments it. Without a counter the destruction goes unnoticed.
    explicit Recorder(int* deaths = nullptr)
        : m_deaths(deaths)
    {
    }
    ~Recorder() override
    {
        if (m_deaths != nullptr)
        {
            ++*m_deaths;
        }
    }

    void onResponse(Node* node, HttpResponse* response)
    {
        EXPECT_EQ(nullptr, node);
        ASSERT_NE(nullptr, response);
        ASSERT_NE(nullptr, response->getHttpRequest());
        const std::vector<char>& data = response->getResponseData();
        // The answer is stored before the hook runs, so a hook that looks at m_seen already finds
        // the current answer in it.
        m_seen.push_back({response->getHttpRequest()->getTag(), response->isSucceed(),
                          response->getResponseCode(), response->getErrorBuffer(),
                          std::string(data.begin(), data.end())});
        if (m_onAnswer)
        {
            m_onAnswer();
        }
    }

    std::vector<Seen> m_seen;
    // Optional hook that runs inside the delivery, for tests that send again or look at the state
    // during the callback.
    std::function<void()> m_onAnswer;

private:
    int* m_deaths;
};

class HttpClientTest : public FakeWebServiceTest
{
protected:
    void SetUp() override
    {
        FakeWebServiceTest::SetUp();
        // Created with one reference, which the fixture holds until TearDown.
        m_target = new Recorder;
    }
    void TearDown() override
    {
        // The client is shut down first, while the fake service and the target still exist; this
        // stops the transfers and gives back the client's references before the fixture drops its
        // own.
        m_client.shutdown();
        m_target->release();
        FakeWebServiceTest::TearDown();
    }

    // Sends one request to the fixture's recorder, or to another target if one is given.
    void send(const std::string& url, HttpRequest::Type type, const std::string& body = "",
              const std::string& tag = "", Object* target = nullptr)
    {
        HttpRequest* request = new HttpRequest;
        request->setUrl(url);
        request->setRequestType(type);
        // The length is passed along, so the body does not depend on a closing zero byte.
        request->setRequestData(body.data(), body.size());
        request->setTag(tag);
        request->setResponseCallback(target != nullptr ? target : m_target,
                                     HTTPRESPONSE_SEL(Recorder::onResponse));
        m_client.send(request);
        // Ends the fixture's own reference at once; from here on the client has to keep what the
        // transfer and the delivery need.
        request->release();
    }

    // Waits for the transfers, then runs one frame's delivery.
    std::size_t finishAndDeliver()
    {
        // A timed-out wait is noted as a failure but does not stop the test, so whatever has
        // arrived is still delivered.
        EXPECT_TRUE(m_client.waitUntilIdle(milliseconds(20000)));
        return m_client.dispatchResponses();
    }

    HttpClient m_client;
    Recorder* m_target = nullptr;
};

TEST_F(HttpClientTest, GetRoundTrip)
{
    // The body is given on purpose: a GET must not carry it, and the service is expected to see an
    // empty one.
    send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet, "ignored");
    EXPECT_EQ(1u, finishAndDeliver());
    ASSERT_EQ(1u, m_target->m_seen.size());
    const Seen& seen = m_target->m_seen[0];
    EXPECT_TRUE(seen.succeed);
    EXPECT_EQ(200, seen.code);
    EXPECT_EQ("", seen.error);
    EXPECT_EQ(FakeWebService::xmlString("2013-06-01 08:00:00"), seen.body);

    ASSERT_EQ(1u, m_web.requestCount());
    const FakeWebService::Request r = m_web.requests()[0];
    EXPECT_EQ("GET", r.httpMethod);
    EXPECT_EQ("magic.asmx", r.service);
    EXPECT_EQ("getSeverLastUpdateTime", r.method);
    EXPECT_EQ("", r.body);
}

TEST_F(HttpClientTest, PostRoundTripSendsAFormBody)
{
    m_web.addRoute("magic.asmx", "login",
                   [](const FakeWebService::Request& r)
                   {
                       FakeWebService::Answer a;
                       a.body =
                           FakeWebService::xmlString(r.field("account") == "alice" ? "1001" : "");
                       return a;
                   });
    const std::string body = HttpForm().add("account", "alice").add("psw", "secret").str();
    send(m_web.url("magic.asmx", "login"), HttpRequest::kHttpPost, body);
    finishAndDeliver();
    ASSERT_EQ(1u, m_target->m_seen.size());
    EXPECT_TRUE(m_target->m_seen[0].succeed);
    EXPECT_EQ(FakeWebService::xmlString("1001"), m_target->m_seen[0].body);

    const FakeWebService::Request r = m_web.requests().at(0);
    EXPECT_EQ("POST", r.httpMethod);
    EXPECT_EQ("application/x-www-form-urlencoded", r.contentType);
    // The bytes on the wire equal the encoded form, so the client passes the body through without
    // encoding it again.
    EXPECT_EQ(body, r.body);
    EXPECT_EQ(2u, r.fields.size());
    EXPECT_EQ("secret", r.field("psw"));
}

TEST_F(HttpClientTest, AwkwardValuesArriveAsOneFieldEach)
{
    m_web.addRoute("magic.asmx", "registAccount", FakeWebService::Answer());
    // These values contain the characters that structure a form, along with a percent sign, UTF-8
    // bytes, a line break, an empty text and a long one. Unescaped, "a&psw=x" would arrive as a
    // second field called psw.
    const std::vector<std::string> values = {
        "two words",
        "a&psw=x",
        "=",
        "&",
        "uid=7&uid=8",
        "100% + more",
        "\xe7\x8e\xa9\xe5\xae\xb6",
        "",
        "line\r\nbreak",
        std::string(300, 'z'),
    };
    HttpForm form;
    for (size_t i = 0; i < values.size(); ++i)
    {
        form.add("v" + std::to_string(i), values[i]);
    }
    send(m_web.url("magic.asmx", "registAccount"), HttpRequest::kHttpPost, form.str());
    finishAndDeliver();
    ASSERT_EQ(1u, m_web.requestCount());
    const FakeWebService::Request r = m_web.requests()[0];
    // Ten values must give exactly ten fields; a separator that slipped through would raise the
    // number.
    EXPECT_EQ(values.size(), r.fields.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        const std::string name = "v" + std::to_string(i);
        EXPECT_EQ(1u, r.fields.count(name)) << name;
        EXPECT_EQ(values[i], r.field(name)) << name;
    }
    EXPECT_FALSE(r.hasField("psw"));
    EXPECT_FALSE(r.hasField("uid"));
}

TEST_F(HttpClientTest, AnswersArriveOnlyThroughTheFrameLoopAndInOrder)
{
    m_web.addRoute("data", "skill.xml", FakeWebService::Answer{200, "<skills/>", "text/xml"});
    send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet, "", "first");
    send(m_web.url("data", "skill.xml"), HttpRequest::kHttpGet, "", "skill.xml");
    send(m_web.url("magic_entrance.asmx", "getEntrance"), HttpRequest::kHttpPost, "", "third");
    ASSERT_TRUE(m_client.waitUntilIdle(milliseconds(20000)));
    // Every transfer is done, but nobody has been called yet.
    EXPECT_TRUE(m_target->m_seen.empty());
    EXPECT_EQ(3u, m_web.requestCount());
    // Finished transfers still count as pending until their answers are delivered, so being idle
    // does not mean that nothing is left to do.
    EXPECT_EQ(3u, m_client.pending());

    EXPECT_EQ(3u, m_client.dispatchResponses());
    ASSERT_EQ(3u, m_target->m_seen.size());
    // The answers come in the order of sending, although they go to different services and use
    // different methods.
    EXPECT_EQ("first", m_target->m_seen[0].tag);
    EXPECT_EQ("skill.xml", m_target->m_seen[1].tag);
    EXPECT_EQ("<skills/>", m_target->m_seen[1].body);
    EXPECT_EQ("third", m_target->m_seen[2].tag);
    EXPECT_EQ(FakeWebService::xmlString(m_web.host()), m_target->m_seen[2].body);
    // Delivery empties the queue, so a second dispatch finds nothing and calls nobody twice.
    EXPECT_EQ(0u, m_client.dispatchResponses());
    EXPECT_EQ(3u, m_target->m_seen.size());
    EXPECT_EQ(0u, m_client.pending());
}

TEST_F(HttpClientTest, TheEngineFrameDeliversTheAnswersUnlessPaused)
{
    engine::TestDriver driver;
    send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet, "", "time");
    ASSERT_TRUE(m_client.waitUntilIdle(milliseconds(20000)));
    EXPECT_TRUE(m_target->m_seen.empty());

    // While paused, a frame leaves the finished answer where it is; it is not lost, and the first
    // frame after resuming delivers it.
    engine::Director::getInstance().pause();
    driver.frame();
    EXPECT_TRUE(m_target->m_seen.empty());
    engine::Director::getInstance().resume();
    driver.frame();
    ASSERT_EQ(1u, m_target->m_seen.size());
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("HTTP Status Code: 200, tag = time"));
    driver.frame();
    EXPECT_EQ(1u, m_target->m_seen.size());
}

TEST_F(HttpClientTest, ARequestSentFromAnAnswerIsDeliveredOnALaterFrame)
{
    m_target->m_onAnswer = [this]
    {
        // Limits the hook to the first answer; otherwise each answer would send another request
        // without end.
        if (m_target->m_seen.size() == 1)
        {
            send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet, "",
                 "second");
        }
    };
    send(m_web.url("magic_entrance.asmx", "getEntrance"), HttpRequest::kHttpPost, "", "first");
    // Still one, although a second request was sent during this dispatch. Its answer is left for a
    // later round, so a callback that keeps sending cannot hold up the frame.
    EXPECT_EQ(1u, finishAndDeliver());
    EXPECT_EQ(1u, m_target->m_seen.size());
    EXPECT_EQ(1u, finishAndDeliver());
    ASSERT_EQ(2u, m_target->m_seen.size());
    EXPECT_EQ("second", m_target->m_seen[1].tag);
}

TEST_F(HttpClientTest, TheTargetLivesUntilItsAnswerIsDelivered)
{
    int deaths = 0;
    Recorder* target = new Recorder(&deaths);
    send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet, "", "", target);
    // One reference is the test's own and one is held for the callback, though the request object
    // has already been released by the helper.
    EXPECT_EQ(2u, target->retainCount());
    // Starts at -1 so that a hook that never ran can be told apart from one that saw no deaths.
    int deathsDuringCall = -1;
    target->m_onAnswer = [&] { deathsDuringCall = deaths; };
    target->release(); // the screen went away meanwhile
    ASSERT_TRUE(m_client.waitUntilIdle(milliseconds(20000)));
    EXPECT_EQ(0, deaths);
    EXPECT_EQ(1u, m_client.dispatchResponses());
    EXPECT_EQ(0, deathsDuringCall);
    // The reference is given back once the callback has returned, and being the last one it
    // destroys the target.
    EXPECT_EQ(1, deaths);
}

TEST_F(HttpClientTest, ChangesToASentRequestDoNotReachItsTransfer)
{
    int deaths = 0;
    Recorder* other = new Recorder(&deaths);
    HttpRequest* request = new HttpRequest;
    request->setUrl(m_web.url("magic.asmx", "getSeverLastUpdateTime"));
    request->setResponseCallback(m_target, HTTPRESPONSE_SEL(Recorder::onResponse));
    m_client.send(request);
    // The client took over the address and the target when the request was sent, so these changes
    // affect only the caller's object.
    request->setUrl("http://127.0.0.1:1/elsewhere");
    request->setResponseCallback(other, HTTPRESPONSE_SEL(Recorder::onResponse));
    request->release();
    // Releasing the request also freed its hold on the second recorder. A count of 2 would mean
    // that something still kept the changed request alive.
    EXPECT_EQ(1u, other->retainCount());
    finishAndDeliver();
    ASSERT_EQ(1u, m_target->m_seen.size());
    EXPECT_TRUE(m_target->m_seen[0].succeed);
    EXPECT_TRUE(other->m_seen.empty());
    other->release();
    EXPECT_EQ(1, deaths);
}

TEST_F(HttpClientTest, ARequestWithoutTargetIsSentAndDropped)
{
    HttpRequest* request = new HttpRequest;
    request->setUrl(m_web.url("magic.asmx", "getSeverLastUpdateTime"));
    m_client.send(request);
    request->release();
    // The answer counts as dispatched even though there is nobody to call.
    EXPECT_EQ(1u, finishAndDeliver());
    EXPECT_EQ(1u, m_web.requestCount());
}

// Failed transfers: the answer still arrives, marked failed, with a reason.
TEST_F(HttpClientTest, FailuresAreReportedAsFailedTransfers)
{
    // A loopback port that is bound but not listening refuses connections.
    int refusing = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(refusing, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address has port 0, which lets the system choose a free port; getsockname then
    // tells which one. The socket stays open until the transfers are over, so no other program can
    // take the port and answer.
    ASSERT_EQ(0, ::bind(refusing, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
    socklen_t len = sizeof(addr);
    ASSERT_EQ(0, ::getsockname(refusing, reinterpret_cast<sockaddr*>(&addr), &len));
    const std::string refusedUrl =
        "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/magic.asmx/login";

    m_web.addRoute("magic.asmx", "broken", FakeWebService::Answer{500, "oops", "text/plain"});
    send(refusedUrl, HttpRequest::kHttpPost, "account=a", "refused");
    send(m_web.url("magic.asmx", "broken"), HttpRequest::kHttpPost, "", "status 500");
    send(m_web.url("magic.asmx", "noSuchMethod"), HttpRequest::kHttpGet, "", "status 404");
    // A scheme other than HTTP is reported through the same path as a failed transfer, so the
    // caller needs no separate check when sending.
    send("ftp://127.0.0.1/data/skill.xml", HttpRequest::kHttpGet, "", "not http");
    finishAndDeliver();
    ::close(refusing);

    ASSERT_EQ(4u, m_target->m_seen.size());
    // Being marked failed with a reason applies to transport errors and to error statuses alike;
    // the code tells them apart.
    for (const Seen& seen : m_target->m_seen)
    {
        EXPECT_FALSE(seen.succeed) << seen.tag;
        EXPECT_NE("", seen.error) << seen.tag;
    }
    EXPECT_EQ(0, m_target->m_seen[0].code);
    EXPECT_EQ(500, m_target->m_seen[1].code);
    // An error status still hands over the body the server sent.
    EXPECT_EQ("oops", m_target->m_seen[1].body);
    EXPECT_EQ("HTTP status 500", m_target->m_seen[1].error);
    EXPECT_EQ(404, m_target->m_seen[2].code);
    EXPECT_EQ(0, m_target->m_seen[3].code);
}

TEST_F(HttpClientTest, AnAnswerSlowerThanTheTimeOutFails)
{
    // The first value limits the connect phase, the second the whole transfer. The local
    // connection succeeds at once, so the 300 ms of the second one ends this request, long before
    // the 60 s answer.
    m_client.setTimeouts(milliseconds(2000), milliseconds(300));
    m_web.setSlowAnswer(milliseconds(60000));
    send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet, "", "slow");
    finishAndDeliver();
    ASSERT_EQ(1u, m_target->m_seen.size());
    EXPECT_FALSE(m_target->m_seen[0].succeed);
    EXPECT_EQ(0, m_target->m_seen[0].code);
    EXPECT_NE(std::string::npos, m_target->m_seen[0].error.find("timed out"))
        << m_target->m_seen[0].error;
}

TEST_F(HttpClientTest, AConnectionThatCannotBeSetUpFailsAtTheConnectTimeOut)
{
    // A loopback listener whose accept queue is full ignores new connections.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
    // The smallest queue is asked for, so that a few waiting connections fill it.
    ASSERT_EQ(0, ::listen(listener, 0));
    socklen_t len = sizeof(addr);
    ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len));
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i)
    {
        // Non-blocking, because a connection that finds the queue full would otherwise hold up the
        // test itself. The sockets are kept open until the transfer has ended, so that the queue
        // stays full.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        fillers.push_back(fd);
    }

    // The other way round from the slow answer test: a short connect limit and a long overall one,
    // so a quick failure can only come from the connect phase.
    m_client.setTimeouts(milliseconds(300), milliseconds(20000));
    send("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/magic.asmx/login",
         HttpRequest::kHttpPost, "account=a", "stuck");
    finishAndDeliver();
    for (int fd : fillers)
    {
        ::close(fd);
    }
    ::close(listener);
    ASSERT_EQ(1u, m_target->m_seen.size());
    EXPECT_FALSE(m_target->m_seen[0].succeed);
    EXPECT_EQ(0, m_target->m_seen[0].code);
    // The connect phase gave up long before the 20 s of the whole transfer.
    std::string error = m_target->m_seen[0].error;
    // The wording and case of the message may differ, so it is lowered and searched for either
    // spelling of a time-out.
    for (char& c : error)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_NE(std::string::npos, error.find("connect")) << error;
    EXPECT_TRUE(error.find("timeout") != std::string::npos ||
                error.find("timed out") != std::string::npos)
        << error;
}

TEST_F(HttpClientTest, AConnectionDroppedMidBodyFails)
{
    // The service breaks the connection before the body is complete; the part received must not
    // pass for a good answer.
    m_web.setFailTransfer(true);
    send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet);
    finishAndDeliver();
    ASSERT_EQ(1u, m_target->m_seen.size());
    EXPECT_FALSE(m_target->m_seen[0].succeed);
    EXPECT_NE("", m_target->m_seen[0].error);
}

TEST_F(HttpClientTest, AMalformedBodyIsHandedOverAsReceived)
{
    m_web.setMalformedBody(true);
    send(m_web.url("magic_entrance.asmx", "getEntrance"), HttpRequest::kHttpPost);
    finishAndDeliver();
    ASSERT_EQ(1u, m_target->m_seen.size());
    // Success speaks for the transfer alone. Whether the content makes sense is for the receiver
    // to find out, so the body arrives unchanged.
    EXPECT_TRUE(m_target->m_seen[0].succeed);
    EXPECT_EQ(FakeWebService::malformedBody(), m_target->m_seen[0].body);
}

// One target's requests go, wherever they are; another target's requests
// and the client itself go on.
TEST_F(HttpClientTest, CancelDropsOneTargetsRequestsAndAnswersOnly)
{
    // Both recorders share this counter, so it shows 1 after the cancel and 2 at the very end.
    int deaths = 0;
    Recorder* gone = new Recorder(&deaths);
    Recorder* other = new Recorder(&deaths);
    const std::string url = m_web.url("magic.asmx", "getSeverLastUpdateTime");
    // An answer waiting for delivery, then a slow transfer under way and one
    // queued behind it, both for the cancelled target, then one for another.
    send(url, HttpRequest::kHttpGet, "", "waiting", gone);
    ASSERT_TRUE(m_client.waitUntilIdle(milliseconds(20000)));
    // Set after the first transfer has finished, so the waiting answer is quick and the next
    // request gets stuck.
    m_web.setSlowAnswer(milliseconds(60000));
    send(url, HttpRequest::kHttpGet, "", "running", gone);
    // Waits until the service has seen the second request. Without this the transfer might not
    // have started, and the test would cancel two queued requests instead of a running one.
    ASSERT_TRUE(m_web.waitForRequests(2, milliseconds(20000)));
    send(url, HttpRequest::kHttpGet, "", "queued", gone);
    send(url, HttpRequest::kHttpGet, "", "other", other);
    gone->release();
    // The test's own reference is gone; the three left belong to the waiting, the running and the
    // queued request.
    EXPECT_EQ(3u, gone->retainCount());

    const auto start = std::chrono::steady_clock::now();
    // Affects the requests still to come, so that the other target's request is answered quickly
    // once the stuck one is out of the way.
    m_web.setSlowAnswer(milliseconds(0));
    EXPECT_EQ(3u, m_client.cancel(gone));
    // The limit is half of the 60 s answer, so cancel cannot have waited for the running transfer
    // to end by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // The target is destroyed by the time cancel returns. From here on the pointer must not be
    // used.
    EXPECT_EQ(1, deaths);
    // A target without requests is accepted, and the result is simply 0.
    EXPECT_EQ(0u, m_client.cancel(m_target));

    EXPECT_EQ(1u, finishAndDeliver());
    ASSERT_EQ(1u, other->m_seen.size());
    EXPECT_EQ("other", other->m_seen[0].tag);
    EXPECT_TRUE(other->m_seen[0].succeed);
    // The client still takes requests.
    send(url, HttpRequest::kHttpGet, "", "after");
    EXPECT_EQ(1u, finishAndDeliver());
    ASSERT_EQ(1u, m_target->m_seen.size());
    EXPECT_EQ("after", m_target->m_seen[0].tag);
    other->release();
    EXPECT_EQ(2, deaths);
}

TEST_F(HttpClientTest, ShutdownCancelsEverythingAndReleasesTheTargets)
{
    int deaths = 0;
    // Its transfer is finished before the shutdown, but the answer is never handed over.
    Recorder* delivered = new Recorder(&deaths);
    send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet, "", "",
         delivered);
    ASSERT_TRUE(m_client.waitUntilIdle(milliseconds(20000)));

    // An answer waiting for delivery, one transfer stuck on a slow answer and
    // one still queued behind it.
    m_web.setSlowAnswer(milliseconds(60000));
    Recorder* running = new Recorder(&deaths);
    Recorder* queued = new Recorder(&deaths);
    send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet, "", "", running);
    send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet, "", "", queued);
    // Two requests seen means that the slow one is truly under way when the shutdown comes.
    ASSERT_TRUE(m_web.waitForRequests(2, milliseconds(20000)));
    for (Recorder* r : {delivered, running, queued})
    {
        r->release();
    }
    // With the test's references released, the client alone keeps the three recorders alive.
    EXPECT_EQ(0, deaths);

    const auto start = std::chrono::steady_clock::now();
    m_client.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // All three are released whatever stage their request had reached, and afterwards no answer is
    // left to dispatch.
    EXPECT_EQ(3, deaths);
    EXPECT_EQ(0u, m_client.dispatchResponses());

    // A closed client takes no more requests and keeps no references.
    int lateDeaths = 0;
    Recorder* late = new Recorder(&lateDeaths);
    send(m_web.url("magic.asmx", "getSeverLastUpdateTime"), HttpRequest::kHttpGet, "", "", late);
    // Sending to a closed client takes no lasting reference, so the release below is the last one
    // and destroys the recorder.
    EXPECT_EQ(1u, late->retainCount());
    late->release();
    EXPECT_EQ(1, lateDeaths);
    // Shutting down again must do no harm; TearDown calls it once more after this.
    m_client.shutdown();
}

} // namespace
