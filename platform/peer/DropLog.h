#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// Lines about dropped messages, so that junk cannot flood the log: at most
// linesPerInterval lines pass in each interval; the rest are counted by
// reason and summed up in one line once the interval is over:
//   "drop: 1200 more in 1000 ms (malformed message 1150, join while in a room 50)"
class DropLog
{
public:
    typedef std::function<void(const std::string&)> LogSink;

    DropLog(LogSink sink, unsigned linesPerInterval, unsigned intervalMs);

    // reason is a fixed text; nowMs any steady clock in milliseconds.
    void add(const char* reason, const std::string& line, uint64_t nowMs);
    // Ends the interval when it is over, with its summary if lines were held.
    void tick(uint64_t nowMs);

private:
    LogSink m_sink;
    unsigned m_linesPerInterval;
    unsigned m_intervalMs;
    uint64_t m_start = 0;
    bool m_started = false;
    unsigned m_passed = 0;
    uint64_t m_held = 0;
    std::map<std::string, uint64_t> m_heldByReason;
};
