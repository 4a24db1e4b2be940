/*
 * Declares event 141, which has one int of its own besides the GameEvent part.
 */
#ifndef GAME_EVENT_RSP_PLAYERENTER_H
#define GAME_EVENT_RSP_PLAYERENTER_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// Admission of a client.
class RSP_PlayerEnter : public GameEvent
{
public:
    enum
    {
        ID = 141
    };

    RSP_PlayerEnter();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    // Separate from the m_playerId that GameEvent itself has: GameApp's player-id filter compares
    // that one, not this field.
    int playerId; // the id the server gave this client
};

typedef boost::shared_ptr<RSP_PlayerEnter> RSP_PlayerEnterPtr;

OutputStream& operator<<(OutputStream& os, const RSP_PlayerEnter& e);
InputStream& operator>>(InputStream& is, RSP_PlayerEnter& e);

#endif
