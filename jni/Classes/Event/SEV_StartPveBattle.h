#ifndef GAME_EVENT_SEV_STARTPVEBATTLE_H
#define GAME_EVENT_SEV_STARTPVEBATTLE_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// A monster was met on the scene map.
class SEV_StartPveBattle : public GameEvent
{
public:
    enum
    {
        ID = 176
    };

    SEV_StartPveBattle();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int monsterId; // role data id of the monster met
};

typedef boost::shared_ptr<SEV_StartPveBattle> SEV_StartPveBattlePtr;

OutputStream& operator<<(OutputStream& os, const SEV_StartPveBattle& e);
InputStream& operator>>(InputStream& is, SEV_StartPveBattle& e);

#endif
