#ifndef GAME_EVENT_EV_EXPLODESTONE_H
#define GAME_EVENT_EV_EXPLODESTONE_H

#include "BoardRecords.h"
#include "GameEvent.h"

// A stone to explode, raised by a skill for the battle service.
// No body of its own: the base body is written twice and the fields stay in process.
class EV_ExplodeStone : public GameEvent
{
public:
    enum
    {
        ID = 155
    };

    EV_ExplodeStone();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int casterOid;    // the acting creature
    CCXYZTOPtr stone; // the stone to explode
};

typedef boost::shared_ptr<EV_ExplodeStone> EV_ExplodeStonePtr;

#endif
