/*
 * Declares the event that names a caster and the skill it casts, plus the operators that stream
 * these two ids.
 */
#ifndef GAME_EVENT_NTF_USESKILL_H
#define GAME_EVENT_NTF_USESKILL_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// A skill is cast.
class NTF_UseSkill : public GameEvent
{
public:
    enum
    {
        // Handed to the GameEvent constructor, so a default-built event already carries its
        // number.
        ID = 168
    };

    NTF_UseSkill();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int casterOid;
    int skillId;
};

typedef boost::shared_ptr<NTF_UseSkill> NTF_UseSkillPtr;

OutputStream& operator<<(OutputStream& os, const NTF_UseSkill& e);
InputStream& operator>>(InputStream& is, NTF_UseSkill& e);

#endif
