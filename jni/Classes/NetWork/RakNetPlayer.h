#ifndef GAME_NETWORK_RAKNETPLAYER_H
#define GAME_NETWORK_RAKNETPLAYER_H

#include <string>

// A player that entered the host's server through the host transport.
struct RakNetPlayer
{
    RakNetPlayer()
        : isLocal(false)
    {
    }
    RakNetPlayer(const std::string& addressText, bool local)
        : address(addressText)
        , isLocal(local)
    {
    }

    // The system its events go to, "a.b.c.d|port"; empty for the local
    // player. A guest announced by the relay server has the relay's address.
    std::string address;
    bool isLocal;
};

#endif
