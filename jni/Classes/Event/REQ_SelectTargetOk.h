#ifndef GAME_EVENT_REQ_SELECTTARGETOK_H
#define GAME_EVENT_REQ_SELECTTARGETOK_H

#include "GameEvent.h"
#include "SelectActionType.h"

class InputStream;
class OutputStream;

// The chosen target of a waiting skill.
class REQ_SelectTargetOk : public GameEvent
{
public:
    enum
    {
        ID = 162
    };

    REQ_SelectTargetOk();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int roleOid;                 // the caster
    int kind;                    // 32 for a stone, else the fighter's kind
    SelectActionType actionType; // echoes NTF_SelectTarget
    int targetId;                // object id of the target
    int side;                    // side of the target
};

typedef boost::shared_ptr<REQ_SelectTargetOk> REQ_SelectTargetOkPtr;

OutputStream& operator<<(OutputStream& os, const REQ_SelectTargetOk& e);
InputStream& operator>>(InputStream& is, REQ_SelectTargetOk& e);

#endif
