#ifndef GAME_EVENT_NTF_CHANGETURN_H
#define GAME_EVENT_NTF_CHANGETURN_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// The turn has changed.
class NTF_ChangeTurn : public GameEvent
{
public:
    enum
    {
        ID = 148
    };

    NTF_ChangeTurn();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int roleOid;       // whose move it now is
    int controllerPid; // player id of its controller
};

typedef boost::shared_ptr<NTF_ChangeTurn> NTF_ChangeTurnPtr;

OutputStream& operator<<(OutputStream& os, const NTF_ChangeTurn& e);
InputStream& operator>>(InputStream& is, NTF_ChangeTurn& e);

#endif
