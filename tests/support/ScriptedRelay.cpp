/*
 * Plays the relay's side of a conversation with a single phone. acceptPhone must succeed first,
 * because it stores the address that sends go to and that later packets are checked against. Reads
 * take one packet each and fail if it is not the expected one, without putting it back.
 */
#include "support/ScriptedRelay.h"

#include "peer/RelayMessage.h"
#include "support/FrameBytes.h"

using namespace RakNet;

namespace peertest
{

ScriptedRelay::ScriptedRelay()
    : peer(startPeer(8))
{
}

unsigned short ScriptedRelay::port() const
{
    return peer ? peer->GetMyBoundAddress().GetPort() : 0;
}

bool ScriptedRelay::acceptPhone(Received& first, unsigned timeoutMs)
{
    Received r;
    if (!peer || !peertest::next(peer.get(), r, timeoutMs) || r.id != ID_NEW_INCOMING_CONNECTION)
    {
        return false;
    }
    // Must be stored before next() runs, which compares the sender with it.
    phone = r.from;
    return next(first, timeoutMs);
}

bool ScriptedRelay::send(const std::vector<unsigned char>& bytes)
{
    return sendTo(peer.get(), bytes, phone);
}

bool ScriptedRelay::sendNotice(int kind)
{
    return send(RelayMessage::notice(kind));
}

bool ScriptedRelay::sendFrame(const GameEventPtr& event)
{
    return send(testsupport::frameBytes(event));
}

bool ScriptedRelay::next(Received& out, unsigned timeoutMs)
{
    return peertest::next(peer.get(), out, timeoutMs) && out.from == phone;
}

GameEventPtr ScriptedRelay::nextEvent(const std::string& room, unsigned timeoutMs)
{
    Received r;
    RelayMessage m;
    if (!next(r, timeoutMs) || !m.parse(r.bytes.data(), r.bytes.size()) ||
        m.kind() != RelayMessage::EVENT || m.room() != room)
    {
        return GameEventPtr();
    }
    return testsupport::readFrame(testsupport::Bytes(m.payload(), m.payload() + m.payloadLength()));
}

void ScriptedRelay::close()
{
    if (peer)
    {
        // Allows up to 200 ms for the goodbye to go out. The handle is kept, so started() stays
        // true afterwards.
        peer->Shutdown(200);
    }
}

} // namespace peertest
