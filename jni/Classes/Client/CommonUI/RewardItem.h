#ifndef GAME_CLIENT_COMMONUI_REWARDITEM_H
#define GAME_CLIENT_COMMONUI_REWARDITEM_H

#include "LayoutBound.h"
#include "Reward.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <list>

namespace engine
{
class Label;
class Sprite;
} // namespace engine

class CreatureCard;
class RewardView;

// An item reward waiting in the reward popup.
struct RewardItemData
{
    int itemId;
    int count;
};

// The reward popup ("ccb/rewardItem.ccbi"): shows the queued items, then the
// queued cards, one per touch; the touch after the last closes it, and the
// battle-result popup under it too. At most one is open; the process
// remembers it without a reference until it closes, leaves the stage or the
// session logs out.
class RewardItem : public engine::Layer,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const char* const SHOW_SOUND;
    // One turn of the halo.
    static const float TURN_SECONDS;
    // Where a shown card stands.
    static const float CARD_X;
    static const float CARD_Y;

    static RewardItem* create();
    static RewardItem* Load();

    // Queue an item (kind 3) or a card (kind 4) reward; the first entry of a
    // new popup over node (flag true) or its parent shows at once.
    static void onSetRewardItem(engine::Node* node, const RewardPtr& reward, bool flag);
    static void onSetRewardCard(engine::Node* node, const RewardPtr& reward, bool flag);
    // A card of the reward's card with one reference for the caller; null
    // when its creature is unknown.
    static CreatureCard* onCreateCreCard(const RewardPtr& reward);
    // The popup open, or null.
    static RewardItem* current();
    // No popup is open any more; the one that was stays with its parent.
    static void forgetCurrent();
    // How many entries of the open popup have been shown.
    static int shownCount();
    // An item has been shown since start-up: later items grow from 0.83.
    static bool itemShown() { return s_itemShown; }

    ~RewardItem() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // Shows the next entry, or closes the popup after the last.
    void nextRewardItem();
    void rewardItemClosed();
    static void rewardItemCloseRewardView(RewardView* view);

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Starts the halo turning.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Sprite* getBackground() const { return m_rewardItemBackground; }
    engine::Label* getNum() const { return m_rewardItemNum; }
    engine::Label* getName() const { return m_rewardItemName; }
    engine::Sprite* getItem() const { return m_rewardItem; }
    CreatureCard* getCard() const { return m_rewardItemCard; }

private:
    friend RewardItem* layoutbound::create<RewardItem>();
    RewardItem();

    // The open popup, or a new one over node; null when none can be loaded.
    static RewardItem* openOver(engine::Node* node, bool flag, bool& opened);
    void showItem(const RewardItemData& item);
    void showCard(CreatureCard* card);
    void releaseCards();

    engine::Sprite* m_rewardItemBackground;
    engine::Label* m_rewardItemNum;
    engine::Label* m_rewardItemName;
    engine::Sprite* m_rewardItem;
    CreatureCard* m_rewardItemCard;
    std::list<RewardItemData> m_items;
    std::list<CreatureCard*> m_cards;

    static RewardItem* s_current;
    static int s_shown;
    static bool s_itemShown;
};

typedef layoutbound::Loader<RewardItem, engine::LayerLoader> RewardItemLoader;

#endif
