#ifndef GAME_CLIENT_CARDMENU_CARDINTENSIFYPAGE_H
#define GAME_CLIENT_CARDMENU_CARDINTENSIFYPAGE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

class CardMenuScene;
class CreatureCard;

// The intensify page ("ccb/CardIntensify.ccbi"), page 2 of the card menu. So
// far an empty page: taps on the strip do nothing; its selected slot is the
// target slot.
class CardIntensifyPage : public engine::Layer,
                          public engine::SelectorResolver,
                          public engine::MemberVariableAssigner,
                          public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    // The target slot.
    static constexpr int TARGET_SLOT = 6;

    static CardIntensifyPage* create();
    // Reads the layout; the card menu has registered its loader.
    static CardIntensifyPage* Load();

    void onEnter() override;
    void onExit() override;

    // A card of the menu's strip was tapped.
    void CardBeTouched(CreatureCard* card);
    // The selected slot: TARGET_SLOT for the target, 0..5 for material.
    int GetNowSelectCard() const { return m_nowSelect; }

    void setCardMenu(CardMenuScene* menu) { m_menu = menu; }
    CardMenuScene* getCardMenu() const { return m_menu; }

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

    // Not owned: the menu holds the page.
    CardMenuScene* m_menu;
    int m_nowSelect;
};

typedef layoutbound::Loader<CardIntensifyPage, engine::LayerLoader> CardIntensifyPageLoader;

#endif
