#ifndef GAME_EVENT_EV_USERLEVELUP_H
#define GAME_EVENT_EV_USERLEVELUP_H

#include "GameEvent.h"

// The role gained levels.
// No body of its own: the base body is written twice and the fields stay in process.
class EV_UserLevelUp : public GameEvent
{
public:
    enum
    {
        ID = 180
    };

    EV_UserLevelUp();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int levels; // levels just gained
};

typedef boost::shared_ptr<EV_UserLevelUp> EV_UserLevelUpPtr;

#endif
