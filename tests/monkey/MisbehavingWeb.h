#pragma once

#include "support/FakeWebService.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// Makes a fake web service misbehave: from the first session-id login on,
// every routed answer is drawn from the seed, by route and by how often the
// route was asked: the normal answer, the same with fields removed, numbers
// at their extremes, texts emptied or kilobytes long, the XML cut short, an
// HTTP error, or the normal answer held back for a few frames. The draws do
// not depend on timing: the n-th answer of a route is the same for a seed.
//
// The account is new: it gets its hero once createRole has been asked.
class MisbehavingWeb
{
public:
    MisbehavingWeb(FakeWebService& web, std::uint64_t seed);
    // Lets every held answer go and takes the filter off.
    ~MisbehavingWeb();

    // The walk's frame count: answers held until this frame go out.
    void setFrame(long frame);
    // True while an answer is held and its frame has not come (the client's
    // one transfer waits on it).
    bool holding() const;
    // Lets every held answer go from now on.
    void releaseAll();

    // Answers changed so far, by kind.
    std::map<std::string, int> counts() const;

private:
    MisbehavingWeb(const MisbehavingWeb&) = delete;
    MisbehavingWeb& operator=(const MisbehavingWeb&) = delete;

    void filter(const FakeWebService::Request& request, FakeWebService::Answer& answer);
    void hold(long frames);

    FakeWebService& m_web;
    const std::uint64_t m_seed;
    mutable std::mutex m_mutex;
    std::condition_variable m_frameWake;
    long m_frame;
    bool m_released;
    int m_held;
    long m_heldUntil;
    bool m_loggedIn;
    bool m_hasHero;
    std::map<std::string, int> m_asked;
    std::map<std::string, int> m_counts;
};
