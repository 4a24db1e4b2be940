#ifndef GAME_EVENT_NTF_REMOVEEFFECT_H
#define GAME_EVENT_NTF_REMOVEEFFECT_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// An effect or one stack of it was removed.
class NTF_RemoveEffect : public GameEvent
{
public:
    enum
    {
        ID = 172
    };

    NTF_RemoveEffect();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int oid;
    int effectId;
    int count; // stacks left; gone at 0 or less
};

typedef boost::shared_ptr<NTF_RemoveEffect> NTF_RemoveEffectPtr;

OutputStream& operator<<(OutputStream& os, const NTF_RemoveEffect& e);
InputStream& operator>>(InputStream& is, NTF_RemoveEffect& e);

#endif
