/*
 * Passes lines to a sink up to a quota per interval and counts the rest by reason. Each add runs
 * tick first, so a finished interval is summed up and its counters reset before the new line is
 * judged; nothing here runs on a timer.
 */
#include "peer/DropLog.h"

DropLog::DropLog(LogSink sink, unsigned linesPerInterval, unsigned intervalMs)
    : m_sink(sink)
    , m_linesPerInterval(linesPerInterval)
    , m_intervalMs(intervalMs)
{
}

void DropLog::add(const char* reason, const std::string& line, uint64_t nowMs)
{
    tick(nowMs);
    if (m_passed < m_linesPerInterval)
    {
        ++m_passed;
        m_sink(line);
        return;
    }
    ++m_held;
    ++m_heldByReason[reason];
}

void DropLog::tick(uint64_t nowMs)
{
    if (!m_started)
    {
        // The first call only marks the start, so the interval runs from first use and not from
        // the clock's zero.
        m_started = true;
        m_start = nowMs;
        return;
    }
    if (nowMs - m_start < m_intervalMs)
    {
        return;
    }
    if (m_held > 0)
    {
        std::string line = "drop: " + std::to_string(m_held) + " more in " +
                           std::to_string(nowMs - m_start) + " ms (";
        const char* separator = "";
        for (const auto& r : m_heldByReason)
        {
            line += separator + r.first + " " + std::to_string(r.second);
            separator = ", ";
        }
        m_sink(line + ")");
    }
    m_start = nowMs;
    m_passed = 0;
    m_held = 0;
    m_heldByReason.clear();
}
