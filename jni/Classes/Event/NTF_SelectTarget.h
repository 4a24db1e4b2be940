#ifndef GAME_EVENT_NTF_SELECTTARGET_H
#define GAME_EVENT_NTF_SELECTTARGET_H

#include "GameEvent.h"
#include "SelectActionType.h"

class InputStream;
class OutputStream;

// A skill waits for its target.
class NTF_SelectTarget : public GameEvent
{
public:
    enum
    {
        ID = 161
    };

    NTF_SelectTarget();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int kind;                    // the skill's cast type
    SelectActionType actionType; // a SelectActionType, always 1
    int side;                    // 1, 2, 3 for either, 0 for none
    int roleOid;                 // the caster
    int skillId;
};

typedef boost::shared_ptr<NTF_SelectTarget> NTF_SelectTargetPtr;

OutputStream& operator<<(OutputStream& os, const NTF_SelectTarget& e);
InputStream& operator>>(InputStream& is, NTF_SelectTarget& e);

#endif
