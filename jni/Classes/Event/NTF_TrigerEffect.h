/*
 * Declares an event of two ints, oid and effectId, with the stream operators that writeTo and
 * readFrom use for them.
 */
#ifndef GAME_EVENT_NTF_TRIGEREFFECT_H
#define GAME_EVENT_NTF_TRIGEREFFECT_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// An effect fired.
class NTF_TrigerEffect : public GameEvent
{
public:
    enum
    {
        ID = 171
    };

    NTF_TrigerEffect();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    // Its initialiser calls registerCreator, so registration needs no explicit call.
    static bool m_initCreator_;

    int oid;
    int effectId;
};

typedef boost::shared_ptr<NTF_TrigerEffect> NTF_TrigerEffectPtr;

OutputStream& operator<<(OutputStream& os, const NTF_TrigerEffect& e);
InputStream& operator>>(InputStream& is, NTF_TrigerEffect& e);

#endif
