#ifndef GAME_CLIENT_ITEMSCENE_ITEMSINGLE_H
#define GAME_CLIENT_ITEMSCENE_ITEMSINGLE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/base/Geometry.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class Label;
class Touch;
} // namespace engine

// One item cell of a layout: the item's icon in a frame of its star grade,
// the count, the lock mark of a slot not unlocked and the purchase mark over
// a locked slot. An empty cell shows item 0. On the bag screen a tap selects
// the item, or starts the purchase of the slots up to a locked empty one.
class ItemSingle : public engine::Sprite,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener,
                   public engine::TouchDelegate
{
public:
    static ItemSingle* create();

    ~ItemSingle() override;

    void onEnter() override;
    void onExit() override;

    // Shows count pieces of an item of the item data and keeps both. An id
    // without an item row changes nothing (logged).
    void setItemSingle(int itemId, int count);
    // Keeps the slot number; the lock mark shows exactly when locked.
    void setlockItemSingleSlot(int slot, bool locked);
    void setItemSingleLockSelected(bool selected);
    // Empties the cell: no item, count or slot number, the lock shown, the
    // purchase mark hidden and the first grade's frame.
    void resetItemSingle();
    // A tap on the cell (see the class comment); a cell outside a bag
    // screen does nothing.
    void onItemSingleSelected();

    // The content box around the anchor point, in anchor-relative space.
    engine::Rect rect() const;
    bool containsTouchLocation(engine::Touch* touch) const;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    int getItemSingleId() const { return m_itemId; }
    int getItemSingleNum() const { return m_count; }
    int getItemSingleSlot() const { return m_slot; }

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
    engine::Sprite* getLock() const { return m_lock; }
    engine::Sprite* getLockSelected() const { return m_lockSelected; }

private:
    friend ItemSingle* layoutbound::create<ItemSingle>();
    ItemSingle();

    engine::Sprite* m_icon;
    engine::Sprite* m_iconFrame;
    engine::Label* m_num;
    engine::Sprite* m_lock;
    engine::Sprite* m_lockSelected;
    int m_itemId;
    int m_count;
    int m_slot;
};

typedef layoutbound::Loader<ItemSingle, engine::SpriteLoader> ItemSingleLoader;

#endif
