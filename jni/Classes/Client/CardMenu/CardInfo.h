#ifndef GAME_CLIENT_CARDMENU_CARDINFO_H
#define GAME_CLIENT_CARDMENU_CARDINFO_H

#include "CombatTypes.h"
#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

class BuffView;
class CreatureCard;
class HpBar;

namespace engine
{
class CallFunc;
class ControlButton;
class Label;
class Sprite;
} // namespace engine

// The card detail popup ("ccb/CardInfo.ccbi"): the creature of a card
// widget, with an OK button that runs the opener's action. Its owner loads
// it once, keeps it hidden and shows it with _onShow.
class CardInfo : public engine::Layer,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    // The effects of the creature's data, as the card screens show them.
    static constexpr int SHOW_CARD = 1;
    // The lasting effects a fighter carries now, as the battle shows them.
    static constexpr int SHOW_BATTLE = 2;
    static constexpr int GIFT_LABELS = 3;
    static constexpr int BUFF_LABELS = 4;
    static constexpr int STARS = 5;

    static CardInfo* create();
    // Registers "BuffView" and reads the layout; the owner registers
    // "CardInfo".
    static CardInfo* Load();

    // Fills the popup from the card and shows it. OK takes the caption's
    // interface text and the action only when the text is not empty and an
    // action is given; otherwise the popup has no OK. No card: nothing.
    static void _onShow(engine::Node* parent, CardInfo* popup, CreatureCard* card,
                        engine::CallFunc* action, const std::string& captionKey);

    // Hides the popup without its action and forgets both the action and
    // the card: the owner calls it when the object the action calls goes.
    void Dismiss();

    ~CardInfo() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Selector "onOK": runs the action on the parent, then hides.
    void onOK(engine::Object* sender, unsigned int event);

    void SetShowType(int type) { m_showType = type; }
    int getShowType() const { return m_showType; }
    CreatureCard* getCard() const { return m_card; }
    engine::CallFunc* getAction() const { return m_action; }
    engine::ControlButton* getBtnOk() const { return m_btnOk; }
    engine::Label* getTopNameLB() const { return m_topNameLB; }
    engine::Label* getRaceLB() const { return m_raceLB; }
    engine::Label* getLeaderLB() const { return m_leaderLB; }
    engine::Label* getExpLB() const { return m_expLB; }
    engine::Label* getLvNumLB() const { return m_lvNumLB; }
    engine::Label* getAttNumLB() const { return m_attNumLB; }
    engine::Label* getHpNumLB() const { return m_hpNumLB; }
    engine::Label* getLabHp() const { return m_labHp; }
    engine::Sprite* getCreRoleSpr() const { return m_creRoleSpr; }
    engine::Sprite* getStar(int index) const;
    engine::Label* getGiftLB(int index) const;
    engine::Label* getBuffLB(int index) const;
    // The icon beside "buffLB_<index>".
    BuffView* getEff(int index) const;

private:
    friend CardInfo* layoutbound::create<CardInfo>();
    CardInfo();
    void setAction(engine::CallFunc* action);
    void setCard(CreatureCard* card);
    // Keeps the card for an action still to run.
    void hide(bool keepCard);
    void fill(const CreaturePtr& creature);
    void resetEffects();
    void placeEffect(const SkillEffectPtr& effect, int& texts, int& icons);

    engine::ControlButton* m_btnOk;
    engine::Label* m_topNameLB;
    engine::Sprite* m_creRoleSpr;
    engine::Label* m_raceLB;
    engine::Sprite* m_raceBgSpr;
    engine::Sprite* m_lvBar;
    engine::Sprite* m_starSpr[STARS];
    engine::Label* m_leaderLB;
    engine::Label* m_expLB;
    engine::Label* m_lvNumLB;
    engine::Label* m_labLv;
    engine::Label* m_attNumLB;
    engine::Label* m_labAttack;
    engine::Label* m_hpNumLB;
    engine::Label* m_labHp;
    HpBar* m_hpBar;
    engine::Label* m_giftLB[GIFT_LABELS];
    engine::Label* m_buffLB[BUFF_LABELS];
    BuffView* m_eff[BUFF_LABELS];
    int m_showType;
    // The card shown, with one reference held while it is shown: the
    // screen may drop its own widget while the popup is open.
    CreatureCard* m_card;
    // One reference held.
    engine::CallFunc* m_action;
};

typedef layoutbound::Loader<CardInfo, engine::LayerLoader> CardInfoLoader;

#endif
