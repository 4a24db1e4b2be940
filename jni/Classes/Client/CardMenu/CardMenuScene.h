#ifndef GAME_CLIENT_CARDMENU_CARDMENUSCENE_H
#define GAME_CLIENT_CARDMENU_CARDMENUSCENE_H

#include "CardMenu/MenuCard.h"
#include "CombatTypes.h"
#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <vector>

class CardInfo;
class CreatureCard;
class MessageBox2;

namespace engine
{
class Label;
class MenuItem;
class Scale9Sprite;
class Scene;
class ScrollView;
class Sprite;
} // namespace engine

// The card menu ("ccb/CardMenuBase.ccbi"): the strip of the player's cards,
// the money, five page buttons and the page shown. A tap on the strip goes
// to the page; the pages call back to rebuild and mark the strip.
class CardMenuScene : public engine::Layer,
                      public engine::SelectorResolver,
                      public engine::MemberVariableAssigner,
                      public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int PAGE_EQUIP = 1;
    static constexpr int PAGE_INTENSIFY = 2;
    static constexpr int PAGE_FUSION = 3;
    static constexpr int PAGE_SELL = 4;
    static constexpr int PAGE_DRAW = 5;
    static constexpr int PAGES = 5;
    // A touch that moves further is no tap.
    static constexpr int TAP_DISTANCE = 50;

    static CardMenuScene* create();
    // Registers the menu's loaders and reads the layout.
    static CardMenuScene* Load();
    // A new scene holding the menu; null when the layout gives none.
    static engine::Scene* scene();
    // Puts the card onto a page's slot sprite.
    static void PosCardOnBack(engine::Sprite* slot, CreatureCard* card);

    ~CardMenuScene() override;

    // Removes the message box from the menu.
    virtual void onMessageOk(MessageBox2* box);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    void onBackKey() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Rebuilds the strip from the collection.
    void GetLocalCards();
    // The role's gold and diamonds.
    void UpdateMoney();
    // The selection effect on or off the strip widget of that card.
    void SetCardSelected(int slot, bool on);
    // The equipped mark on the strip widgets of exactly these cards.
    void SetCardEquiped(const std::vector<int>& slots);
    // Dims the strip for the page shown.
    void UpdateCardMarkType();

    // Selector "changeCardMenuPage".
    void changeCardMenuPage(engine::Object* sender);
    // Selector "onClose".
    void onClose(engine::Object* sender, unsigned int event);

    CardInfo* getCardInfo() const { return m_cardInfo; }
    int getNowPage() const { return m_nowPage; }
    engine::Layer* getPage() const { return m_page; }
    const std::vector<MenuCard>& getStrip() const { return m_cards; }
    engine::ScrollView* getCardScroll() const { return m_cardScroll; }
    engine::Label* getCardNumberLB() const { return m_cardNumberLB; }
    engine::Label* getGoldLB() const { return m_goldLB; }
    engine::Label* getDiamondLB() const { return m_diamondLB; }
    engine::Label* getPageTitle(int page) const;
    engine::MenuItem* getPageButton(int page) const;

private:
    friend CardMenuScene* layoutbound::create<CardMenuScene>();
    CardMenuScene();

    void showNowPage();
    // Whether the equip page is shown with slots not saved.
    bool equipUnsaved() const;
    // The pressed button's page, after the confirmation when one was asked.
    void onChangePageConfirmed();
    void switchToPressed();
    void onCloseConfirmed();
    void closeMenu();
    // Whether the card is shown normally on the page shown.
    bool shownNormally(const CardDataPtr& card) const;
    void dropEntry(MenuCard& entry);

    engine::Label* m_pageTitleLB[PAGES];
    engine::ScrollView* m_cardScroll;
    engine::Scale9Sprite* m_cardStoreBK;
    engine::MenuItem* m_pageButtons[PAGES];
    engine::Label* m_cardNumberLB;
    engine::Label* m_goldLB;
    engine::Label* m_diamondLB;

    int m_nowPage;
    // A child of the menu while shown.
    engine::Layer* m_page;
    // Kept while the unsaved-equip confirmation is open; one reference.
    engine::MenuItem* m_pressedButton;
    std::vector<MenuCard> m_cards;
    // A child of the menu.
    CardInfo* m_cardInfo;
    engine::Point m_touchStart;
    bool m_touchMoved;
};

typedef layoutbound::Loader<CardMenuScene, engine::LayerLoader> CardMenuSceneLoader;

#endif
