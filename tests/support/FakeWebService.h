#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib
{
class Server;
}

// A stand-in for the game's web services: a real HTTP server on a free
// loopback port. URLs have the form http://<host()>/<service>/<method>
// ("magic.asmx/login", or "data/<file>" for data files). Each route answers
// with a canned or a computed answer; every request is recorded with its
// form-decoded fields. Switches make the next answers fail their transfer,
// come late or carry a malformed body.
class FakeWebService
{
public:
    struct Request
    {
        std::string httpMethod; // "GET" or "POST"
        std::string service;
        std::string method;
        std::string contentType;
        std::string body;
        // Decoded fields of the query and of a form body, by name.
        std::multimap<std::string, std::string> fields;

        // The first value of a field, "" when missing.
        std::string field(const std::string& name) const;
        bool hasField(const std::string& name) const { return fields.count(name) > 0; }
    };

    struct Answer
    {
        int status = 200;
        std::string body;
        std::string contentType = "text/xml; charset=utf-8";
    };

    typedef std::function<Answer(const Request&)> Handler;
    // Changes a routed answer before it goes out; runs on the server's thread.
    typedef std::function<void(const Request&, Answer&)> Filter;

    FakeWebService();
    ~FakeWebService();

    // Binds a free port on 127.0.0.1 and serves on a thread of its own.
    void start();
    // Stops serving; a slow answer still waiting is cut short.
    void stop();
    bool isRunning() const { return m_port != 0; }

    int port() const { return m_port; }
    // "127.0.0.1:<port>", the host part of URLs.
    std::string host() const;
    std::string url(const std::string& service, const std::string& method) const;

    // Routes: (service, method) to an answer. A later route replaces an
    // earlier one. Unknown routes answer 404.
    void addRoute(const std::string& service, const std::string& method, const Answer& answer);
    void addRoute(const std::string& service, const std::string& method, Handler handler);
    // The routes of the game's web methods (the table in the source file).
    void addGameRoutes();

    // Data files of the game service: a published file is served under
    // data/<name> and listed by magic.asmx/getDataCheck with the MD5 of its
    // bytes. listDataFile() lists a name with any value without serving it,
    // or changes the value listed for a published file. The list keeps the
    // order in which names were first added.
    void publishDataFile(const std::string& name, const std::string& bytes);
    void listDataFile(const std::string& name, const std::string& value);
    // The list that getDataCheck answers: (file name, value) pairs.
    std::vector<std::pair<std::string, std::string>> dataCheckList() const;
    // Upper-case hexadecimal MD5 of some bytes.
    static std::string md5Hex(const std::string& bytes);

    // The entrance service's answers: getEntrance names this server as the
    // game service and getUpdateUrl gives no link, unless set otherwise
    // (the text goes into the single-value answer, escaped).
    void setEntranceHost(const std::string& text);
    void setUpdateLink(const std::string& link);
    // The entrance calls so far (getEntrance and getUpdateUrl), in arrival
    // order, with their fields.
    std::vector<Request> entranceRequests() const;

    // The answer bodies of the player's game methods: getUserData (a
    // UserDataAnswer's document; by default an account without a role),
    // getUserEnegy, saveTutorial, userEnterMap, userMove, userLeaveMap,
    // startBattleEnegy, CardService.asmx equipCard and GetOperationNotice;
    // GetPvPRankings, GetPvPRankingReward, GetPvPNotice and OffLinePvP;
    // login (user 10001 for a filled account and password), registAccount
    // and createRole (0) and leavePvP (confirmed). A body set here replaces
    // the default whole. Matchmaking by default: enterPvP queues the uid;
    // requestPvP answers result 2 to a uid not queued, 1 while it waits
    // alone, and pairs it with another queued uid into a new room: the uid
    // queued first is host 1 at its poll, the other host 2 at its first poll
    // after the host reported hostPvP 1; leavePvP takes the uid out.
    void setGameAnswer(const std::string& method, const std::string& body);
    // The stamp that getSeverLastUpdateTime answers.
    void setServerTime(const std::string& stamp);

    // Every request so far, in arrival order.
    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    void clearRequests();
    // Blocks until at least count requests have arrived, or the time is up.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    // Switches for the answers that follow.
    // The connection drops halfway through the body.
    void setFailTransfer(bool on);
    // Every answer waits this long first (zero: none).
    void setSlowAnswer(std::chrono::milliseconds delay);
    // Every routed answer's body is replaced by text that is not well-formed XML.
    void setMalformedBody(bool on);
    // While held, every answer waits before it is sent; releasing lets the
    // waiting ones go.
    void holdAnswers(bool on);
    // Lets the answers waiting now go; those that come later stay held.
    void releaseHeld();
    // Blocks until at least count answers wait in the hold, or the time is
    // up.
    bool waitForHeld(std::size_t count, std::chrono::milliseconds timeout) const;
    // Every routed answer passes through the filter last (empty: none).
    void setAnswerFilter(Filter filter);

    // An ASP.NET-style single-value answer: <string>text</string>, escaped.
    static std::string xmlString(const std::string& text);
    static std::string xmlEscape(const std::string& text);
    // The body that setMalformedBody() sends.
    static const char* malformedBody();

private:
    FakeWebService(const FakeWebService&) = delete;
    FakeWebService& operator=(const FakeWebService&) = delete;

    Answer answer(const Request& request);
    void waitSlow();

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopWake;
    mutable std::condition_variable m_arrived;
    bool m_stopping;
    std::map<std::pair<std::string, std::string>, Handler> m_routes;
    std::vector<Request> m_requests;
    bool m_failTransfer;
    std::chrono::milliseconds m_slow;
    bool m_malformed;
    bool m_held;
    // Answers waiting in the hold, and the releases of them so far.
    std::size_t m_heldNow;
    std::uint64_t m_releases;
    Filter m_filter;
    std::vector<std::pair<std::string, std::string>> m_dataList;
    bool m_entranceHostSet;
    std::string m_entranceHost;
    std::string m_updateLink;
    std::map<std::string, std::string> m_gameAnswers;
    // Matchmaking: the queued uids in arrival order; the guests' rooms not
    // told yet; the hosts' rooms not told yet; each host's room and whether
    // the host reported it.
    mutable std::vector<std::string> m_pvpQueue;
    mutable std::map<std::string, std::string> m_pvpGuestRooms;
    mutable std::map<std::string, std::string> m_pvpHostsToTell;
    mutable std::map<std::string, std::string> m_pvpHostRooms;
    mutable std::map<std::string, bool> m_pvpHosted;
    mutable int m_pvpRoomCount;

    friend struct FakeWebServiceRoutes;
};
