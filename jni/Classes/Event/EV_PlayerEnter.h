/*
 * Declares an event that carries one player id and registers itself through a static member.
 */
#ifndef GAME_EVENT_EV_PLAYERENTER_H
#define GAME_EVENT_EV_PLAYERENTER_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// A player entered the server.
class EV_PlayerEnter : public GameEvent
{
public:
    enum
    {
        // The constructor passes this to GameEvent, so each instance of the class bears the same
        // id.
        ID = 142
    };

    EV_PlayerEnter();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int playerId;
};

typedef boost::shared_ptr<EV_PlayerEnter> EV_PlayerEnterPtr;

// Cover playerId alone; stream a whole event through writeTo and readFrom.
OutputStream& operator<<(OutputStream& os, const EV_PlayerEnter& e);
InputStream& operator>>(InputStream& is, EV_PlayerEnter& e);

#endif
