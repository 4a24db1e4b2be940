#ifndef GAME_CLIENT_CARDMENU_CARDCASHAPONPAGE_H
#define GAME_CLIENT_CARDMENU_CARDCASHAPONPAGE_H

#include "CommonUI/LayoutBound.h"
#include "engine/base/WeakLink.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>
#include <vector>

class CardMenuScene;
class CreatureCard;
class TiXmlElement;

namespace engine
{
class ControlButton;
class HttpResponse;
class Label;
class MenuItem;
class Sprite;
} // namespace engine

// The draw page ("ccb/CardCashapon.ccbi"), page 5 of the card menu: golden,
// silver and copper draws of one or ten cards, paid with a ticket of the
// kind, diamonds (golden, silver) or gold (copper, free draws first). The
// server picks the cards; the page adds them to the collection and reveals
// them until the next touch.
class CardChashaponPage : public engine::Layer,
                          public engine::SelectorResolver,
                          public engine::MemberVariableAssigner,
                          public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int KIND_GOLDEN = 1;
    static constexpr int KIND_SILVER = 2;
    static constexpr int KIND_COPPER = 3;
    static constexpr int MODE_SINGLE = 1;
    static constexpr int MODE_TEN = 10;
    static constexpr int NO_KIND = -1;
    // The ticket item of each kind.
    static constexpr int TICKET_GOLDEN = 10;
    static constexpr int TICKET_SILVER = 11;
    static constexpr int TICKET_COPPER = 12;

    static CardChashaponPage* create();
    // Reads the layout; the card menu has registered its loader.
    static CardChashaponPage* Load();
    // The ticket item of a kind; 0 for another kind.
    static int ticketOf(int kind);

    ~CardChashaponPage() override;

    void onEnter() override;
    void onExit() override;
    // Brings the panel back after a reveal; never claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    // The page registers itself when it enters the stage.
    void registerWithTouchDispatcher() override {}

    // A card of the menu's strip was tapped: its details, without OK.
    bool CardBeTouched(CreatureCard* card);

    // Checks a draw of the kind in the current mode: sends it, asks first
    // when diamonds are spent, or shows why it cannot be drawn.
    void OnCashapon(int kind);
    // OK of the confirmation box: the pending kind is drawn.
    void onMessageOk();
    void updateCashapon(int kind);
    void onUpdateCashaponRecord(engine::Node* node, engine::HttpResponse* response);
    // The ticket counts of the three kinds.
    void UpdateNumbers();

    // Selector "turnType": the mode item tapped (tag 1 or 10).
    void onTurn(engine::Object* sender);
    // Puts the mode's button group on the panel.
    void TurnType();
    // The copper price pictures, or the free-draw marker.
    void checkFreeCashapon();

    // Selectors of the draw buttons; both groups pass the same kinds.
    void onCashaponGolden(engine::Object* sender, unsigned int event);
    void onCashaponSliver(engine::Object* sender, unsigned int event);
    void onCashaponCopper(engine::Object* sender, unsigned int event);

    // The reveal: from the first Card element of an answer's cards.
    void showNewCard(TiXmlElement* card);
    void showNew10Card(TiXmlElement* card);
    void showAminitation();
    void removeChildCallBack(engine::Node* node, void* data);
    void RemoveNewCard();

    void setCardMenu(CardMenuScene* menu) { m_menu = menu; }
    CardMenuScene* getCardMenu() const { return m_menu.get(); }
    int getDrawMode() const { return m_drawMode; }
    int getPendingKind() const { return m_pendingKind; }
    engine::Sprite* getPanel() const { return m_bkPageSpr; }
    engine::Label* getTicketLabel(int kind) const;
    // The copper price pictures 1 and 2.
    engine::Sprite* getCopperCost(int which) const;
    engine::Sprite* getFirstFree() const { return m_firstFreeSpr; }
    engine::MenuItem* getModeItem(int mode) const;
    engine::Layer* getGroup(int mode) const;
    CreatureCard* getNewCard() const { return m_newCard; }
    const std::vector<CreatureCard*>& getNewCards() const { return m_newCards; }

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

    static constexpr int KINDS = 3;
    static constexpr int COPPER_COSTS = 2;
    static constexpr int BUTTONS = 6;

    // Sends at once, with the pending kind cleared.
    void drawAtOnce(int kind);
    void confirm(int kind, const std::string& cost, const char* drawKey);
    void showMessage(const char* key);
    // A new record of the Card element in the collection and its widget
    // (one reference, added to the page); null when its creature has no data.
    CreatureCard* addDrawnCard(TiXmlElement* element);
    static void revealBoard(CreatureCard* card, float delay);

    // Not owned: the menu holds the page.
    engine::WeakLink<CardMenuScene> m_menu;
    int m_pendingKind;
    int m_drawMode;
    float m_revealDelay;

    engine::Sprite* m_bkPageSpr;
    engine::Label* m_ticketLB[KINDS];
    engine::Sprite* m_copperCostSpr[COPPER_COSTS];
    engine::Sprite* m_firstFreeSpr;
    engine::MenuItem* m_turn1;
    engine::MenuItem* m_turn10;
    engine::Layer* m_group1;
    engine::Layer* m_group10;
    engine::ControlButton* m_buttons[BUTTONS];

    // One reference each.
    CreatureCard* m_newCard;
    std::vector<CreatureCard*> m_newCards;
};

typedef layoutbound::Loader<CardChashaponPage, engine::LayerLoader> CardChashaponPageLoader;

#endif
