#ifndef GAME_EVENT_NTF_SOMMON_H
#define GAME_EVENT_NTF_SOMMON_H

#include "CombatTypes.h"
#include "GameEvent.h"

class InputStream;
class OutputStream;

// A creature was summoned.
class NTF_Sommon : public GameEvent
{
public:
    enum
    {
        ID = 169
    };

    NTF_Sommon();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int ownerOid;         // the role on whose side it enters
    int slot;             // its slot on that side
    CreaturePtr creature; // a Creature, or a Role
};

typedef boost::shared_ptr<NTF_Sommon> NTF_SommonPtr;

OutputStream& operator<<(OutputStream& os, const NTF_Sommon& e);
InputStream& operator>>(InputStream& is, NTF_Sommon& e);

#endif
