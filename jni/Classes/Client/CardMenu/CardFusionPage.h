#ifndef GAME_CLIENT_CARDMENU_CARDFUSIONPAGE_H
#define GAME_CLIENT_CARDMENU_CARDFUSIONPAGE_H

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

// The fusion page ("ccb/CardFusion.ccbi"), page 3 of the card menu: a card
// at its level cap and its identical partner fuse into one card of the next
// star, for gold (star 1) or fusion stones (stars 2 to 4). The page finds
// the partner itself and previews the fused card.
class CardFusionPage : public engine::Layer,
                       public engine::SelectorResolver,
                       public engine::MemberVariableAssigner,
                       public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    // Fusion slots 0 and 1; the preview's index for UnLoadCard.
    static constexpr int FUSION_SLOTS = 2;
    static constexpr int PREVIEW_SLOT = 2;
    static constexpr int NO_CARD = -1;
    static constexpr int FUSION_STONE = 13;
    static constexpr int TOP_STAR = 4;
    static constexpr int GOLD_COST = 10000;

    static CardFusionPage* create();
    // Reads the layout; the card menu has registered its loader.
    static CardFusionPage* Load();
    // The stones a fusion of that star costs; 0 for star 1 (paid in gold)
    // and for stars that cannot fuse.
    static int stoneCost(int star);

    ~CardFusionPage() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // A card of the menu's strip was tapped: offers it in the details popup.
    bool CardBeTouched(CreatureCard* card);
    // The popup's OK: places the card with its partner, or empties the slots.
    void CardBeTouchedOk();
    // The fusion slot holding the card of that id, or NO_CARD.
    int FindPuttedCard(int cardId) const;
    // The first other card of the same creature, star and level, or NO_CARD.
    int FindSameCard(const CardDataPtr& card) const;
    void PrecalculaResultCard(const CardDataPtr& card);
    bool UnLoadCard(int slot);
    void CostRefush();
    int getPlayFusionStone() const;

    // Selector "onCardFusion".
    void onCardFusion(engine::Object* sender, unsigned int event);
    void updateFusion();
    void onUpdateFusionRecord(engine::Node* node, engine::HttpResponse* response);
    // End of the fusion effect: removes the node given as data.
    void removeChildCallBack(engine::Node* node, void* data);

    void setCardMenu(CardMenuScene* menu) { m_menu = menu; }
    CardMenuScene* getCardMenu() const { return m_menu.get(); }
    CreatureCard* getSlotCard(int slot) const;
    CreatureCard* getPreview() const { return m_preview; }
    int getPartner() const { return m_partner; }
    engine::Sprite* getSlotSprite(int slot) const;
    engine::Sprite* getResultSprite() const { return m_cardFUR; }
    engine::Sprite* getCostBK() const { return m_costBK; }
    engine::Label* getCostNameLB() const { return m_costNameLB; }
    engine::Label* getCostNumLB() const { return m_costNumLB; }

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

    void showPopup(CreatureCard* card, const char* captionKey);
    // A new widget of the card on that fusion slot; null without creature.
    CreatureCard* place(const CardDataPtr& card, int slot);
    engine::Node* boxNode();

    // Not owned: the menu holds the page.
    engine::WeakLink<CardMenuScene> m_menu;
    engine::Sprite* m_cardFU[FUSION_SLOTS];
    engine::Sprite* m_cardFUR;
    engine::Sprite* m_costBK;
    engine::Label* m_costNameLB;
    engine::Label* m_costNumLB;
    engine::Label* m_itemLB;
    // One reference each.
    CreatureCard* m_slots[FUSION_SLOTS];
    CreatureCard* m_preview;
    int m_partner;
    bool m_touchedIsPlaced;
};

typedef layoutbound::Loader<CardFusionPage, engine::LayerLoader> CardFusionPageLoader;

#endif
