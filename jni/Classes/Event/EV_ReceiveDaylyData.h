#ifndef GAME_EVENT_EV_RECEIVEDAYLYDATA_H
#define GAME_EVENT_EV_RECEIVEDAYLYDATA_H

#include "GameEvent.h"

// The daily-activity data has been refreshed.
// No body of its own: the base body is written twice.
class EV_ReceiveDaylyData : public GameEvent
{
public:
    enum
    {
        ID = 179
    };

    EV_ReceiveDaylyData();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;
};

typedef boost::shared_ptr<EV_ReceiveDaylyData> EV_ReceiveDaylyDataPtr;

#endif
