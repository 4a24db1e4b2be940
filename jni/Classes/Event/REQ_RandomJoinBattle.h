#ifndef GAME_EVENT_REQ_RANDOMJOINBATTLE_H
#define GAME_EVENT_REQ_RANDOMJOINBATTLE_H

#include "GameEvent.h"

// Joins an open battle as side 2.
// No body of its own: the base body is written twice.
class REQ_RandomJoinBattle : public GameEvent
{
public:
    enum
    {
        ID = 136
    };

    REQ_RandomJoinBattle();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;
};

typedef boost::shared_ptr<REQ_RandomJoinBattle> REQ_RandomJoinBattlePtr;

#endif
