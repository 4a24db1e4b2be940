/*
 * Declares event 137, which adds a single int to the GameEvent part.
 */
#ifndef GAME_EVENT_RSP_JOINBATTLE_H
#define GAME_EVENT_RSP_JOINBATTLE_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// The battle the sender created or joined.
class RSP_JoinBattle : public GameEvent
{
public:
    enum
    {
        ID = 137
    };

    RSP_JoinBattle();

    // Gives a default event with battleId 0, not a copy of the object it is called on, so the
    // prototype's own fields do not matter.
    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int battleId;
};

typedef boost::shared_ptr<RSP_JoinBattle> RSP_JoinBattlePtr;

OutputStream& operator<<(OutputStream& os, const RSP_JoinBattle& e);
InputStream& operator>>(InputStream& is, RSP_JoinBattle& e);

#endif
