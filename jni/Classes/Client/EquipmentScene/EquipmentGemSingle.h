#ifndef GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMSINGLE_H
#define GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTGEMSINGLE_H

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

// One gem of the bag on the gem page: its picture in a star frame and the
// count. A touch opens the gem-replace box for the slot the gem fits.
class EquipmentGemSingle : public engine::Sprite,
                           public engine::SelectorResolver,
                           public engine::MemberVariableAssigner,
                           public engine::NodeLoaderListener,
                           public engine::TouchDelegate
{
public:
    static const char* const UNSELECTED;
    static const char* const SELECTED;
    // Gem slots run from 1 to this; rank 0 is no slot.
    static constexpr int LAST_RANK = 6;

    static EquipmentGemSingle* create();

    ~EquipmentGemSingle() override;

    void onEnter() override;
    void onExit() override;

    // A gem id without an item row leaves the cell empty (logged).
    void setEquipmentGemSingle(int itemId, int count);
    void setEquipmentGemSingleVisible(bool shown);
    void unselectEquipmentGemSingle();
    void onEquipmentGemSingleSelected();
    int getItemId() const { return m_itemId; }
    int getCount() const { return m_count; }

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
    engine::Sprite* getLace() const { return m_lace; }

private:
    friend EquipmentGemSingle* layoutbound::create<EquipmentGemSingle>();
    EquipmentGemSingle();

    engine::Sprite* m_icon;
    engine::Sprite* m_iconFrame;
    engine::Label* m_num;
    engine::Sprite* m_lace;
    int m_itemId;
    int m_count;
};

typedef layoutbound::Loader<EquipmentGemSingle, engine::SpriteLoader> EquipmentGemSingleLoader;

#endif
