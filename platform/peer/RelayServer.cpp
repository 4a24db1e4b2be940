#include "peer/RelayServer.h"

using namespace RakNet;

RelayServer::RelayServer(const Options& options, RelayRooms::LogSink log)
    : m_options(options)
    , m_rooms(log)
    , m_peer(RakPeerInterface::GetInstance())
{
}

RelayServer::~RelayServer()
{
    RakPeerInterface::DestroyInstance(m_peer);
}

bool RelayServer::start()
{
    if (m_options.maxConnections == 0 || m_options.maxConnections > 0xFFFF)
    {
        return false;
    }
    SocketDescriptor sd(m_options.port, m_options.bindAddress.c_str());
    if (m_peer->Startup(m_options.maxConnections, &sd, 1) != RAKNET_STARTED)
    {
        return false;
    }
    m_peer->SetMaximumIncomingConnections(static_cast<unsigned short>(m_options.maxConnections));
    m_peer->SetTimeoutTime(m_options.timeoutMs, UNASSIGNED_SYSTEM_ADDRESS);
    return true;
}

unsigned short RelayServer::port() const
{
    return m_peer->GetMyBoundAddress().GetPort();
}

void RelayServer::poll(unsigned waitMs)
{
    m_peer->WaitForPacket(waitMs);
    std::vector<RelayRooms::Send> sends;
    while (Packet* p = m_peer->Receive())
    {
        bool notice = p->length == 1;
        if (notice && p->data[0] == ID_DISCONNECTION_NOTIFICATION)
        {
            m_rooms.onGone(p->systemAddress, false, sends);
        }
        else if (notice && p->data[0] == ID_CONNECTION_LOST)
        {
            m_rooms.onGone(p->systemAddress, true, sends);
        }
        else if (!notice || p->data[0] != ID_NEW_INCOMING_CONNECTION)
        {
            m_rooms.onMessage(p->systemAddress, p->data, p->length, sends);
        }
        m_peer->DeallocatePacket(p);
        for (const RelayRooms::Send& s : sends)
        {
            m_peer->Send(reinterpret_cast<const char*>(s.bytes.data()),
                         static_cast<int>(s.bytes.size()), HIGH_PRIORITY, RELIABLE_ORDERED, 0, s.to,
                         false);
        }
        sends.clear();
    }
}

void RelayServer::run(const std::atomic<bool>& stop)
{
    while (!stop)
    {
        poll(50);
    }
}

void RelayServer::stop()
{
    m_peer->Shutdown(100);
}
