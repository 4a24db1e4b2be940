#ifndef GAME_EVENT_EVF_BATTLEEVENT_H
#define GAME_EVENT_EVF_BATTLEEVENT_H

#include "GameEvent.h"

// A battle's own event on its way to the battle service, with the battle id.
// No body of its own: the base body is written twice and the fields stay in process.
class EVF_BattleEvent : public GameEvent
{
public:
    enum
    {
        ID = 133
    };

    EVF_BattleEvent();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int battleId;       // the battle that raised the event
    GameEventPtr event; // the event itself
};

typedef boost::shared_ptr<EVF_BattleEvent> EVF_BattleEventPtr;

#endif
