/*
 * Runs HTTP transfers on a worker thread and hands the answers back on the game thread. send()
 * copies a request into m_jobs, run() takes one job at a time through perform() and puts its
 * result in m_results, and dispatchResponses(), called by the scheduled FrameHook, makes the
 * callbacks. m_mutex guards both queues and the busy fields. References are retained in send() and
 * released through drop(), both on the game thread; the worker only copies the pointers. After
 * shutdown() a client cannot be started again.
 */
#include "engine/http/HttpClient.h"

#include "engine/app/Scheduler.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"

#include <cassert>
#include <cstdio>
#include <curl/curl.h>
#include <utility>

namespace engine
{

namespace
{
void initCurlOnce()
{
    // The static makes the global set-up run once, however many clients are created. It must come
    // before any other curl call.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    assert(done);
    (void)done;
}

// libcurl may call this many times for one body, so the bytes are appended. Returning anything but
// the full byte count would make it fail the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    std::vector<char>* body = static_cast<std::vector<char>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

// Delivers a client's answers from the scheduler's update.
class FrameHook : public Object
{
public:
    // The client is not retained; shutdown() unschedules and releases the hook before the client
    // goes away.
    explicit FrameHook(HttpClient* client)
        : m_client(client)
    {
    }
    void update(float) { m_client->dispatchResponses(); }

private:
    HttpClient* m_client;
};
} // namespace

HttpClient& HttpClient::getInstance()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient()
    : m_connectTimeout(10000)
    , m_totalTimeout(30000)
    , m_busy(false)
    , m_busyId(0)
    , m_busyTarget(nullptr)
    , m_abortId(0)
    , m_nextJobId(1)
    , m_stopping(false)
    , m_stopped(false)
    , m_abort(false)
    , m_multi(nullptr)
    , m_frameHook(nullptr)
{
    initCurlOnce();
    // Made here and not in run(), so that cancel() and shutdown() can wake it from the game
    // thread.
    m_multi = curl_multi_init();
    // Made first, the scheduler outlives a client that is a static too.
    Scheduler::getInstance();
    m_frameHook = new FrameHook(this);
}

HttpClient::~HttpClient()
{
    shutdown();
}

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total)
{
    assert(connect.count() > 0 && total.count() > 0);
    m_connectTimeout = connect;
    m_totalTimeout = total;
}

void HttpClient::send(HttpRequest* request)
{
    assert(request != nullptr);
    if (m_stopped)
    {
        logWarning("HttpClient: shut down, request to %s dropped", request->getUrl().c_str());
        return;
    }
    Job job;
    job.id = m_nextJobId++;
    job.delivery.request = request;
    job.delivery.target = request->getTarget();
    job.delivery.selector = request->getSelector();
    // Retained before the job is queued, so that a queued job always owns its references.
    request->retain();
    if (job.delivery.target != nullptr)
    {
        job.delivery.target->retain();
    }
    job.url = request->getUrl();
    job.post = request->getRequestType() == HttpRequest::kHttpPost;
    if (job.post)
    {
        job.body = request->getRequestData();
    }
    job.connectMs = static_cast<long>(m_connectTimeout.count());
    job.totalMs = static_cast<long>(m_totalTimeout.count());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    // The worker starts with the first send. The job is already queued, so the worker finds it
    // even when the notification comes before it waits.
    if (!m_worker.joinable())
    {
        m_worker = std::thread(&HttpClient::run, this);
    }
    m_wake.notify_one();
    // Scheduled anew after an engine reset dropped every timer.
    const SEL_Schedule deliver = static_cast<SEL_Schedule>(&FrameHook::update);
    if (!Scheduler::getInstance().isScheduled(m_frameHook, deliver))
    {
        Scheduler::getInstance().schedule(m_frameHook, deliver, 0, Scheduler::REPEAT_FOREVER, 0,
                                          false);
    }
}

std::size_t HttpClient::dispatchResponses()
{
    std::deque<Result> ready;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole queue lets the callbacks run without the lock; m_mutex is not
        // recursive, so a callback that sends again would otherwise deadlock.
        ready.swap(m_results);
    }
    for (Result& result : ready)
    {
        const Delivery& d = result.delivery;
        logInfo("HTTP Status Code: %ld, tag = %s", result.code, d.request->getTag().c_str());
        HttpResponse* response = new HttpResponse(d.request, result.succeed, result.code,
                                                  result.error, std::move(result.body));
        if (d.target != nullptr && d.selector != nullptr)
        {
            (d.target->*d.selector)(nullptr, response);
        }
        response->release();
        // The target's reference is given up after its callback, so the target cannot be deleted
        // by the client's release while it is being called.
        drop(d);
    }
    return ready.size();
}

bool HttpClient::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Undelivered results do not count here: the client is idle once nothing is queued or being
    // transferred. A time-out with work left returns false.
    return m_idle.wait_for(lock, timeout, [this] { return m_jobs.empty() && !m_busy; });
}

std::size_t HttpClient::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.size() + (m_busy ? 1 : 0) + m_results.size();
}

// Looks for the target in the three places a request can be: queued, under way and finished. Must
// not be called with m_mutex held.
std::size_t HttpClient::cancel(Object* target)
{
    assert(target != nullptr);
    std::vector<Delivery> dropped;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (auto it = m_jobs.begin(); it != m_jobs.end();)
        {
            if (it->delivery.target == target)
            {
                dropped.push_back(it->delivery);
                it = m_jobs.erase(it);
            }
            else
            {
                ++it;
            }
        }
        if (m_busy && m_busyTarget == target)
        {
            // Its result comes back to m_results, where it is dropped below.
            const std::uint64_t id = m_busyId;
            // An id is used instead of a flag so that the abort cannot hit the next job if this
            // one ends first. It is set before the wake-up, so the woken worker sees it.
            m_abortId = id;
            if (m_multi != nullptr)
            {
                curl_multi_wakeup(static_cast<CURLM*>(m_multi));
            }
            // Waiting releases the mutex, which the worker needs to store its result. The id is
            // compared because the worker may already be busy with another job when this thread
            // wakes.
            m_idle.wait(lock, [this, id] { return !m_busy || m_busyId != id; });
            m_abortId = 0;
        }
        for (auto it = m_results.begin(); it != m_results.end();)
        {
            if (it->delivery.target == target)
            {
                dropped.push_back(it->delivery);
                it = m_results.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    // Released outside the lock: a release may delete the target, whose
    // destructor may send or cancel again.
    for (const Delivery& d : dropped)
    {
        drop(d);
    }
    return dropped.size();
}

void HttpClient::shutdown()
{
    if (m_stopped)
    {
        return;
    }
    // Set first, so that a send() from a destructor run by the releases below is refused and a
    // second shutdown() returns at once.
    m_stopped = true;
    Scheduler::getInstance().unscheduleAllForTarget(m_frameHook);
    m_frameHook->release();
    m_frameHook = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Changed under the mutex so that the worker cannot miss it between testing its condition
        // and going to sleep.
        m_stopping = true;
    }
    // Atomic, because perform() reads it without the mutex.
    m_abort = true;
    m_wake.notify_one();
    if (m_multi != nullptr)
    {
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    }
    if (m_worker.joinable())
    {
        // Must come before the multi handle is cleaned up and the queues are emptied, since the
        // worker uses both.
        m_worker.join();
    }
    if (m_multi != nullptr)
    {
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
        m_multi = nullptr;
    }
    // The worker is gone: what is left is only touched here.
    for (Job& job : m_jobs)
    {
        drop(job.delivery);
    }
    m_jobs.clear();
    for (Result& result : m_results)
    {
        drop(result.delivery);
    }
    m_results.clear();
}

// Gives back what send() retained. This may delete the target, so it must not run under m_mutex or
// on the worker.
void HttpClient::drop(const Delivery& delivery)
{
    delivery.request->release();
    if (delivery.target != nullptr)
    {
        delivery.target->release();
    }
}

void HttpClient::run()
{
    CURL* curl = curl_easy_init();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        // Stopping wins over queued work: jobs still waiting stay in m_jobs for shutdown() to
        // release.
        if (m_stopping)
        {
            break;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Set under the same lock as the pop, so waitUntilIdle() cannot see an empty queue while
        // this job is about to start.
        m_busy = true;
        m_busyId = job.id;
        m_busyTarget = job.delivery.target;
        lock.unlock();

        Result result = perform(curl, job);

        lock.lock();
        m_busy = false;
        // The job and its result carry the same references, so just one of them goes back into a
        // queue; queueing both would release twice.
        if (!m_stopping)
        {
            m_results.push_back(std::move(result));
        }
        else
        {
            // Cancelled by shutdown(), which releases it with the rest.
            m_jobs.push_front(std::move(job));
        }
        m_idle.notify_all();
    }
    lock.unlock();
    m_idle.notify_all();
    if (curl != nullptr)
    {
        curl_easy_cleanup(curl);
    }
}

// Performs one transfer and always returns a result, with failures described in its error text. It
// runs without m_mutex and must not retain or release anything.
HttpClient::Result HttpClient::perform(void* handle, const Job& job)
{
    Result result;
    result.delivery = job.delivery;
    result.succeed = false;
    result.code = 0;

    CURL* curl = static_cast<CURL*>(handle);
    CURLM* multi = static_cast<CURLM*>(m_multi);
    if (curl == nullptr || multi == nullptr)
    {
        result.error = "cannot create a transfer";
        return result;
    }
    // Clears the options of the previous transfer, such as a POST body, but keeps open connections
    // for reuse.
    curl_easy_reset(curl);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;

    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    // A URL with another scheme, such as file:, fails instead of being opened.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which do not work well with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.totalMs);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    if (job.post)
    {
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        // No wait for a "100 Continue" before larger bodies.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // With an explicit size the body may contain zero bytes; otherwise libcurl would measure
        // it as a C string.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(job.body.size()));
        // libcurl keeps this pointer without copying the bytes, so job must outlive the transfer;
        // run() holds it until then.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
    }
    else
    {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    // Driven through the multi handle so that shutdown() can wake the wait.
    CURLcode code = CURLE_OK;
    curl_multi_add_handle(multi, curl);
    for (;;)
    {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
        {
            code = CURLE_FAILED_INIT;
            break;
        }
        // Tested before the abort flags, so a transfer that has just finished keeps its real
        // outcome. Only one handle is attached, so zero running means this one is done.
        if (running == 0)
        {
            int left = 0;
            CURLMsg* msg = curl_multi_info_read(multi, &left);
            code = msg != nullptr && msg->msg == CURLMSG_DONE ? msg->data.result : CURLE_RECV_ERROR;
            break;
        }
        if (m_abort || m_abortId == job.id)
        {
            code = CURLE_ABORTED_BY_CALLBACK;
            std::snprintf(errorBuffer, sizeof(errorBuffer), "cancelled");
            break;
        }
        // Sleeps until there is network activity, a wake-up or one second has passed, then the
        // loop tests the abort flags again.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Also ends an unfinished transfer. The handle must be detached before the next job can add it
    // again.
    curl_multi_remove_handle(multi, curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    if (code != CURLE_OK)
    {
        result.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    }
    else if (result.code < 200 || result.code > 299)
    {
        // A completed transfer with status 404 lands here: succeed stays false, the error is "HTTP
        // status 404" and the body is kept. Redirects are not followed, so a 302 fails as well.
        result.error = "HTTP status " + std::to_string(result.code);
    }
    else
    {
        result.succeed = true;
    }
    // The handle must let go of the list before it is freed. For a GET the list is null and
    // freeing it does nothing.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return result;
}

} // namespace engine
