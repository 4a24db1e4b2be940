#ifndef GAME_CLIENT_COMMONUI_PVP_H
#define GAME_CLIENT_COMMONUI_PVP_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

// The matchmaking box ("ccb/PvP.ccbi"). At most one is open; the process
// remembers it, without a reference, while it is on the stage.
class PvP : public engine::Layer,
            public engine::SelectorResolver,
            public engine::MemberVariableAssigner,
            public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static PvP* create();
    static PvP* Load();
    // Starts the search over on the open box; nothing without one.
    static void resetPvP();
    static PvP* current();

    ~PvP() override;

    void onEnter() override;
    void onExit() override;
    // Starts the search for an opponent again.
    void reEnterPvP();
    // Searches started while the box was open.
    int getSearches() const { return m_searches; }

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

    int m_searches;

    static PvP* s_current;
};

typedef layoutbound::Loader<PvP, engine::LayerLoader> PvPLoader;

#endif
