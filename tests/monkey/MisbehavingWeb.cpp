/*
 * Puts a filter on a fake web service that spoils or delays its answers by seeded random draws
 * once a loginBySid request has come. From then on filter seeds a fresh generator for each request
 * from the seed, the route and the route's count, draws a kind, and takes the details from the
 * same generator. Changes to fields, numbers and texts go through rewriteLeaves, while a held
 * answer blocks its thread in hold until setFrame reaches its frame or releaseAll is called. The
 * frame number, flags and counters are shared between threads under m_mutex.
 */
#include "monkey/MisbehavingWeb.h"

#include "support/UserDataAnswer.h"

#include <climits>
#include <random>
#include <regex>
#include <vector>

namespace
{

const int kHttpErrors[] = {404, 500, 503};
// Kept as text so that values outside a 32-bit int fit too: 2147483648 is one past the largest,
// and 99999999999 is far beyond it.
const char* const kExtremes[] = {"-1",         "0",           "2147483647", "-2147483648",
                                 "2147483648", "99999999999", "-99999999",  "1000000"};
const std::size_t kLongText = 4096;
const long kMostHeldFrames = 8;

// Kinds of answer, with their weights out of kWeightTotal.
enum Kind
{
    NORMAL,
    FIELDS_REMOVED,
    EXTREME_NUMBERS,
    ODD_TEXTS,
    TRUNCATED,
    HTTP_ERROR,
    HELD,
    KINDS
};
// In the order of Kind, as is kKindNames, so a new kind needs an entry at the same place in both.
// The weights add up to 100 and so read as percentages.
const int kWeights[KINDS] = {40, 10, 16, 10, 8, 6, 10};
const char* const kKindNames[KINDS] = {
    "normal", "fields removed", "extreme numbers", "odd texts", "truncated", "http error", "held"};

typedef std::mt19937_64 Rng;

std::uint64_t mix(std::uint64_t seed, const std::string& route, int asked)
{
    // FNV-1a over the route, then the seed and the count.
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : route)
    {
        h = (h ^ c) * 1099511628211ULL;
    }
    // The count fills the upper half, so successive requests of one route get different seeds:
    // counts 0 and 1 differ in bit 32.
    return h ^ (seed * 0x9E3779B97F4A7C15ULL) ^ (static_cast<std::uint64_t>(asked) << 32);
}

Kind drawKind(Rng& rng)
{
    int total = 0;
    for (int weight : kWeights)
    {
        total += weight;
    }
    // The pick walks down the weights: 45 is not below 40, leaves 5, and 5 is below 10, which
    // gives FIELDS_REMOVED.
    int pick = static_cast<int>(rng() % static_cast<std::uint64_t>(total));
    for (int kind = 0; kind < KINDS; ++kind)
    {
        if (pick < kWeights[kind])
        {
            return static_cast<Kind>(kind);
        }
        pick -= kWeights[kind];
    }
    return NORMAL;
}

bool isNumber(const std::string& text)
{
    static const std::regex number("\\s*-?[0-9]+\\s*");
    return std::regex_match(text, number);
}

// Rewrites the text of every leaf element <a>text</a> (also inside escaped
// embedded documents, whose tags read &lt;a&gt;) that `change` picks; it
// answers false to leave a leaf whole, and may empty `remove` to drop it.
template <typename Change> std::string rewriteLeaves(const std::string& body, Change change)
{
    // Groups 1 and 2 belong to the plain form, 3 and 4 to the escaped one. The text may not
    // contain a tag, so in <r><a>5</a></r> the match is a and not r. An opening tag with
    // attributes does not match and is copied as it stands.
    static const std::regex leaf("<([A-Za-z_][A-Za-z0-9_]*)>([^<]*)</\\1>|"
                                 "&lt;([A-Za-z_][A-Za-z0-9_]*)&gt;([^&<]*)&lt;/\\3&gt;");
    std::string out;
    std::size_t from = 0;
    for (std::sregex_iterator it(body.begin(), body.end(), leaf), end; it != end; ++it)
    {
        const std::smatch& m = *it;
        const bool escaped = m[3].matched;
        const std::string tag = escaped ? m[3].str() : m[1].str();
        std::string text = escaped ? m[4].str() : m[2].str();
        bool keep = true;
        // Copies what lies between the last match and this one, so everything outside the leaves
        // survives unchanged.
        out.append(body, from, static_cast<std::size_t>(m.position(0)) - from);
        if (change(text, keep))
        {
            if (keep)
            {
                out += escaped ? "&lt;" + tag + "&gt;" + text + "&lt;/" + tag + "&gt;"
                               : "<" + tag + ">" + text + "</" + tag + ">";
            }
        }
        else
        {
            out += m.str(0);
        }
        from = static_cast<std::size_t>(m.position(0) + m.length(0));
    }
    out.append(body, from, std::string::npos);
    return out;
}

std::string misbehave(Kind kind, Rng& rng, const std::string& body)
{
    switch (kind)
    {
    case FIELDS_REMOVED:
        return rewriteLeaves(body,
                             [&rng](std::string&, bool& keep)
                             {
                                 // Set on every call, but rewriteLeaves reads it only when the
                                 // answer is true, so about one leaf in three is dropped.
                                 keep = false;
                                 return rng() % 3 == 0;
                             });
    case EXTREME_NUMBERS:
        return rewriteLeaves(body,
                             [&rng](std::string& text, bool&)
                             {
                                 if (!isNumber(text) || rng() % 2 == 0)
                                 {
                                     return false;
                                 }
                                 text = kExtremes[rng() % (sizeof kExtremes / sizeof *kExtremes)];
                                 return true;
                             });
    case ODD_TEXTS:
        return rewriteLeaves(body,
                             [&rng](std::string& text, bool&)
                             {
                                 if (rng() % 2 == 0)
                                 {
                                     return false;
                                 }
                                 text =
                                     rng() % 2 == 0 ? std::string() : std::string(kLongText, 'W');
                                 return true;
                             });
    case TRUNCATED:
        // The length is drawn from 0 to size - 1, so at least one byte is lost. An empty body is
        // handled apart because the remainder by zero is undefined.
        return body.substr(0, body.empty() ? 0 : rng() % body.size());
    default:
        return body;
    }
}

} // namespace

MisbehavingWeb::MisbehavingWeb(FakeWebService& web, std::uint64_t seed)
    : m_web(web)
    , m_seed(seed)
    , m_frame(0)
    , m_released(false)
    , m_held(0)
    , m_heldUntil(0)
    , m_loggedIn(false)
    , m_hasHero(false)
{
    // The filter captures this, so the object must stay at its address and the web service must
    // outlive it.
    m_web.setAnswerFilter([this](const FakeWebService::Request& request,
                                 FakeWebService::Answer& answer) { filter(request, answer); });
}

MisbehavingWeb::~MisbehavingWeb()
{
    // Releasing comes first so that a thread waiting in hold can leave before the filter is taken
    // off.
    releaseAll();
    m_web.setAnswerFilter(FakeWebService::Filter());
}

void MisbehavingWeb::setFrame(long frame)
{
    {
        // The frame changes under the mutex so that hold cannot test the old value and then miss
        // the wake-up.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frame = frame;
    }
    m_frameWake.notify_all();
}

bool MisbehavingWeb::holding() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The frame is compared as well because m_held drops only when the waiting thread runs again.
    // Without it, Walk::settle could take an answer that is already due for one still held.
    return m_held > 0 && !m_released && m_frame < m_heldUntil;
}

void MisbehavingWeb::releaseAll()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stays set for good, so later calls of hold return without waiting.
        m_released = true;
    }
    m_frameWake.notify_all();
}

std::map<std::string, int> MisbehavingWeb::counts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts;
}

void MisbehavingWeb::filter(const FakeWebService::Request& request, FakeWebService::Answer& answer)
{
    Kind kind = NORMAL;
    Rng rng;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (request.method == "createRole")
        {
            m_hasHero = true;
        }
        if (request.method == "getUserData" && m_hasHero)
        {
            answer.body = UserDataAnswer::hero().xml();
        }
        if (request.method == "loginBySid")
        {
            // Set before the test below, so the answer to this login is already open to
            // misbehaviour.
            m_loggedIn = true;
        }
        // The launch's own chain answers as it should.
        if (!m_loggedIn)
        {
            return;
        }
        const std::string route = request.service + "/" + request.method;
        // The count starts at 0 with the route's first request after the login, since earlier ones
        // return above.
        rng.seed(mix(m_seed, route, m_asked[route]++));
        kind = drawKind(rng);
        ++m_counts[kKindNames[kind]];
    }
    if (kind == HTTP_ERROR)
    {
        answer.status = kHttpErrors[rng() % (sizeof kHttpErrors / sizeof *kHttpErrors)];
        answer.body = "error";
        return;
    }
    if (kind == HELD)
    {
        // Draws 1 to 8 frames. The lock above must be gone by now, because hold takes the same
        // mutex, which is not recursive.
        hold(1 + static_cast<long>(rng() % kMostHeldFrames));
        return;
    }
    answer.body = misbehave(kind, rng, answer.body);
}

void MisbehavingWeb::hold(long frames)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const long until = m_frame + frames;
    ++m_held;
    m_heldUntil = until;
    // Held at frame 100 for 3 frames, an answer goes out at setFrame(103). The wait gives up the
    // mutex, so setFrame and holding can go on meanwhile.
    m_frameWake.wait(lock, [this, until] { return m_released || m_frame >= until; });
    --m_held;
}
