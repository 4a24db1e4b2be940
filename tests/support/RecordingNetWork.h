#ifndef GAME_TESTS_SUPPORT_RECORDINGNETWORK_H
#define GAME_TESTS_SUPPORT_RECORDINGNETWORK_H

#include "INetWork.h"

#include <vector>

namespace testsupport
{

// A transport that only remembers what went through it.
class RecordingNetWork : public INetWork
{
public:
    struct Delivery
    {
        GameEventPtr event;
        unsigned short id;
        int to;
        // The event's player id when it was handed over.
        int stamp;
    };

    int getNetWorkType() const override { return 99; }
    void sentToServer(const GameEventPtr& event) override { requests.push_back(event); }
    void sentToClient(const GameEventPtr& event, int playerId) override
    {
        Delivery d = {event, event->getId(), playerId, event->m_playerId};
        deliveries.push_back(d);
    }
    void tick(unsigned long elapsed) override { ticks.push_back(elapsed); }
    bool isConnect() const override { return true; }
    void onExit() override { ++exits; }

    std::vector<GameEventPtr> requests;
    std::vector<Delivery> deliveries;
    std::vector<unsigned long> ticks;
    int exits = 0;
};

} // namespace testsupport

#endif
