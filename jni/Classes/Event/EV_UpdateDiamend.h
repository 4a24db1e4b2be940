#ifndef GAME_EVENT_EV_UPDATEDIAMEND_H
#define GAME_EVENT_EV_UPDATEDIAMEND_H

#include "GameEvent.h"

// The diamond count changed.
// No body of its own: the base body is written twice and the fields stay in process.
class EV_UpdateDiamend : public GameEvent
{
public:
    enum
    {
        ID = 181
    };

    EV_UpdateDiamend();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int diamonds; // the new diamond count
};

typedef boost::shared_ptr<EV_UpdateDiamend> EV_UpdateDiamendPtr;

#endif
