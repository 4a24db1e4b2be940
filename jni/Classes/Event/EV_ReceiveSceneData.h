#ifndef GAME_EVENT_EV_RECEIVESCENEDATA_H
#define GAME_EVENT_EV_RECEIVESCENEDATA_H

#include "GameEvent.h"

// The player's scene record has been refreshed.
// No body of its own: the base body is written twice.
class EV_ReceiveSceneData : public GameEvent
{
public:
    enum
    {
        ID = 178
    };

    EV_ReceiveSceneData();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;
};

typedef boost::shared_ptr<EV_ReceiveSceneData> EV_ReceiveSceneDataPtr;

#endif
