#ifndef GAME_CLIENT_CARDMENU_CARDFUSIONPAGE_H
#define GAME_CLIENT_CARDMENU_CARDFUSIONPAGE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

class CardMenuScene;
class CreatureCard;

// The fusion page ("ccb/CardFusion.ccbi"), page 3 of the card menu. So far
// an empty page: taps on the strip do nothing.
class CardFusionPage : public engine::Layer,
                       public engine::SelectorResolver,
                       public engine::MemberVariableAssigner,
                       public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static CardFusionPage* create();
    // Reads the layout; the card menu has registered its loader.
    static CardFusionPage* Load();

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
    friend CardFusionPage* layoutbound::create<CardFusionPage>();
    CardFusionPage();

    // Not owned: the menu holds the page.
    CardMenuScene* m_menu;
};

typedef layoutbound::Loader<CardFusionPage, engine::LayerLoader> CardFusionPageLoader;

#endif
