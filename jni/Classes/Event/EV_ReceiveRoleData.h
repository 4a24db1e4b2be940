#ifndef GAME_EVENT_EV_RECEIVEROLEDATA_H
#define GAME_EVENT_EV_RECEIVEROLEDATA_H

#include "GameEvent.h"

// The player's role data has been refreshed.
// No body of its own: the base body is written twice.
class EV_ReceiveRoleData : public GameEvent
{
public:
    enum
    {
        ID = 177
    };

    EV_ReceiveRoleData();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;
};

typedef boost::shared_ptr<EV_ReceiveRoleData> EV_ReceiveRoleDataPtr;

#endif
