#ifndef GAME_CLIENT_ITEMSCENE_ITEMBUYSLOTCHECK_H
#define GAME_CLIENT_ITEMSCENE_ITEMBUYSLOTCHECK_H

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

// The bag's confirmation of a slot purchase, embedded in the bag's layout:
// how many slots and their price in diamonds, and the unlocked count the
// purchase asks for (0 while hidden).
class ItemBuySlotCheck : public engine::Sprite,
                         public engine::SelectorResolver,
                         public engine::MemberVariableAssigner,
                         public engine::NodeLoaderListener,
                         public engine::TouchDelegate
{
public:
    static ItemBuySlotCheck* create();

    ~ItemBuySlotCheck() override;

    // Slot s (1-based) costs 2 * (s - 20) diamonds; the price of the slots
    // after unlocked up to newCount, saturated, 0 when there are none.
    static int slotPrice(int newCount, int unlocked);

    // Keeps newCount and shows the count and price of the slots after
    // unlocked up to newCount; sounds when it was hidden.
    void showItemBuySlotCheck(int newCount, int unlocked);
    // Sounds and hides it, pending count 0; nothing when already hidden.
    void closeItemBuySlotCheck();
    bool isShown() const { return isVisible(); }
    int getNewCount() const { return m_newCount; }

    void onBuySlotCheck(engine::Object* sender, unsigned int event);
    void onBuySlotCancel(engine::Object* sender, unsigned int event);

    engine::Label* getNumLabel() const { return m_num; }
    engine::Label* getDiamondLabel() const { return m_diamond; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend ItemBuySlotCheck* layoutbound::create<ItemBuySlotCheck>();
    ItemBuySlotCheck();

    engine::Label* m_num;
    engine::Label* m_diamond;
    int m_newCount;
};

typedef layoutbound::Loader<ItemBuySlotCheck, engine::SpriteLoader> ItemBuySlotCheckLoader;

#endif
