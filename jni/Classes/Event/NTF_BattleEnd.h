#ifndef GAME_EVENT_NTF_BATTLEEND_H
#define GAME_EVENT_NTF_BATTLEEND_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// The battle is over.
class NTF_BattleEnd : public GameEvent
{
public:
    enum
    {
        ID = 140
    };

    NTF_BattleEnd();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int winnerOid; // the winning side's first role, 0 for none
};

typedef boost::shared_ptr<NTF_BattleEnd> NTF_BattleEndPtr;

OutputStream& operator<<(OutputStream& os, const NTF_BattleEnd& e);
InputStream& operator>>(InputStream& is, NTF_BattleEnd& e);

#endif
