#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Log lines for one output, written by a thread of their own so that an
// output nobody reads never holds up the caller. push never waits for the
// output: with kCapacity lines waiting, a new line is dropped and counted,
// and the count is written as a line of its own once there is room.
class LogQueue
{
public:
    static const size_t kCapacity = 4096;

    explicit LogQueue(int fd);
    ~LogQueue();
    LogQueue(const LogQueue&) = delete;
    LogQueue& operator=(const LogQueue&) = delete;

    void push(const std::string& line);
    // Writes what waits for at most waitMs, then stops the writer; lines
    // still waiting after that are lost.
    void close(unsigned waitMs);

private:
    void writeLoop();
    bool writeAll(const std::string& text);

    int m_fd;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::string> m_lines;
    unsigned long m_dropped = 0;
    bool m_writing = false;
    bool m_closing = false;
    bool m_abandon = false;
    std::thread m_writer;
};
