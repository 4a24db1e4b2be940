/*
 * Declares the event with id 143 and the stream operators for its own field, which writeTo and
 * readFrom chain after the base body.
 */
#ifndef GAME_EVENT_EV_PLAYERLEAVE_H
#define GAME_EVENT_EV_PLAYERLEAVE_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// A player left the server.
class EV_PlayerLeave : public GameEvent
{
public:
    enum
    {
        ID = 143
    };

    EV_PlayerLeave();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    // Separate from the base's m_playerId, which starts at -1 rather than 0.
    int playerId;
};

typedef boost::shared_ptr<EV_PlayerLeave> EV_PlayerLeavePtr;

OutputStream& operator<<(OutputStream& os, const EV_PlayerLeave& e);
InputStream& operator>>(InputStream& is, EV_PlayerLeave& e);

#endif
