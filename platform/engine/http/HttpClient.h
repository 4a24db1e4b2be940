#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/HttpRequest.h"

namespace engine
{

// The engine's HTTP client. One worker thread performs the transfers, one
// after another in the order they were sent; their answers wait in a queue
// until the game thread collects them with dispatchResponses(). The client
// has the scheduler call that every frame from the first send on, so the
// answers arrive during the frame's scheduled updates (and wait while the
// director is paused). Apart from the worker's own use of its copies of the
// request fields, everything here runs on the game thread.
class HttpClient
{
public:
    static HttpClient& getInstance();

    HttpClient();
    // Shuts down (see shutdown()).
    ~HttpClient();

    // Queues the request: retains it and its target until the answer has
    // been delivered (or the client shut down). The URL, body and callback
    // are taken now; later changes to the request do not reach this
    // transfer. Requests sent after shutdown() are dropped.
    void send(HttpRequest* request);

    // Time-outs of the following transfers: for setting up the connection,
    // and for the whole transfer. Both must be positive.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
    std::chrono::milliseconds getConnectTimeout() const { return m_connectTimeout; }
    std::chrono::milliseconds getTotalTimeout() const { return m_totalTimeout; }

    // Delivers every answer finished so far, in order: calls each request's
    // target member with the answer, then releases the request and target.
    // Answers that finish meanwhile wait for the next call. Returns how many
    // were delivered.
    std::size_t dispatchResponses();

    // Blocks until every request sent so far has finished its transfer (its
    // answer is then waiting for dispatchResponses()), or the time is up.
    // True when idle.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // Requests sent whose answers have not been delivered yet.
    std::size_t pending() const;

    // Drops every request and undelivered answer whose answer goes to target,
    // without calls, and releases their references; a transfer for it that
    // is under way is aborted first. The client goes on with the others.
    // Returns how many were dropped.
    std::size_t cancel(Object* target);

    // Stops the client: a transfer under way is aborted, queued requests and
    // undelivered answers are dropped without calls, their references
    // released, and the worker joined. Safe to call twice.
    void shutdown();

private:
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A sent request with the callback it had when it was sent; the client
    // holds a reference to the request and to the target.
    struct Delivery
    {
        HttpRequest* request;
        Object* target;
        SEL_HttpResponse selector;
    };

    // What the worker needs of a request, copied on the game thread.
    struct Job
    {
        std::uint64_t id;
        Delivery delivery;
        std::string url;
        bool post;
        std::string body;
        long connectMs;
        long totalMs;
    };

    struct Result
    {
        Delivery delivery;
        bool succeed;
        long code;
        std::string error;
        std::vector<char> body;
    };

    void run();
    Result perform(void* curl, const Job& job);
    static void drop(const Delivery& delivery);

    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_totalTimeout;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::deque<Result> m_results;
    bool m_busy;
    // The job under way while m_busy, and the one cancel() aborts (0: none).
    std::uint64_t m_busyId;
    Object* m_busyTarget;
    std::atomic<std::uint64_t> m_abortId;
    std::uint64_t m_nextJobId;
    bool m_stopping;
    bool m_stopped;
    std::atomic<bool> m_abort;
    // The worker's transfer driver (a curl multi handle); other threads only wake it.
    void* m_multi;
    // The scheduled object whose update delivers the answers.
    Object* m_frameHook;
    std::thread m_worker;
};

} // namespace engine
