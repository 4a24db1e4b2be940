/*
 * Declares event 166, two ints with the free stream operators that put them after the GameEvent
 * part.
 */
#ifndef GAME_EVENT_REQ_USESKILL_H
#define GAME_EVENT_REQ_USESKILL_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// Uses a skill.
class REQ_UseSkill : public GameEvent
{
public:
    enum
    {
        ID = 166
    };

    REQ_UseSkill();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    // Exists for its initialiser, which registers the prototype; the value is whatever
    // registerEvent returned.
    static bool m_initCreator_;

    int roleOid; // the caster
    int skillId;
};

typedef boost::shared_ptr<REQ_UseSkill> REQ_UseSkillPtr;

OutputStream& operator<<(OutputStream& os, const REQ_UseSkill& e);
InputStream& operator>>(InputStream& is, REQ_UseSkill& e);

#endif
