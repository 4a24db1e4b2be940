/*
 * Declares the start request, whose stageCode packs three numbers into one int.
 */
#ifndef GAME_EVENT_REQ_STARTBATTLE_H
#define GAME_EVENT_REQ_STARTBATTLE_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// Starts the battle the sender created.
class REQ_StartBattle : public GameEvent
{
public:
    enum
    {
        ID = 138
    };

    REQ_StartBattle();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int reserved;  // carries nothing
    // Difficulty 2, map 3, step 4 gives 20000 + 300 + 4 = 20304; map and step must each stay below
    // 100 to be separable.
    int stageCode; // difficulty * 10000 + map * 100 + step
};

typedef boost::shared_ptr<REQ_StartBattle> REQ_StartBattlePtr;

OutputStream& operator<<(OutputStream& os, const REQ_StartBattle& e);
InputStream& operator>>(InputStream& is, REQ_StartBattle& e);

#endif
