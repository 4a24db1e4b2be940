/*
 * Connects a peer to the relay server, joins or leaves a room there and packs relay messages. init
 * stores the room name that later messages carry, then blocks in connectToMasterServer until an
 * answer or a deadline, and sends the join. The address that accepted the connection is
 * remembered, and from then on serves both for sending and for recognising the relay's packets.
 */
#include "commonP2PFrameWork.h"

#include "InputStream.h"
#include "MemoryFactory.h"
#include "OutputStream.h"
#include "StreamOperators.h"
#include "engine/base/Logger.h"
#include "peer/Router2.h"

#include <cassert>
#include <chrono>
#include <cstdlib>

using namespace RakNet;

namespace
{
const char* const kRelayPortText = "61111";
// Extra wait beyond the library's attempts before giving up on an answer.
const unsigned kAnswerMarginMs = 2000;
} // namespace

commonP2PFrameWork::commonP2PFrameWork()
    : m_relayHost(GAME_RELAY_HOST)
    , m_relayPort(static_cast<unsigned short>(std::atoi(kRelayPortText)))
    , m_router(nullptr)
{
}

commonP2PFrameWork::~commonP2PFrameWork()
{
    // Derived destructors run first, so the transports have destroyed their peer before the plugin
    // attached to it goes.
    Router2::DestroyInstance(m_router);
}

void commonP2PFrameWork::setRelayServer(const std::string& host, unsigned short port)
{
    m_relayHost = host;
    m_relayPort = port;
}

SystemAddress commonP2PFrameWork::relayServerAddress() const
{
    // The configured host may be a name, while packets carry a numeric address; the accepted one
    // is what their sender can be compared with.
    if (m_relayAddress.IsAssigned())
    {
        return m_relayAddress;
    }
    return SystemAddress(m_relayHost.c_str(), m_relayPort);
}

// Doubles as a test of the connection: for a peer already connected to the relay, RakNet returns
// something other than CONNECTION_ATTEMPT_STARTED and opens nothing new. init and exit rely on
// this.
ConnectionAttemptResult commonP2PFrameWork::connectRelay(RakPeerInterface* peer) const
{
    return peer->Connect(m_relayHost.c_str(), m_relayPort, nullptr, 0, nullptr, 0, kConnectAttempts,
                         kAttemptIntervalMs, 0);
}

bool commonP2PFrameWork::connectToMasterServer(RakPeerInterface* peer)
{
    if (!peer || connectRelay(peer) != CONNECTION_ATTEMPT_STARTED)
    {
        return false;
    }
    engine::logInfo("connecting to the relay server %s|%d", m_relayHost.c_str(), m_relayPort);
    // 12 attempts of 500 ms plus the 2000 ms margin give 8 seconds at most.
    auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(kConnectAttempts * kAttemptIntervalMs + kAnswerMarginMs);
    for (;;)
    {
        if (Packet* p = peer->Receive())
        {
            // The first packet decides, whatever it is, so a refusal ends the wait at once.
            bool accepted = p->length > 0 && p->data[0] == ID_CONNECTION_REQUEST_ACCEPTED;
            if (accepted)
            {
                m_relayAddress = p->systemAddress;
            }
            peer->DeallocatePacket(p);
            return accepted;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
        {
            return false;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // The cast drops fractions: with 0.4 ms left it gives 0, and the added 1 keeps the wait
        // from being zero.
        peer->WaitForPacket(static_cast<TimeMS>(left) + 1);
    }
}

bool commonP2PFrameWork::init(RakPeerInterface* peer, std::string name)
{
    roomName = RakString(name);
    if (!peer)
    {
        return false;
    }
    // Created once and attached again on a later init.
    if (!m_router)
    {
        m_router = Router2::GetInstance();
    }
    peer->AttachPlugin(m_router);
    if (!connectToMasterServer(peer))
    {
        return false;
    }
    // Only a connection the library reports as established carries the join.
    if (connectRelay(peer) == CONNECTION_ATTEMPT_STARTED)
    {
        return false;
    }
    return sendRelayMessage(peer, RELAY_JOIN, relayServerAddress());
}

void commonP2PFrameWork::exit(RakPeerInterface* peer)
{
    if (!peer)
    {
        return;
    }
    // The leave has to be queued before Shutdown, after which the peer sends nothing.
    if (connectRelay(peer) != CONNECTION_ATTEMPT_STARTED)
    {
        sendRelayMessage(peer, RELAY_LEAVE, relayServerAddress());
    }
    peer->Shutdown(1, 0, LOW_PRIORITY);
}

std::vector<char> commonP2PFrameWork::buildRelayMessage(int kind, const RakString& room,
                                                        const GameEventPtr& event)
{
    IOPtr pipe = MemoryFactory::createMemory();
    OutputStream os(pipe);
    // Both streams share one pipe: what os writes, is takes out again as raw bytes.
    InputStream is(pipe);
    os << kRelayTag << kind << room.str();
    if (kind == RELAY_EVENT && event)
    {
        os << event;
    }
    int size = pipe->available();
    std::vector<char> buffer(size > 0 ? size : 0);
    int read = size > 0 ? is.read(buffer.data(), size) : 0;
    assert(read <= size && "size<=_size");
    buffer.resize(read > 0 ? read : 0);
    return buffer;
}

bool commonP2PFrameWork::sendRelayMessage(RakPeerInterface* peer, int kind, const SystemAddress& to,
                                          const GameEventPtr& event) const
{
    if (!peer)
    {
        return false;
    }
    std::vector<char> msg = buildRelayMessage(kind, roomName, event);
    // Non-zero means the message was queued, not that it arrived.
    return peer->Send(msg.data(), static_cast<int>(msg.size()), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                      to, false) != 0;
}
