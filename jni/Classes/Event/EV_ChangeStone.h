#ifndef GAME_EVENT_EV_CHANGESTONE_H
#define GAME_EVENT_EV_CHANGESTONE_H

#include "BoardRecords.h"
#include "GameEvent.h"

// Stones to change, raised by a skill for the battle service.
// No body of its own: the base body is written twice and the fields stay in process.
class EV_ChangeStone : public GameEvent
{
public:
    enum
    {
        ID = 154
    };

    EV_ChangeStone();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int casterOid;      // the acting creature
    CCXYZTOPtrVr cells; // the cells to change, the new type id in t
};

typedef boost::shared_ptr<EV_ChangeStone> EV_ChangeStonePtr;

#endif
