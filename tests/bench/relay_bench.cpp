// An event frame from one phone to the other of its room and back, through
// our relay server (phones and relay on the peer layer), against the same
// frame through a trivial forwarder on raw ENet: three raw hosts, the
// forwarder passing each packet to the other member of its pair. The
// forwarder is the anchor for one extra hop; the relay runs as the binary
// does, on its own thread, with its log lines thrown away.
//
// BM_*RoundTrip/N: every pair sends one frame and gets it back; p50_us and
// p99_us over all round trips. BM_*Stream/N: every pair sends kStreamFrames
// frames one way; items_per_second is frames delivered per second.

#include "peer/RakPeerInterface.h"
#include "peer/RelayMessage.h"
#include "peer/RelayServer.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace RakNet;

namespace
{

// Measures round-trip time and one-way throughput of small frames between paired phones, once
// through the relay server and once through a bare ENet forwarder. Both set-ups sit behind one
// interface: send passes a frame towards the partner, pump moves arrivals into per-phone inboxes,
// and take removes one frame from an inbox. The two measuring templates drive either set-up
// through these calls from the benchmark thread, while the relay or forwarder runs on a thread of
// its own. A rig connects and pairs its phones in its constructor, so ready must be checked before
// the first send.
typedef std::chrono::steady_clock Clock;

const int kStreamFrames = 200;
// Besides the set-up, this also bounds the wait for frames within one benchmark iteration, through
// timedOut.
const auto kSetupLimit = std::chrono::seconds(20);
// The explicit length 2 keeps the zero byte; without it the literal would end after one byte and
// the frame would be 63 bytes long.
const std::string kFrame = std::string("\x8d\x00", 2) + std::string(62, 'f'); // 64 bytes

// A set of pairs of phones; side 0 sends first, side 1 answers.
class Rig
{
public:
    virtual ~Rig() {}
    virtual bool ready() const = 0;
    virtual void send(int pair, int side, const std::string& frame) = 0;
    // Takes what has arrived into the inboxes.
    virtual void pump() = 0;

    // Hands over the oldest frame of one phone. With an empty inbox it returns false and leaves
    // out as it was.
    bool take(int pair, int side, std::string& out)
    {
        std::deque<std::string>& box = m_inbox[pair][side];
        if (box.empty())
        {
            return false;
        }
        // Swapping avoids copying the bytes; the old content of out lands in the queue's front
        // entry and is dropped with it.
        out.swap(box.front());
        box.pop_front();
        return true;
    }

protected:
    explicit Rig(int pairs)
        : m_inbox(pairs)
    {
    }
    // Indexed by pair, then side, where the side is that of the receiving phone. Both rigs store
    // phone i under [i / 2][i % 2], so phone 5 is side 1 of pair 2.
    std::vector<std::array<std::deque<std::string>, 2>> m_inbox;
};

bool timedOut(Clock::time_point start)
{
    return Clock::now() - start > kSetupLimit;
}

// Phones on the peer layer, rooms on our relay server.
class RelayRig : public Rig
{
public:
    // A failed step returns early and leaves m_ready false. The object still counts as
    // constructed, so the destructor runs and clears up whatever was started.
    explicit RelayRig(int pairs)
        : Rig(pairs)
        , m_server(options(), [](const std::string&) {})
    {
        if (!m_server.start())
        {
            return;
        }
        m_thread = std::thread([this] { m_server.run(m_stop); });
        // The options ask for port 0, so the real port is known only once the server has started.
        unsigned short port = m_server.port();
        m_relay = SystemAddress("127.0.0.1", port);
        for (int i = 0; i < pairs; ++i)
        {
            for (int side = 0; side < 2; ++side)
            {
                RakPeerInterface* p = RakPeerInterface::GetInstance();
                SocketDescriptor sd(0, "127.0.0.1");
                p->Startup(4, &sd, 1);
                // The phones are all told to connect before the first wait below, so the
                // connections can be set up side by side.
                p->Connect("127.0.0.1", port, nullptr, 0);
                m_phones.push_back(p);
            }
        }
        // One start time serves both the connecting and the joining, so the 20 seconds cover the
        // two together and not each phone.
        Clock::time_point start = Clock::now();
        for (RakPeerInterface* p : m_phones)
        {
            if (!waitFor(p, ID_CONNECTION_REQUEST_ACCEPTED, start))
            {
                return;
            }
        }
        for (int i = 0; i < pairs; ++i)
        {
            for (int side = 0; side < 2; ++side)
            {
                std::vector<unsigned char> join = RelayMessage::build(RelayMessage::JOIN, room(i));
                phone(i, side)->Send(reinterpret_cast<const char*>(join.data()),
                                     static_cast<int>(join.size()), HIGH_PRIORITY, RELIABLE_ORDERED,
                                     0, m_relay, false);
            }
        }
        // Whichever joined first is told the other came.
        for (int i = 0; i < pairs; ++i)
        {
            // Which phone of the pair hears of the other depends on who joined first, so both are
            // polled. Taking the notice out here also keeps it from the inboxes, where pump would
            // store it as a frame.
            bool told = false;
            while (!told && !timedOut(start))
            {
                for (int side = 0; side < 2 && !told; ++side)
                {
                    if (Packet* pk = phone(i, side)->Receive())
                    {
                        told = pk->data[0] == ID_RELAY_MESSAGE;
                        phone(i, side)->DeallocatePacket(pk);
                    }
                }
            }
            if (!told)
            {
                return;
            }
        }
        m_ready = true;
    }

    ~RelayRig() override
    {
        // The phones go first, while the relay still runs. The thread is then joined before stop,
        // because run works on the same m_server. If the server failed to start, there is no
        // thread to join.
        for (RakPeerInterface* p : m_phones)
        {
            p->Shutdown(0);
            RakPeerInterface::DestroyInstance(p);
        }
        m_stop = true;
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        m_server.stop();
    }

    bool ready() const override { return m_ready; }

    void send(int pair, int side, const std::string& frame) override
    {
        // The frame travels inside an EVENT message that names the room, and is addressed to the
        // relay and not to the partner.
        std::vector<unsigned char> m =
            RelayMessage::build(RelayMessage::EVENT, room(pair),
                                reinterpret_cast<const unsigned char*>(frame.data()), frame.size());
        phone(pair, side)
            ->Send(reinterpret_cast<const char*>(m.data()), static_cast<int>(m.size()),
                   HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_relay, false);
    }

    void pump() override
    {
        for (size_t i = 0; i < m_phones.size(); ++i)
        {
            while (Packet* pk = m_phones[i]->Receive())
            {
                // The bytes are copied because the packet is given back on the next line. Whatever
                // a phone receives is stored, whatever its kind.
                m_inbox[i / 2][i % 2].emplace_back(reinterpret_cast<char*>(pk->data), pk->length);
                m_phones[i]->DeallocatePacket(pk);
            }
        }
    }

private:
    static RelayServer::Options options()
    {
        RelayServer::Options o;
        o.port = 0;
        return o;
    }

    static std::string room(int pair) { return "bench-" + std::to_string(pair); }

    RakPeerInterface* phone(int pair, int side) { return m_phones[size_t(pair * 2 + side)]; }

    // The first packet to arrive decides: if it has another id, the result is false at once,
    // without waiting for a later one. With no packet at all, it gives up when the shared time
    // limit has passed.
    static bool waitFor(RakPeerInterface* p, unsigned char id, Clock::time_point start)
    {
        while (!timedOut(start))
        {
            p->WaitForPacket(100);
            if (Packet* pk = p->Receive())
            {
                bool hit = pk->data[0] == id;
                p->DeallocatePacket(pk);
                return hit;
            }
        }
        return false;
    }

    RelayServer m_server;
    // Atomic because the benchmark thread sets it while the relay's thread watches it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    SystemAddress m_relay;
    // Owned by the rig and ordered as pair * 2 + side, the order phone and pump both count on.
    std::vector<RakPeerInterface*> m_phones;
    bool m_ready = false;
};

// Raw ENet: the phones' hosts serviced here, the forwarder's on its thread.
class RawRig : public Rig
{
public:
    explicit RawRig(int pairs)
        : Rig(pairs)
    {
        enet_initialize();
        ENetAddress a;
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = 0;
        // Room for two phones per pair, so 100 pairs need 200 peers, with one channel and no
        // bandwidth limit.
        m_forwarder = enet_host_create(&a, size_t(pairs) * 2, 1, 0, 0);
        if (!m_forwarder)
        {
            return;
        }
        // The host was bound with port 0, so the port is taken from the host itself. This happens
        // before the thread starts; from then on the host belongs to that thread until it is
        // joined.
        ENetAddress to = m_forwarder->address;
        enet_address_set_host_ip(&to, "127.0.0.1");
        m_thread = std::thread([this] { forward(); });
        for (int i = 0; i < pairs * 2; ++i)
        {
            ENetHost* h = enet_host_create(&a, 1, 1, 0, 0);
            // Stored before it is checked, so a null host can be in the list, and the destructor
            // tests for that.
            m_hosts.push_back(h);
            m_links.push_back(h ? enet_host_connect(h, &to, 1, 0) : nullptr);
            if (!m_links.back())
            {
                return;
            }
        }
        Clock::time_point start = Clock::now();
        for (ENetHost* h : m_hosts)
        {
            ENetEvent ev;
            bool connected = false;
            while (!connected && !timedOut(start))
            {
                // ENet sends and receives for a host only while it is serviced, so each handshake
                // moves on in this loop, in waits of up to 1 ms.
                connected = enet_host_service(h, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT;
            }
            if (!connected)
            {
                return;
            }
        }
        // Each phone says which pair it belongs to.
        for (size_t i = 0; i < m_hosts.size(); ++i)
        {
            uint32_t pair = uint32_t(i / 2);
            enet_peer_send(m_links[i], 0,
                           enet_packet_create(&pair, sizeof(pair), ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(m_hosts[i]);
        }
        // Pumping keeps the phones' hosts serviced while the announcements are delivered. No frame
        // may go out before both phones of a pair are known, since the forwarder would read it as
        // a pair number.
        while (m_paired < pairs * 2 && !timedOut(start))
        {
            pump();
        }
        m_ready = m_paired == pairs * 2;
    }

    ~RawRig() override
    {
        // The forwarder's thread uses m_forwarder, so it is joined before that host is destroyed.
        // The peers in m_links belong to their hosts and go with them, and the library is closed
        // last.
        m_stop = true;
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        for (ENetHost* h : m_hosts)
        {
            if (h)
            {
                enet_host_destroy(h);
            }
        }
        if (m_forwarder)
        {
            enet_host_destroy(m_forwarder);
        }
        enet_deinitialize();
    }

    bool ready() const override { return m_ready; }

    void send(int pair, int side, const std::string& frame) override
    {
        size_t i = size_t(pair * 2 + side);
        enet_peer_send(m_links[i], 0,
                       enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE));
        // Without the flush the packet would stay queued until the host is next serviced in pump.
        enet_host_flush(m_hosts[i]);
    }

    void pump() override
    {
        for (size_t i = 0; i < m_hosts.size(); ++i)
        {
            ENetEvent ev;
            // A timeout of 0 makes this a poll. The call also handles acknowledgements and
            // resends, so it matters even for phones that expect no frame. Events other than
            // received packets are passed over.
            while (enet_host_service(m_hosts[i], &ev, 0) > 0)
            {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    m_inbox[i / 2][i % 2].emplace_back(reinterpret_cast<char*>(ev.packet->data),
                                                       ev.packet->dataLength);
                    enet_packet_destroy(ev.packet);
                }
            }
        }
    }

private:
    // The trivial forwarder: the first packet of a phone names its pair,
    // every later one goes to the other phone of that pair as it is.
    void forward()
    {
        std::map<uint32_t, std::vector<ENetPeer*>> pairs;
        std::map<ENetPeer*, ENetPeer*> partner;
        while (!m_stop)
        {
            ENetEvent ev;
            // Waiting at most 1 ms lets the loop notice m_stop soon. Connects and disconnects need
            // no action here, as a phone is entered when its first packet arrives.
            if (enet_host_service(m_forwarder, &ev, 1) <= 0 || ev.type != ENET_EVENT_TYPE_RECEIVE)
            {
                continue;
            }
            auto to = partner.find(ev.peer);
            if (to != partner.end())
            {
                // On success ENet takes over the packet and frees it after sending; on failure it
                // still belongs to the caller and has to be destroyed here.
                if (enet_peer_send(to->second, 0, ev.packet) != 0)
                {
                    enet_packet_destroy(ev.packet);
                }
                continue;
            }
            uint32_t pair = 0;
            // The copy is limited to the packet's length, so a shorter packet leaves the remaining
            // bytes of pair at zero.
            std::memcpy(&pair, ev.packet->data, std::min(sizeof(pair), ev.packet->dataLength));
            enet_packet_destroy(ev.packet);
            std::vector<ENetPeer*>& members = pairs[pair];
            members.push_back(ev.peer);
            // The first phone of a pair just waits in the list. The second links both directions
            // and adds 2, so m_paired reaches 200 for 100 pairs, the number the constructor waits
            // for.
            if (members.size() == 2)
            {
                partner[members[0]] = members[1];
                partner[members[1]] = members[0];
                m_paired += 2;
            }
        }
    }

    ENetHost* m_forwarder = nullptr;
    std::vector<ENetHost*> m_hosts;
    std::vector<ENetPeer*> m_links;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_paired{0};
    bool m_ready = false;
};

// Picks the element at index q * size, rounded down and held to the last index. With 200 samples,
// 0.5 gives index 100, the 101st smallest. An empty list gives 0. The vector is reordered on the
// way, which does no harm to a second call on the same samples.
double percentile(std::vector<double>& v, double q)
{
    if (v.empty())
    {
        return 0;
    }
    size_t k = std::min(v.size() - 1, size_t(q * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

template <class R> void roundTrip(benchmark::State& state)
{
    int pairs = int(state.range(0));
    R rig(pairs);
    if (!rig.ready())
    {
        state.SkipWithError("set-up failed");
        return;
    }
    std::vector<double> samples;
    std::vector<Clock::time_point> sent(static_cast<size_t>(pairs));
    std::string got;
    for (auto _ : state)
    {
        for (int i = 0; i < pairs; ++i)
        {
            // Stamped per pair just before its send. With many pairs, their frames are under way
            // together, so a sample includes the load of the others and the time until its inbox
            // is polled.
            sent[size_t(i)] = Clock::now();
            rig.send(i, 0, kFrame);
        }
        int back = 0;
        Clock::time_point start = Clock::now();
        while (back < pairs)
        {
            rig.pump();
            for (int i = 0; i < pairs; ++i)
            {
                // Side 1 sends back what it received, and side 0 closes the trip. One take per
                // pass is enough, because a pair has a single frame under way in an iteration.
                if (rig.take(i, 1, got))
                {
                    rig.send(i, 1, got);
                }
                if (rig.take(i, 0, got))
                {
                    samples.push_back(
                        std::chrono::duration<double, std::micro>(Clock::now() - sent[size_t(i)])
                            .count());
                    ++back;
                }
            }
            // The limit starts anew with each iteration. A frame that got lost would otherwise
            // keep this loop running for good.
            if (timedOut(start))
            {
                state.SkipWithError("a frame went missing");
                return;
            }
        }
    }
    state.counters["p50_us"] = percentile(samples, 0.5);
    state.counters["p99_us"] = percentile(samples, 0.99);
}

template <class R> void stream(benchmark::State& state)
{
    int pairs = int(state.range(0));
    R rig(pairs);
    if (!rig.ready())
    {
        state.SkipWithError("set-up failed");
        return;
    }
    std::string got;
    for (auto _ : state)
    {
        // The whole burst is sent before the first pump, with the pairs taking turns, so 100 pairs
        // queue 20000 frames.
        for (int n = 0; n < kStreamFrames; ++n)
        {
            for (int i = 0; i < pairs; ++i)
            {
                rig.send(i, 0, kFrame);
            }
        }
        long left = long(pairs) * kStreamFrames;
        Clock::time_point start = Clock::now();
        while (left > 0)
        {
            rig.pump();
            for (int i = 0; i < pairs; ++i)
            {
                // Drains the inbox, since one pump can bring in many frames of the same pair.
                while (rig.take(i, 1, got))
                {
                    --left;
                }
            }
            if (timedOut(start))
            {
                state.SkipWithError("a frame went missing");
                return;
            }
        }
    }
    // Reached only if no iteration timed out, so the count stands for frames that did arrive.
    state.SetItemsProcessed(state.iterations() * pairs * kStreamFrames);
}

void BM_RelayRoundTrip(benchmark::State& state)
{
    roundTrip<RelayRig>(state);
}
void BM_RawForwarderRoundTrip(benchmark::State& state)
{
    roundTrip<RawRig>(state);
}
void BM_RelayStream(benchmark::State& state)
{
    stream<RelayRig>(state);
}
void BM_RawForwarderStream(benchmark::State& state)
{
    stream<RawRig>(state);
}

// Real time is used because much of the work happens on the relay's or forwarder's thread, which
// the CPU time of the benchmark thread would leave out.
BENCHMARK(BM_RawForwarderRoundTrip)->Arg(1)->Arg(100)->UseRealTime();
BENCHMARK(BM_RelayRoundTrip)->Arg(1)->Arg(100)->UseRealTime();
BENCHMARK(BM_RawForwarderStream)->Arg(1)->Arg(100)->UseRealTime();
BENCHMARK(BM_RelayStream)->Arg(1)->Arg(100)->UseRealTime();

} // namespace
