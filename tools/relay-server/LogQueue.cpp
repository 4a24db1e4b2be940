/*
 * Hands log lines from callers to one writer thread, so that push never waits for the output. The
 * mutex guards the queue, the drop count and the state flags, and one condition variable serves
 * both directions: it wakes the writer for work and wakes close when the queue has drained. The
 * writer takes the whole queue as one text and writes it outside the lock.
 */
#include "LogQueue.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace
{
// How long the writer waits for room in the output before it looks again
// whether it is told to stop.
const int kWritePollMs = 100;
const unsigned kDefaultCloseWaitMs = 1000;
} // namespace

LogQueue::LogQueue(int fd)
    : m_fd(fd)
{
    // A pipe or socket that fills up must not block the writer for ever.
    struct stat st;
    if (fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
    {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0)
        {
            // With O_NONBLOCK a full pipe returns EAGAIN, which lets writeAll poll and notice that
            // it was abandoned.
            fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        }
    }
    m_writer = std::thread(&LogQueue::writeLoop, this);
}

LogQueue::~LogQueue()
{
    close(kDefaultCloseWaitMs);
}

void LogQueue::push(const std::string& line)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_closing)
        {
            return;
        }
        // When full, the new line is discarded and the queued ones stay; the writer reports the
        // count after them.
        if (m_lines.size() >= kCapacity)
        {
            ++m_dropped;
            return;
        }
        m_lines.push_back(line);
    }
    m_changed.notify_all();
}

void LogQueue::close(unsigned waitMs)
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_writer.joinable())
        {
            return;
        }
        m_closing = true;
        m_changed.notify_all();
        // An empty queue isn't enough, since the last batch may still be going out; m_writing
        // covers it. On timeout the writer is told to give up, which bounds the join below to
        // about one poll period when the output is full.
        bool drained = m_changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                                          [this] { return m_lines.empty() && !m_writing; });
        if (!drained)
        {
            m_abandon = true;
        }
        m_changed.notify_all();
    }
    m_writer.join();
}

void LogQueue::writeLoop()
{
    for (;;)
    {
        std::string text;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_writing = false;
            m_changed.notify_all();
            m_changed.wait(lock, [this]
                           { return m_abandon || m_closing || !m_lines.empty() || m_dropped; });
            // Closing alone doesn't stop the writer: queued lines and a pending drop count are
            // written first. Abandoning does, at once.
            if (m_abandon || (m_closing && m_lines.empty() && !m_dropped))
            {
                return;
            }
            for (const std::string& l : m_lines)
            {
                text += l;
                text += '\n';
            }
            m_lines.clear();
            if (m_dropped)
            {
                text += "log: " + std::to_string(m_dropped) + " lines dropped, output not read\n";
                m_dropped = 0;
            }
            m_writing = true;
        }
        if (!writeAll(text))
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_writing = false;
            m_changed.notify_all();
            return;
        }
    }
}

bool LogQueue::writeAll(const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        // A write may take only part of the text; done marks where the next one resumes.
        ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        if (n > 0)
        {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        {
            return false; // output closed: nothing more can be written
        }
        pollfd pfd{m_fd, POLLOUT, 0};
        ::poll(&pfd, 1, kWritePollMs);
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_abandon)
        {
            return false;
        }
    }
    return true;
}
