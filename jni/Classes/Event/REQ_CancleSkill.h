/*
 * Declares the request that names, by role id and skill id, the pending skill to drop, together
 * with its stream operators.
 */
#ifndef GAME_EVENT_REQ_CANCLESKILL_H
#define GAME_EVENT_REQ_CANCLESKILL_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// Withdraws a skill waiting for its target.
class REQ_CancleSkill : public GameEvent
{
public:
    enum
    {
        ID = 167
    };

    REQ_CancleSkill();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    // Both ids are zero until set by the sender or by readFrom.
    int roleOid;
    int skillId;
};

typedef boost::shared_ptr<REQ_CancleSkill> REQ_CancleSkillPtr;

OutputStream& operator<<(OutputStream& os, const REQ_CancleSkill& e);
InputStream& operator>>(InputStream& is, REQ_CancleSkill& e);

#endif
