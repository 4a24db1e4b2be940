#ifndef GAME_EVENT_EV_RESETSELECTCONTROL_H
#define GAME_EVENT_EV_RESETSELECTCONTROL_H

#include "GameEvent.h"

// The board view has sent a stone as a skill target.
// No body of its own: the base body is written twice.
class EV_ResetSelectControl : public GameEvent
{
public:
    enum
    {
        ID = 156
    };

    EV_ResetSelectControl();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;
};

typedef boost::shared_ptr<EV_ResetSelectControl> EV_ResetSelectControlPtr;

#endif
