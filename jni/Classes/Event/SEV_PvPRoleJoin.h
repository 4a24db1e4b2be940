/*
 * Declares event 146, which adds no data fields to GameEvent.
 */
#ifndef GAME_EVENT_SEV_PVPROLEJOIN_H
#define GAME_EVENT_SEV_PVPROLEJOIN_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// The other player has selected a role.
class SEV_PvPRoleJoin : public GameEvent
{
public:
    enum
    {
        // With no payload beside it, this number, passed to the GameEvent constructor, is what
        // sets the event apart from others.
        ID = 146
    };

    SEV_PvPRoleJoin();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;
};

typedef boost::shared_ptr<SEV_PvPRoleJoin> SEV_PvPRoleJoinPtr;

OutputStream& operator<<(OutputStream& os, const SEV_PvPRoleJoin& e);
InputStream& operator>>(InputStream& is, SEV_PvPRoleJoin& e);

#endif
