#ifndef GAME_CLIENT_COMMONUI_PVP_H
#define GAME_CLIENT_COMMONUI_PVP_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

namespace engine
{
class ControlButton;
class HttpResponse;
class Label;
class ProgressTimer;
class Sprite;
} // namespace engine

// The matchmaking box ("ccb/PvP.ccbi"): asks the web service for a room,
// hosts or joins it over the relay and sends the battle requests; cancel
// leaves matchmaking and goes back to the in-process server. At most one is
// open; the process remembers it, without a reference, from its opening
// until it leaves the stage or goes.
class PvP : public engine::Layer,
            public engine::SelectorResolver,
            public engine::MemberVariableAssigner,
            public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    // The label that never changes.
    static const char* const AVERAGE_WAIT;
    // Seconds between polls, and before the first.
    static constexpr float POLL_INTERVAL = 4;
    static constexpr float FIRST_POLL = 8;
    // Seconds a host waits for a guest, and a guest for its admission,
    // before the search starts over.
    static constexpr float HOST_WAIT = 30;
    static constexpr float ADMISSION_WAIT = 30;
    // Seconds of one turn of the ring's cycle.
    static constexpr int RING_STEPS = 8;

    static PvP* create();
    static PvP* Load();
    // Opens a box over node (added to it, or to its parent when addToNode
    // is false) and starts the search.
    static PvP* onSetPvP(engine::Node* node, bool addToNode);
    // Starts the search over on the open box; nothing without one.
    static void resetPvP();
    static PvP* current();

    ~PvP() override;

    void onEnter() override;
    void onExit() override;
    // Every touch is the box's.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

    // Starts the search for an opponent again.
    void reEnterPvP();
    void onPvPCancel(engine::Object* sender, unsigned int event);
    void onPvPClosed();

    void requestPvPResult(engine::Node* node, engine::HttpResponse* response);
    void onPvPLeaveResult(engine::Node* node, engine::HttpResponse* response);

    // Searches started again while the box was open.
    int getSearches() const { return m_searches; }
    int getWaitingSeconds() const { return m_waitingSeconds; }
    bool isPolling() const { return m_polling; }
    bool isReEnterPending() const { return m_reEnterPending; }
    bool isAwaitingAdmission() const { return m_admitting; }
    engine::Label* getAverageWaitingTime() const { return m_pvpAverageWaitingTime; }
    engine::Label* getWaitingTime() const { return m_pvpWaitingTime; }
    engine::ControlButton* getCancel() const { return m_pvpCancel; }
    engine::Sprite* getWaiting() const { return m_pvpWaiting; }
    engine::ProgressTimer* getRing() const { return m_ring; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend PvP* layoutbound::create<PvP>();
    PvP();

    void setPvPTime();
    void setPvPWaitingTime(float dt);
    void setRequestPvP();
    void requestPvPTime(float dt);
    void reEnterPvPTime(float dt);
    void admissionCheck(float dt);
    void stopPolling();
    void stopTimers();

    void onPvPEnter();
    void onPvPLeave();
    void hostPvP(int host);
    void hostRoom(const std::string& room);
    void joinRoom(const std::string& room);
    void emptyAnswer(engine::Node* node, engine::HttpResponse* response);

    engine::Sprite* m_pvpWaiting;
    engine::Label* m_pvpAverageWaitingTime;
    engine::Label* m_pvpWaitingTime;
    engine::ControlButton* m_pvpCancel;
    engine::Sprite* m_routingSpr1;
    engine::ProgressTimer* m_ring;
    int m_waitingSeconds;
    bool m_polling;
    bool m_reEnterPending;
    // The guest's wait for its admission, and how long it has waited.
    bool m_admitting;
    float m_admissionTime;
    int m_searches;

    static PvP* s_current;
};

typedef layoutbound::Loader<PvP, engine::LayerLoader> PvPLoader;

#endif
