#ifndef GAME_EVENT_NTF_ADDEFFECT_H
#define GAME_EVENT_NTF_ADDEFFECT_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// An effect was added or stacked.
class NTF_AddEffect : public GameEvent
{
public:
    enum
    {
        ID = 170
    };

    NTF_AddEffect();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int sourceOid;
    int targetOid;
    int effectId;
};

typedef boost::shared_ptr<NTF_AddEffect> NTF_AddEffectPtr;

OutputStream& operator<<(OutputStream& os, const NTF_AddEffect& e);
InputStream& operator>>(InputStream& is, NTF_AddEffect& e);

#endif
