#ifndef GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMS_H
#define GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMS_H

#include "CommonUI/LayoutBound.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

// One gem slot of the piece shown: the slot's background and the worn gem,
// or the lock mark of a locked slot. A touch on a worn gem of an open slot
// opens the gem tooltip.
class EquipmentGems : public engine::Sprite,
                      public engine::SelectorResolver,
                      public engine::MemberVariableAssigner,
                      public engine::NodeLoaderListener,
                      public engine::TouchDelegate
{
public:
    static EquipmentGems* create();

    ~EquipmentGems() override;

    void onEnter() override;
    void onExit() override;

    // A gem id without an item row shows no gem picture (logged).
    void setEquipmentGems(int gemId, bool locked, int slot);
    int getGemId() const { return m_gemId; }
    bool isLock() const { return m_locked; }
    int getSlot() const { return m_slot; }
    void onEquipmentGemsSelected();

    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Sprite* getIconBack() const { return m_iconBack; }
    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getLock() const { return m_lock; }

private:
    friend EquipmentGems* layoutbound::create<EquipmentGems>();
    EquipmentGems();

    engine::Sprite* m_iconBack;
    engine::Sprite* m_icon;
    engine::Sprite* m_lock;
    int m_gemId;
    int m_slot;
    bool m_locked;
};

typedef layoutbound::Loader<EquipmentGems, engine::SpriteLoader> EquipmentGemsLoader;

#endif
