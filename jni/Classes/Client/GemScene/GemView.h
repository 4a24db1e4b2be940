#ifndef GAME_CLIENT_GEMSCENE_GEMVIEW_H
#define GAME_CLIENT_GEMSCENE_GEMVIEW_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <vector>

class GemSingle;

// The list of the gem composition screen, the container of its scroll
// view: one row per item of the loaded item table that is made from
// materials, in the table's order, the first at the top.
class GemView : public engine::Layer,
                public engine::SelectorResolver,
                public engine::MemberVariableAssigner,
                public engine::NodeLoaderListener
{
public:
    static constexpr int ROW_X = 123;
    static constexpr int ROW_STEP = 85;
    // Up to SHORT_ROWS rows the first stands at SHORT_TOP and the list
    // keeps SHORT_HEIGHT.
    static constexpr int SHORT_ROWS = 5;
    static constexpr int SHORT_TOP = 390;
    static constexpr int SHORT_HEIGHT = 470;

    static GemView* create();

    ~GemView() override;

    // Rebuilds the rows and answers the list's height.
    int setGemView();
    const std::vector<GemSingle*>& getRows() const { return m_rows; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend GemView* layoutbound::create<GemView>();
    GemView();

    void clearRows();

    // One reference each.
    std::vector<GemSingle*> m_rows;
};

typedef layoutbound::Loader<GemView, engine::LayerLoader> GemViewLoader;

#endif
