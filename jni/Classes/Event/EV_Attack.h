#ifndef GAME_EVENT_EV_ATTACK_H
#define GAME_EVENT_EV_ATTACK_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// Damage or healing dealt.
class EV_Attack : public GameEvent
{
public:
    enum
    {
        ID = 163
    };

    EV_Attack();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int attackerOid;
    int kind;     // 0 attack, 1 skill, 2 lasting effect
    int sourceId; // skill or effect id, or a special code
    int amount;   // damage; minus the amount for healing
    int targetOid;
    int targetHp;     // afterwards
    int targetShield; // afterwards
};

typedef boost::shared_ptr<EV_Attack> EV_AttackPtr;

OutputStream& operator<<(OutputStream& os, const EV_Attack& e);
InputStream& operator>>(InputStream& is, EV_Attack& e);

#endif
