#ifndef GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMEFFECTVIEW_H
#define GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMEFFECTVIEW_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <map>
#include <string>
#include <vector>

class EquipmentGemEffectSingle;

// The list of the summed effects of every gem the hero wears, one row per
// effect, the container of the equipment screen's scroll view. The last
// row sits at the bottom and the list grows upward.
class EquipmentGemEffectView : public engine::Layer,
                               public engine::SelectorResolver,
                               public engine::MemberVariableAssigner,
                               public engine::NodeLoaderListener
{
public:
    static constexpr int ROW_X = 140;
    static constexpr int ROW_STEP = 85;
    static constexpr int LAST_ROW_Y = 15;
    // Up to SHORT_ROWS rows the list keeps SHORT_HEIGHT.
    static constexpr int SHORT_ROWS = 2;
    static constexpr int SHORT_HEIGHT = 180;

    // Effect id to summed value, over the worn gems looked up as bag stacks
    // by item id; a worn gem without a stack adds nothing.
    typedef std::map<int, int> Totals;
    static Totals gemEffectTotals();

    // How a popup lists the effects of a gem.
    enum LineStyle
    {
        // The gem to put in: a space ahead, five spaces after the name of
        // an effect already worn, four otherwise.
        TO_PUT_IN,
        // The gem in the slot: a space ahead, four after the name.
        IN_SLOT,
        // The gem tooltip: no spaces.
        TIPS
    };
    // One line per effect of the bag stack of that gem, ascending by id;
    // false when the bag holds no stack of it. Effects without a row are
    // left out (logged).
    static bool effectLines(int gemId, const Totals& totals, LineStyle style, std::string& out);

    static EquipmentGemEffectView* create();

    ~EquipmentGemEffectView() override;

    // Rebuilds the rows and reports the list's height.
    void setEquipmentGemEffectView(int& height);
    const std::vector<EquipmentGemEffectSingle*>& getRows() const { return m_rows; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend EquipmentGemEffectView* layoutbound::create<EquipmentGemEffectView>();
    EquipmentGemEffectView();

    void clearRows();

    // One reference each.
    std::vector<EquipmentGemEffectSingle*> m_rows;
};

typedef layoutbound::Loader<EquipmentGemEffectView, engine::LayerLoader>
    EquipmentGemEffectViewLoader;

#endif
