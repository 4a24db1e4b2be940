/*
 * Runs a relay server on its own thread, lets tests follow it through its log, and gives them
 * phones that talk to it over loopback. Log lines come in through a callback, are guarded by
 * m_lock and wake waitForLog(). A phone must connect() first, since that sets the relay address
 * its sends and checks use.
 */
#include "support/RelayTestServer.h"

#include "peer/RelayMessage.h"

#include <chrono>

using namespace RakNet;

namespace peertest
{

namespace
{
RelayServer::Options options(TimeMS timeoutMs)
{
    RelayServer::Options o;
    o.bindAddress = "127.0.0.1";
    o.port = 0;
    o.timeoutMs = timeoutMs;
    return o;
}
} // namespace

RelayTestServer::RelayTestServer(TimeMS timeoutMs)
    : m_server(options(timeoutMs),
               [this](const std::string& line)
               {
                   {
                       // The callback uses the lock, the condition and the log, so these must stay
                       // declared before m_server: they are then built before it and destroyed
                       // after it.
                       std::lock_guard<std::mutex> lock(m_lock);
                       m_log.push_back(line);
                   }
                   m_changed.notify_all();
               })
{
    m_started = m_server.start();
    if (m_started)
    {
        // Read before the thread starts, so the test never races with run() for it.
        m_port = m_server.port();
        m_thread = std::thread([this] { m_server.run(m_stop); });
    }
}

RelayTestServer::~RelayTestServer()
{
    // The order matters: the flag ends run(), the join waits for that, and only then is the server
    // stopped.
    m_stop = true;
    if (m_thread.joinable())
    {
        m_thread.join();
    }
    m_server.stop();
}

bool RelayTestServer::waitForLog(const std::string& text, size_t count, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The whole log is recounted at each wake-up, so lines logged before the call count too. With
    // count 2 and one match already there, one more is enough. A line containing the text twice
    // counts once.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&]
                              {
                                  size_t n = 0;
                                  for (const std::string& l : m_log)
                                  {
                                      n += l.find(text) != std::string::npos ? 1 : 0;
                                  }
                                  return n >= count;
                              });
}

size_t RelayTestServer::logCount(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    size_t n = 0;
    for (const std::string& l : m_log)
    {
        n += l.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

std::vector<std::string> RelayTestServer::log()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_log;
}

bool TestPhone::connect(unsigned short relayPort)
{
    relay = loopback(relayPort);
    return peer && connectLoopback(peer.get(), relayPort);
}

bool TestPhone::send(int kind, const std::string& room, const std::string& frame)
{
    return sendRaw(RelayMessage::build(
        kind, room, reinterpret_cast<const unsigned char*>(frame.data()), frame.size()));
}

bool TestPhone::sendRaw(const std::vector<unsigned char>& bytes)
{
    return sendTo(peer.get(), bytes, relay);
}

bool TestPhone::next(Received& out, unsigned timeoutMs)
{
    // A packet from another sender is consumed and gives false at once, without waiting for the
    // relay's.
    return peertest::next(peer.get(), out, timeoutMs) && out.from == relay;
}

bool TestPhone::expectNotice(int kind, unsigned timeoutMs)
{
    Received r;
    if (!next(r, timeoutMs))
    {
        return false;
    }
    int got = 0;
    // A notice of another kind also fails, and is gone from the queue.
    return r.bytes.size() == RelayMessage::kNoticeSize &&
           RelayMessage::parseNotice(r.bytes.data(), r.bytes.size(), got) && got == kind;
}

} // namespace peertest
