#ifndef GAME_CLIENT_CARDMENU_CARDSELLPAGE_H
#define GAME_CLIENT_CARDMENU_CARDSELLPAGE_H

#include "CombatTypes.h"
#include "CommonUI/LayoutBound.h"
#include "engine/base/WeakLink.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

class CardMenuScene;
class CreatureCard;

namespace engine
{
class HttpResponse;
class Label;
class Sprite;
} // namespace engine

// The sell page ("ccb/CardSell.ccbi"), page 4 of the card menu: up to five
// cards the role has not equipped, the gold they bring, sold in one
// request. The chosen cards always fill the first positions.
class CardSellPage : public engine::Layer,
                     public engine::SelectorResolver,
                     public engine::MemberVariableAssigner,
                     public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int SLOTS = 5;

    static CardSellPage* create();
    // Reads the layout; the card menu has registered its loader.
    static CardSellPage* Load();
    // The gold a card brings: 2^(star - 1) x level x 100.
    static int priceOf(const CardData& card);

    ~CardSellPage() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // A card of the menu's strip was tapped: chosen, or taken off again.
    void CardBeTouched(CreatureCard* card);

    // Selector "onCardSell".
    void onCardSell(engine::Object* sender, unsigned int event);
    // Selector "onQuickSelect": the fresh cards, up to five.
    void onQuickSelect(engine::Object* sender, unsigned int event);
    void onCardSellResult(engine::Node* node, engine::HttpResponse* response);

    void setCardMenu(CardMenuScene* menu) { m_menu = menu; }
    CardMenuScene* getCardMenu() const { return m_menu.get(); }
    int getChosenCount() const { return m_count; }
    CreatureCard* getSlotCard(int slot) const;
    engine::Sprite* getSlotSprite(int slot) const;
    engine::Label* getGoldLB() const { return m_getGoldLB; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend CardSellPage* layoutbound::create<CardSellPage>();
    CardSellPage();

    void choose(const CardDataPtr& card);
    void takeOff(int position);
    void updateGold();
    int positionOf(int slot) const;

    // Not owned: the menu holds the page.
    engine::WeakLink<CardMenuScene> m_menu;
    engine::Sprite* m_slots[SLOTS];
    engine::Label* m_getGoldLB;
    int m_count;
    // One reference each.
    CreatureCard* m_slotCards[SLOTS];
};

typedef layoutbound::Loader<CardSellPage, engine::LayerLoader> CardSellPageLoader;

#endif
