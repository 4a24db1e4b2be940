#ifndef GAME_CLIENT_CARDMENU_CARDCHASHAPONPAGE_H
#define GAME_CLIENT_CARDMENU_CARDCHASHAPONPAGE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

class CardMenuScene;
class CreatureCard;

// The draw page ("ccb/CardCashapon.ccbi"), page 5 of the card menu. So far
// an empty page: taps on the strip do nothing.
class CardChashaponPage : public engine::Layer,
                          public engine::SelectorResolver,
                          public engine::MemberVariableAssigner,
                          public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static CardChashaponPage* create();
    // Reads the layout; the card menu has registered its loader.
    static CardChashaponPage* Load();

    void onEnter() override;
    void onExit() override;

    // A card of the menu's strip was tapped.
    void CardBeTouched(CreatureCard* card);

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
    friend CardChashaponPage* layoutbound::create<CardChashaponPage>();
    CardChashaponPage();

    // Not owned: the menu holds the page.
    CardMenuScene* m_menu;
};

typedef layoutbound::Loader<CardChashaponPage, engine::LayerLoader> CardChashaponPageLoader;

#endif
