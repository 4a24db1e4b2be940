#ifndef GAME_CLIENT_CARDMENU_CARDINTENSIFYPAGE_H
#define GAME_CLIENT_CARDMENU_CARDINTENSIFYPAGE_H

#include "CardData.h"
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

// The intensify page ("ccb/CardIntensify.ccbi"), page 2 of the card menu:
// a target card and up to six material cards it absorbs. The page previews
// the level, experience and gold locally; the answer decides the result.
class CardIntensifyPage : public engine::Layer,
                          public engine::SelectorResolver,
                          public engine::MemberVariableAssigner,
                          public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    // Material slots 0..5; the target slot.
    static constexpr int FODDER_SLOTS = 6;
    static constexpr int TARGET_SLOT = 6;
    static constexpr int NO_SLOT = -1;
    // Material of this card index brings experience but costs no gold.
    static constexpr int FREE_CARD_INDEX = 100;

    static CardIntensifyPage* create();
    // Reads the layout; the card menu has registered its loader.
    static CardIntensifyPage* Load();

    // The experience a material card brings; 0 for no card.
    static int getfillExp(const CardDataPtr& card);
    // The experience one level needs at that level.
    static int getReqExp(int level, int star);
    // The gold for experience absorbed at that level.
    static int calculateNeedGold(int star, int level, int experience);

    ~CardIntensifyPage() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // A card of the menu's strip was tapped: offers it in the details popup.
    bool CardBeTouched(CreatureCard* card);
    // The popup's OK: takes off or places the card it shows.
    void CardBeTouchedOk();
    // The selected slot: TARGET_SLOT for the target, 0..5 for material.
    int GetNowSelectCard() const { return m_nowSelect; }
    void SetNowSelectCard(int slot);
    // The slot holding the card of that id, or NO_SLOT.
    int FindPuttedCard(int cardId) const;
    bool UnLoadCard(int slot);
    // The target slot while it is empty, else the first empty material slot.
    void FindFirstVacancy();
    // The preview of the labels.
    void CardInfoRefresh();

    // Selector "onCardIntensify".
    void onCardIntensify(engine::Object* sender, unsigned int event);
    void updateIntensify();
    void onUpdateIntensifyRecord(engine::Node* node, engine::HttpResponse* response);
    // Selector "onQuickSelect": fresh cards into the empty material slots.
    void onQuickSelect(engine::Object* sender, unsigned int event);

    void setCardMenu(CardMenuScene* menu) { m_menu = menu; }
    CardMenuScene* getCardMenu() const { return m_menu.get(); }
    // The widget on a slot 0..6, or null.
    CreatureCard* getSlotCard(int slot) const;
    engine::Sprite* getSlotSprite(int slot) const;
    engine::Sprite* getHighlight() const { return m_highlight; }
    engine::Sprite* getCardInfoBK() const { return m_cardInfoBK; }
    engine::Label* getNeedGoldLB() const { return m_needGoldLB; }
    engine::Label* getLvLBF() const { return m_lvLBF; }
    engine::Label* getLvLBT() const { return m_lvLBT; }
    engine::Label* getExpLBF() const { return m_expLBF; }
    engine::Label* getExpLBT() const { return m_expLBT; }
    engine::Label* getNextNeedExpLB() const { return m_nextNeedExpLB; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend CardIntensifyPage* layoutbound::create<CardIntensifyPage>();
    CardIntensifyPage();

    void showPopup(CreatureCard* card, const char* captionKey);
    // A new widget of the card on that slot, marked in the strip.
    bool place(const CardDataPtr& card, int slot);
    engine::Node* boxNode();

    // Not owned: the menu holds the page.
    engine::WeakLink<CardMenuScene> m_menu;
    engine::Sprite* m_cardZero;
    engine::Sprite* m_cardIN[FODDER_SLOTS];
    engine::Sprite* m_cardInfoBK;
    engine::Label* m_needGoldLB;
    engine::Label* m_lvLBF;
    engine::Label* m_lvLBT;
    engine::Label* m_expLBF;
    engine::Label* m_expLBT;
    engine::Label* m_nextNeedExpLB;
    // One reference held.
    engine::Sprite* m_highlight;
    int m_nowSelect;
    // One reference each.
    CreatureCard* m_target;
    CreatureCard* m_fodder[FODDER_SLOTS];
    int m_touchedSlot;
    int m_replacedSlot;
    bool m_touchedIsPlaced;
    // The gold the preview shows.
    int m_needGold;
};

typedef layoutbound::Loader<CardIntensifyPage, engine::LayerLoader> CardIntensifyPageLoader;

#endif
