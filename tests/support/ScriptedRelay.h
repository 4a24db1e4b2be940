#ifndef GAME_TESTS_SUPPORT_SCRIPTEDRELAY_H
#define GAME_TESTS_SUPPORT_SCRIPTEDRELAY_H

#include "GameEvent.h"
#include "support/PeerTestKit.h"

#include <string>
#include <vector>

namespace peertest
{

// A stand-in for the relay server: a bare peer on a free loopback port that
// accepts one phone's connection and sends it whatever the test scripts.
class ScriptedRelay
{
public:
    ScriptedRelay();

    bool started() const { return bool(peer); }
    unsigned short port() const;

    // Waits for the phone's connection and its first message.
    bool acceptPhone(Received& first, unsigned timeoutMs = 10000);

    bool send(const std::vector<unsigned char>& bytes);
    bool sendNotice(int kind);
    // An event frame alone, as the relay forwards it.
    bool sendFrame(const GameEventPtr& event);

    // The next packet from the phone.
    bool next(Received& out, unsigned timeoutMs = 10000);
    // The next packet must be an event message for the room; its event.
    GameEventPtr nextEvent(const std::string& room, unsigned timeoutMs = 10000);

    // Closes the connection, telling the phone.
    void close();

    PeerHandle peer;
    RakNet::SystemAddress phone;
};

} // namespace peertest

#endif
