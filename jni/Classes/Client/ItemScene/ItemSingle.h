#ifndef GAME_CLIENT_ITEMSCENE_ITEMSINGLE_H
#define GAME_CLIENT_ITEMSCENE_ITEMSINGLE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class Label;
}

// One item cell of a layout: the item's icon in a frame of its star grade,
// the count and the lock mark of a slot not unlocked. An empty cell shows
// item 0.
class ItemSingle : public engine::Sprite,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener
{
public:
    static ItemSingle* create();

    ~ItemSingle() override;

    // Shows count pieces of an item of the item data and keeps both. An id
    // without an item row changes nothing (logged).
    void setItemSingle(int itemId, int count);
    // Keeps the slot number; the lock mark shows exactly when locked.
    void setlockItemSingleSlot(int slot, bool locked);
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

private:
    friend ItemSingle* layoutbound::create<ItemSingle>();
    ItemSingle();

    engine::Sprite* m_icon;
    engine::Sprite* m_iconFrame;
    engine::Label* m_num;
    engine::Sprite* m_lock;
    int m_itemId;
    int m_count;
    int m_slot;
};

typedef layoutbound::Loader<ItemSingle, engine::SpriteLoader> ItemSingleLoader;

#endif
