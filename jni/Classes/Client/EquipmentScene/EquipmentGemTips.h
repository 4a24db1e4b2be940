#ifndef GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMTIPS_H
#define GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMTIPS_H

#include "CommonUI/LayoutBound.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class Label;
}

// The tooltip of a worn gem ("ccb/EquipmentGemTips.ccbi"): its picture in a
// star frame and its effects against the worn totals. Any touch that
// begins closes it.
class EquipmentGemTips : public engine::Sprite,
                         public engine::SelectorResolver,
                         public engine::MemberVariableAssigner,
                         public engine::NodeLoaderListener,
                         public engine::TouchDelegate
{
public:
    static const char* const LAYOUT;

    static EquipmentGemTips* create();
    // Registers its loader, then reads its layout.
    static EquipmentGemTips* Load();

    ~EquipmentGemTips() override;

    void onEnter() override;
    void onExit() override;

    // A gem without an item row changes nothing but the sound (logged).
    void setEquipmentGemTips(int gemId);
    void onEquipmentGemTipsClosed();

    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getIconFrame() const { return m_iconFrame; }
    engine::Label* getIntro() const { return m_intro; }

private:
    friend EquipmentGemTips* layoutbound::create<EquipmentGemTips>();
    EquipmentGemTips();

    engine::Sprite* m_icon;
    engine::Sprite* m_iconFrame;
    engine::Label* m_intro;
};

typedef layoutbound::Loader<EquipmentGemTips, engine::SpriteLoader> EquipmentGemTipsLoader;

#endif
