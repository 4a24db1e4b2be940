// The relay server binary under abuse, each case while a legitimate pair of
// phones keeps playing: a slow reader, idle and half-open connections, a full
// relay, an output nobody reads, junk to fill the log, a bad bind address
// (in the command-line table of relay_server_process_test).

#include "peer/RelayMessage.h"
#include "support/PeerTestKit.h"
#include "support/RelayTestServer.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace RakNet;
using peertest::ChildProcess;
using peertest::PeerHandle;
using peertest::Received;
using peertest::TestPhone;

namespace
{

const unsigned kWaitMs = 10000;

std::string frame(const std::string& body)
{
    return std::string("\x8d\x00", 2) + body;
}

std::string text(const Received& r)
{
    return std::string(r.bytes.begin(), r.bytes.end());
}

// The relay server binary on a free loopback port.
struct RelayProcess
{
    explicit RelayProcess(const std::vector<std::string>& extra = {})
        : child(args(extra), env())
    {
        std::string line;
        if (child.waitForLine("listening ", line, kWaitMs))
        {
            port = static_cast<unsigned short>(std::atoi(line.substr(line.rfind('|') + 1).c_str()));
        }
    }

    static std::vector<std::string> args(const std::vector<std::string>& extra)
    {
        std::vector<std::string> a = {peertest::relayServerPath(), "--port", "0"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }

    // Under AddressSanitizer freed memory is held back (quarantine), which
    // would count as the relay's own.
    static std::vector<std::string> env()
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string options = asan && *asan ? std::string(asan) + ":" : std::string();
        return {"ASAN_OPTIONS=" + options + "quarantine_size_mb=1"};
    }

    bool waitForLog(const std::string& text, unsigned timeoutMs = kWaitMs)
    {
        std::string line;
        return child.waitForLine(text, line, timeoutMs);
    }

    // A field of /proc/<pid>/status in kB ("VmRSS", "VmHWM"); -1 if unread.
    long memoryKb(const std::string& field) const
    {
        std::ifstream in("/proc/" + std::to_string(child.pid()) + "/status");
        std::string line;
        while (std::getline(in, line))
        {
            if (line.compare(0, field.size() + 1, field + ":") == 0)
            {
                return std::atol(line.c_str() + field.size() + 1);
            }
        }
        return -1;
    }

    ChildProcess child;
    unsigned short port = 0;
};

// Two phones in one room, whichever joined first being the host.
struct Pair
{
    TestPhone a;
    TestPhone b;
    std::string room;

    bool open(unsigned short port, const std::string& name)
    {
        return a.connect(port) && b.connect(port) && meet(name);
    }

    // Both join one room: once either is told of the other, the relay has
    // taken every message each sent before.
    bool meet(const std::string& name, unsigned timeoutMs = kWaitMs)
    {
        room = name;
        if (!a.send(RelayMessage::JOIN, room) || !b.send(RelayMessage::JOIN, room))
        {
            return false;
        }
        // Either one is told the other came; the relay log may go unread.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (TestPhone* p : {&a, &b})
            {
                Received r;
                int kind = 0;
                if (peertest::next(p->peer.get(), r, 20) &&
                    RelayMessage::parseNotice(r.bytes.data(), r.bytes.size(), kind))
                {
                    return kind == RelayMessage::GUEST_JOINED;
                }
            }
        }
        return false;
    }

    // One event each way, each answered.
    bool roundTrip(int n)
    {
        std::string f = frame(room + "-" + std::to_string(n));
        Received r;
        return a.send(RelayMessage::EVENT, room, f) && b.next(r) && text(r) == f &&
               b.send(RelayMessage::EVENT, room, text(r)) && a.next(r) && text(r) == f;
    }
};

// A phone written on raw ENet that speaks the peer layer's framing and takes
// (and so acknowledges) what it is sent only once a second.
class SlowReader
{
public:
    bool connect(unsigned short port)
    {
        ENetAddress local;
        enet_address_set_host_ip(&local, "127.0.0.1");
        local.port = 0;
        m_host = enet_host_create(&local, 1, 1, 0, 0);
        ENetAddress relay;
        enet_address_set_host_ip(&relay, "127.0.0.1");
        relay.port = port;
        if (!m_host || !enet_host_connect(m_host, &relay, 1, 0))
        {
            return false;
        }
        bool welcomed = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        ENetEvent ev;
        while (!welcomed && std::chrono::steady_clock::now() < deadline)
        {
            if (enet_host_service(m_host, &ev, 50) > 0)
            {
                if (ev.type == ENET_EVENT_TYPE_CONNECT)
                {
                    m_peer = ev.peer;
                }
                else if (ev.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    welcomed = ev.packet->dataLength == 1 && ev.packet->data[0] == 1;
                    enet_packet_destroy(ev.packet);
                }
            }
        }
        return welcomed;
    }

    void join(const std::string& room)
    {
        std::vector<unsigned char> m(1, 0); // the peer layer's data frame
        std::vector<unsigned char> body = RelayMessage::build(RelayMessage::JOIN, room);
        m.insert(m.end(), body.begin(), body.end());
        enet_peer_send(m_peer, 0,
                       enet_packet_create(m.data(), m.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(m_host);
        m_thread = std::thread([this] { readSlowly(); });
    }

    bool droppedByRelay() const { return m_dropped; }

    ~SlowReader()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        if (m_host)
        {
            enet_host_destroy(m_host);
        }
    }

private:
    void readSlowly()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; }))
        {
            ENetEvent ev;
            while (enet_host_service(m_host, &ev, 0) > 0)
            {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    enet_packet_destroy(ev.packet);
                }
                else if (ev.type == ENET_EVENT_TYPE_DISCONNECT)
                {
                    m_dropped = true;
                }
            }
        }
    }

    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_dropped{false};
};

bool haveRelayBinary()
{
    return access(peertest::relayServerPath().c_str(), X_OK) == 0;
}

} // namespace

// One member floods its room while its partner takes a message a second:
// the relay holds a bounded backlog for the partner, then drops it and tells
// the flooder; its memory stays bounded; the legitimate pair plays on.
TEST(RelayAbuse, SlowReaderIsDroppedAndMemoryStaysBounded)
{
    const int kFloodMessages = 30000;
    const size_t kFloodFrame = 1000; // 30 MB in all
    const long kMemoryMarginKb = 16 * 1024;

    ASSERT_TRUE(haveRelayBinary());
    RelayProcess relay;
    ASSERT_NE(0, relay.port);
    Pair legit;
    ASSERT_TRUE(legit.open(relay.port, "legit"));
    ASSERT_TRUE(legit.roundTrip(0));
    long baseKb = relay.memoryKb("VmRSS");
    ASSERT_GT(baseKb, 0);

    TestPhone flooder;
    ASSERT_TRUE(flooder.connect(relay.port));
    ASSERT_TRUE(flooder.send(RelayMessage::JOIN, "flood"));
    ASSERT_TRUE(relay.waitForLog("join room=flood"));
    SlowReader slow;
    ASSERT_TRUE(slow.connect(relay.port));
    slow.join("flood");
    ASSERT_TRUE(flooder.expectNotice(RelayMessage::GUEST_JOINED));

    std::string junk = frame(std::string(kFloodFrame, 'j'));
    for (int i = 0; i < kFloodMessages; ++i)
    {
        ASSERT_TRUE(flooder.send(RelayMessage::EVENT, "flood", junk));
    }
    // Its leave comes after the whole flood.
    ASSERT_TRUE(flooder.send(RelayMessage::LEAVE, "flood"));
    for (int i = 1; i <= 20; ++i)
    {
        ASSERT_TRUE(legit.roundTrip(i)) << i;
    }
    EXPECT_TRUE(flooder.expectNotice(RelayMessage::PEER_GONE, 30000));
    EXPECT_TRUE(relay.waitForLog("(lost), host told", 30000));
    EXPECT_TRUE(relay.waitForLog("(leave), room closed", 30000));
    for (int i = 21; i <= 30; ++i)
    {
        ASSERT_TRUE(legit.roundTrip(i)) << i;
    }
    long peakKb = relay.memoryKb("VmHWM");
    EXPECT_LT(peakKb, baseKb + kMemoryMarginKb) << "base " << baseKb << " kB";
    std::cout << "relay memory: " << baseKb << " kB before the flood, peak " << peakKb << " kB"
              << std::endl;
}

// Idle connections that never join are closed after the join time-out; while
// every slot is taken a phone is told so at once; then phones get in again.
// A connection that joined stays.
TEST(RelayAbuse, IdleConnectionsAreClosedAndAFullRelaySaysSo)
{
    const int kSlots = 16;
    ASSERT_TRUE(haveRelayBinary());
    RelayProcess relay({"--max-connections", std::to_string(kSlots), "--max-per-address",
                        std::to_string(2 * kSlots)});
    ASSERT_NE(0, relay.port);

    std::vector<std::unique_ptr<TestPhone>> idle;
    for (int i = 0; i < kSlots; ++i)
    {
        idle.emplace_back(new TestPhone);
        ASSERT_TRUE(idle.back()->connect(relay.port)) << i;
    }
    ASSERT_TRUE(idle[0]->send(RelayMessage::JOIN, "kept"));
    ASSERT_TRUE(relay.waitForLog("join room=kept"));

    PeerHandle late = peertest::startPeer();
    ASSERT_EQ(CONNECTION_ATTEMPT_STARTED, late->Connect("127.0.0.1", relay.port, nullptr, 0));
    Received r;
    ASSERT_TRUE(peertest::next(late.get(), r, 3000));
    EXPECT_EQ(ID_NO_FREE_INCOMING_CONNECTIONS, r.id);

    for (int i = 1; i < kSlots; ++i)
    {
        ASSERT_TRUE(idle[i]->next(r, kWaitMs)) << i;
        EXPECT_EQ(ID_DISCONNECTION_NOTIFICATION, r.id) << i;
    }
    EXPECT_TRUE(relay.waitForLog("no room joined within"));
    TestPhone guest;
    ASSERT_TRUE(guest.connect(relay.port));
    ASSERT_TRUE(guest.send(RelayMessage::JOIN, "kept"));
    EXPECT_TRUE(idle[0]->expectNotice(RelayMessage::GUEST_JOINED));
}

// 1,100 connection requests that never complete their handshake, from one
// address: they take no more than that address's share, and that share comes
// back within the handshake limit.
TEST(RelayAbuse, HalfOpenHandshakesDoNotLockPhonesOut)
{
    const int kRequests = 1100;
    const char* const kAttacker = "127.0.0.2";
    ASSERT_TRUE(haveRelayBinary());
    RelayProcess relay({"--max-connections", "16", "--max-per-address", "8"});
    ASSERT_NE(0, relay.port);

    ENetAddress local;
    enet_address_set_host_ip(&local, kAttacker);
    local.port = 0;
    ENetHost* attacker = enet_host_create(&local, kRequests, 1, 0, 0);
    ASSERT_NE(nullptr, attacker);
    ENetAddress target;
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = relay.port;
    for (int i = 0; i < kRequests; ++i)
    {
        ASSERT_NE(nullptr, enet_host_connect(attacker, &target, 1, 0));
    }
    enet_host_flush(attacker); // and never answers again

    Pair legit;
    ASSERT_TRUE(legit.open(relay.port, "legit"));
    ASSERT_TRUE(legit.roundTrip(1));

    // From the attacker's own address once its handshakes are dropped; the
    // attempt lasts long enough for a request after the limit.
    PeerHandle sameAddress = peertest::startPeer(0, 32, kAttacker);
    ASSERT_TRUE(sameAddress);
    ASSERT_EQ(CONNECTION_ATTEMPT_STARTED,
              sameAddress->Connect("127.0.0.1", relay.port, nullptr, 0, nullptr, 0, 24, 500));
    Received r;
    ASSERT_TRUE(peertest::next(sameAddress.get(), r, 15000));
    EXPECT_EQ(ID_CONNECTION_REQUEST_ACCEPTED, r.id);
    ASSERT_TRUE(legit.roundTrip(2));
    enet_host_destroy(attacker);
}

// Nobody reads the relay's output after its first line while a phone makes
// it log 10,000 lines: forwarding goes on, and once the output is read again
// it says how many lines it had to drop.
TEST(RelayAbuse, UnreadOutputDoesNotStopForwarding)
{
    const int kChurns = 5000; // a join and a leave each, one line each
    ASSERT_TRUE(haveRelayBinary());
    RelayProcess relay;
    ASSERT_NE(0, relay.port);

    Pair churn;
    ASSERT_TRUE(churn.a.connect(relay.port));
    ASSERT_TRUE(churn.b.connect(relay.port));
    for (int i = 0; i < kChurns; ++i)
    {
        ASSERT_TRUE(churn.a.send(RelayMessage::JOIN, "churn"));
        ASSERT_TRUE(churn.a.send(RelayMessage::LEAVE, "churn"));
    }
    // However slowly the churn arrives, the relay has logged all of it, more
    // than its queue and the pipe hold, before the output is read.
    const unsigned kChurnWaitMs = 60000;
    ASSERT_TRUE(churn.meet("churn-end", kChurnWaitMs));
    Pair legit;
    ASSERT_TRUE(legit.open(relay.port, "legit"));
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(legit.roundTrip(i)) << i;
    }
    EXPECT_TRUE(relay.waitForLog("lines dropped, output not read"));
}

// A stream of junk gives a few lines a second and a summary with the counts.
TEST(RelayAbuse, DropLinesAreRateLimited)
{
    const int kJunk = 3000;
    ASSERT_TRUE(haveRelayBinary());
    RelayProcess relay;
    ASSERT_NE(0, relay.port);
    Pair legit;
    ASSERT_TRUE(legit.open(relay.port, "legit"));
    for (int i = 0; i < kJunk; ++i)
    {
        ASSERT_TRUE(legit.a.sendRaw({131, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 'x'}));
    }
    ASSERT_TRUE(legit.roundTrip(1));

    int lines = 0;
    long counted = 0;
    std::string line;
    while (lines + counted < kJunk && relay.child.waitForLine("drop", line, kWaitMs))
    {
        const std::string summary = "drop: ";
        if (line.compare(0, summary.size(), summary) == 0)
        {
            EXPECT_NE(std::string::npos, line.find("(malformed message ")) << line;
            counted += std::atol(line.c_str() + summary.size());
        }
        else
        {
            EXPECT_NE(std::string::npos, line.find(": malformed message")) << line;
            ++lines;
        }
    }
    EXPECT_EQ(kJunk, lines + counted);
    EXPECT_LT(lines, 100);
}
