#ifndef GAME_CLIENT_CARDMENU_CARDEQUIPPAGE_H
#define GAME_CLIENT_CARDMENU_CARDEQUIPPAGE_H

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

// The equip page ("ccb/CardEquip.ccbi"), page 1 of the card menu: four
// slots the player fills within the role's leadership, saved in one
// request. Until the save is confirmed the role keeps its cards.
class CardEquipPage : public engine::Layer,
                      public engine::SelectorResolver,
                      public engine::MemberVariableAssigner,
                      public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int SLOTS = 4;

    static CardEquipPage* create();
    // Reads the layout; the card menu has registered its loader.
    static CardEquipPage* Load();

    ~CardEquipPage() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // A card of the menu's strip was tapped: offers it in the details popup.
    void CardBeTouched(CreatureCard* card);
    // The popup's OK: takes off or places the card it shows.
    void CardBeTouchedOk();
    // Whether the slots differ from the role's saved cards.
    bool CheckPageEqCardChanged() const;
    void SetNowSelectCard(int slot);
    int GetNowSelectCard() const { return m_nowSelect; }
    // The strip marks the cards of the slots.
    void UpdateMarks();

    // Selector "onCardEquipSave".
    void onCardEquipSave(engine::Object* sender, unsigned int event);
    void onCardEquipSaveResult(engine::Node* node, engine::HttpResponse* response);

    void setCardMenu(CardMenuScene* menu) { m_menu = menu; }
    CardMenuScene* getCardMenu() const { return m_menu.get(); }
    // The widget in a slot, or null.
    CreatureCard* getSlotCard(int slot) const;
    engine::Sprite* getSlotSprite(int slot) const;
    engine::Sprite* getHighlight() const { return m_highlight; }
    engine::Label* getLeadership() const { return m_leadership; }
    int getLeaderSum() const { return m_leaderSum; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend CardEquipPage* layoutbound::create<CardEquipPage>();
    CardEquipPage();

    void takeOff(int slot);
    void fillFromRole();
    void updateLeadership();
    void showPopup(CreatureCard* card, bool takingOff);
    static int costOf(const CreatureCard* card);

    // Not owned: the menu holds the page.
    engine::WeakLink<CardMenuScene> m_menu;
    engine::Sprite* m_slots[SLOTS];
    engine::Label* m_leadership;
    // One reference held.
    engine::Sprite* m_highlight;
    int m_nowSelect;
    // One reference each.
    CreatureCard* m_slotCards[SLOTS];
    int m_leaderSum;
    int m_takeOff;
    int m_replace;
    bool m_takingOff;
};

typedef layoutbound::Loader<CardEquipPage, engine::LayerLoader> CardEquipPageLoader;

#endif
