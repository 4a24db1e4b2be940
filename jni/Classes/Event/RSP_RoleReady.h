/*
 * Declares event 182, a pair of ints that is streamed after the GameEvent part.
 */
#ifndef GAME_EVENT_RSP_ROLEREADY_H
#define GAME_EVENT_RSP_ROLEREADY_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// A side's first role is ready.
class RSP_RoleReady : public GameEvent
{
public:
    enum
    {
        ID = 182
    };

    RSP_RoleReady();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int roleOid; // first role of a side
    int side;    // 1 or 2
};

typedef boost::shared_ptr<RSP_RoleReady> RSP_RoleReadyPtr;

// The << and >> chains in writeTo and readFrom end in these, with the event itself as the
// right-hand operand.
OutputStream& operator<<(OutputStream& os, const RSP_RoleReady& e);
InputStream& operator>>(InputStream& is, RSP_RoleReady& e);

#endif
