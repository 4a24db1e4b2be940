#ifndef GAME_CLIENT_GEMSCENE_GEMMATERIALS_H
#define GAME_CLIENT_GEMSCENE_GEMMATERIALS_H

#include "CommonUI/LayoutBound.h"
#include "EquipmentScene/EquipmentLook.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

#include <string>

namespace engine
{
class Label;
}

// One material slot of the gem composition screen: the material's picture
// in its star frame, the count held against the count needed, and a shade
// when the bag holds too few. A touch on a filled slot opens the item
// tooltip over the screen.
class GemMaterials : public engine::Sprite,
                     public engine::SelectorResolver,
                     public engine::MemberVariableAssigner,
                     public engine::NodeLoaderListener,
                     public engine::TouchDelegate
{
public:
    static constexpr int SHADE_OPACITY = equipmentlook::kShortShade;

    static GemMaterials* create();

    ~GemMaterials() override;

    void onEnter() override;
    void onExit() override;

    // Fills the slot; an empty picture or text keeps the one shown.
    void setGemMaterials(int itemId, const std::string& picture, int star,
                         const std::string& text, bool enough);
    // Shows or hides picture, frame, count and shade together.
    void setGemMaterialsVisible(bool shown);
    // Opens the item tooltip for the material; nothing for an empty slot.
    void onGemMaterialsSelected();
    int getItemId() const { return m_itemId; }

    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getIconFrame() const { return m_iconFrame; }
    engine::Label* getNum() const { return m_num; }
    engine::Sprite* getMask() const { return m_mask; }

private:
    friend GemMaterials* layoutbound::create<GemMaterials>();
    GemMaterials();

    engine::Sprite* m_icon;
    engine::Sprite* m_iconFrame;
    engine::Label* m_num;
    engine::Sprite* m_mask;
    int m_itemId;
};

typedef layoutbound::Loader<GemMaterials, engine::SpriteLoader> GemMaterialsLoader;

#endif
