#ifndef GAME_CLIENT_BATTLESCENE_H
#define GAME_CLIENT_BATTLESCENE_H

#include "CombatTypes.h"
#include "CommonUI/LayoutBound.h"
#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "EV_Eliminate.h"
#include "EV_PropertyChange.h"
#include "NTF_AddEffect.h"
#include "NTF_RemoveEffect.h"
#include "NTF_Sommon.h"
#include "NTF_TrigerEffect.h"
#include "NTF_UseSkill.h"
#include "RewardViewNotify.h"
#include "SelectControl.h"
#include "engine/base/Geometry.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"
#include "skillScene/DescNotify.h"

#include <list>
#include <string>

class Battle;
class CardInfo;
class CBejeweledBoardC;
class CreatureCard;
class EV_ManaChange;
class EV_ResetSelectControl;
class EV_RoleDie;
class MpBar;
class NTF_BattleBegin;
class NTF_BattleEnd;
class NTF_BBAnalysis;
class NTF_ChangeTurn;
class NTF_SelectTarget;
class SkillButton;
class SkillDesc;

namespace engine
{
class ControlButton;
class FiniteTimeAction;
class HttpResponse;
class Label;
class Sprite;
class Touch;
} // namespace engine

// The layer a battle is played on ("ccb/Battle.ccbi"): both heroes with
// their mana rows, six skill buttons and four creature cards a side, the
// board view with the queue that plays the server's events one at a time,
// the turn countdown and the hosting button. It listens to the battle
// server from its construction until it leaves the stage.
class BattleScene : public engine::Layer,
                    public engine::SelectorResolver,
                    public engine::MemberVariableAssigner,
                    public engine::NodeLoaderListener,
                    public DescNotify,
                    public RewardViewNotify
{
public:
    static const char* const LAYOUT;
    static const int SKILL_BUTTONS = 6;
    static const int CREATURE_CARDS = 4;

    static BattleScene* create();
    // Registers the layer's loaders and reads its layout.
    static BattleScene* Load();

    ~BattleScene() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    void registerWithTouchDispatcher() override;

    void onBackKey() override;
    void onRewardViewClosed(RewardView* view) override;
    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    virtual void onInstall();
    virtual void onUninstall();
    void onDescClosed() override;
    void onDescOk(int skillId, int operation) override;

    // The first board, queued before the layer is on stage.
    void OnEventS2CInit(NTF_BattleBegin* event);
    void initLeftRole(const RolePtr& hero);
    void initRightRole(const RolePtr& hero);

    // Server events.
    void onEventS2CAnalysis(NTF_BBAnalysis* event);
    void onEventS2CManachange(EV_ManaChange* event);
    void onEventS2CChangeTurn(NTF_ChangeTurn* event);
    void onEventAttack(EV_Attack* event);
    void onEventCreatureDie(EV_CreatureDie* event);
    void onEventRoleDie(EV_RoleDie* event);
    void onEventSelectTarget(NTF_SelectTarget* event);
    void onEventSommon(NTF_Sommon* event);
    void onEventUseSkill(NTF_UseSkill* event);
    void onEventAddEffect(NTF_AddEffect* event);
    void onEventRemoveEffect(NTF_RemoveEffect* event);
    void onEventPropertyChange(EV_PropertyChange* event);
    void onEventBattleEnd(NTF_BattleEnd* event);
    void onEventS2CEliminate(EV_Eliminate* event);
    void onEventTrigerEffect(NTF_TrigerEffect* event);
    void onEventResetSelectControl(EV_ResetSelectControl* event);

    // Action call-back: removes the node given as data from its parent
    // (from the layer when it has none); null data does nothing.
    void removeChildCallBack(engine::Node* node, void* data);

    // Input, skills, hosting and the countdown.
    void preUseSkill(SkillPtr& skill);
    void viewSkill(SkillPtr& skill);
    void onHosting(engine::Object* sender, unsigned int event);
    void TimeUpdate(float elapsed);

    // The end of the battle.
    void runBattleEnd(int winnerId);
    // The server's end notice came: the result is the server's.
    bool isBattleOver() const { return m_bEndNoticed || m_bEndPlayed; }
    void onBattleEndPvPLeave();
    void onBattleEndPvPLeaveResult(engine::Node* node, engine::HttpResponse* response);

    // Combat animations started by the queue, and their ends.
    void runChangeTurn(int roleId);
    void runSommon(const NTF_SommonPtr& event);
    void runCastSpell(const NTF_UseSkillPtr& event);
    // True when it ended its entry itself.
    bool runAddEffect(const NTF_AddEffectPtr& event);
    void runTrigerEffect(const NTF_TrigerEffectPtr& event);
    void runRemoveEffect(const NTF_RemoveEffectPtr& event);
    void runCreatureDie(const EV_CreatureDiePtr& event);
    void runPropertyChange(const EV_PropertyChangePtr& event);
    void runAttack(const EV_AttackPtr& event);
    // The ends of their entries. The plain forms end the front entry; the
    // others name the event that ended (an action call-back's data), and an
    // end that does not name the front entry's is late and ignored.
    void endCastSpell();
    void endCastSpell(engine::Node* node, void* event);
    void endAttack();
    void endAttack(engine::Node* node, void* event);
    void endAddEffect();
    void endAddEffect(engine::Node* node, void* event);
    void runEliminate(const engine::Point& point);
    engine::Point getManaIconPosition(int colour);
    void roleSound(const RolePtr& left, const RolePtr& right, int kind);
    void playSound(float elapsed);
    void showChangeTurnTitle(bool mine);
    void showContinuousAction(const engine::Point& point, bool world);

    // One reference held from the construction on.
    CBejeweledBoardC* m_pBoard;
    // The hero whose move is shown.
    int m_nTurnRoleId;
    engine::Sprite* m_sceneBG;
    // Seconds.
    float m_fCountdown;
    engine::Label* m_roundTimeLB;
    SelectControl m_selectControl;
    CreatureCard* m_roleLeft;
    CreatureCard* m_roleRight;
    SkillButton* m_lSkill[SKILL_BUTTONS];
    SkillButton* m_rSkill[SKILL_BUTTONS];
    CreatureCard* m_lCreature[CREATURE_CARDS];
    CreatureCard* m_rCreature[CREATURE_CARDS];
    MpBar* m_mpLeft;
    MpBar* m_mpRight;
    // A hero died.
    bool m_bBattleEnd;
    // The skill popup now shown, or null; a child of the layer.
    SkillDesc* m_pSkillDesc;
    engine::ControlButton* m_btnHosting;
    // A child of the layer, made on first use.
    engine::Sprite* m_pTurnTitle;
    // One reference each, while the hero of that side may steal skills.
    engine::Sprite* m_pStealMarkLeft;
    engine::Sprite* m_pStealMarkRight;
    // The card detail popup, a child of the layer.
    CardInfo* m_pCardInfo;
    // Stone matches waiting for their animation.
    std::list<EV_EliminatePtr> m_lsEliminate;
    std::string m_strRoleSound;

private:
    friend BattleScene* layoutbound::create<BattleScene>();
    BattleScene();
    BattleScene(const BattleScene&) = delete;
    BattleScene& operator=(const BattleScene&) = delete;

    // One side's portrait, mana row, skill buttons and creature slots.
    void initPanel(const RolePtr& hero, int side);
    // Moves the tutorial on once the player's hero can pay a colour of its
    // class's tutorial skill.
    void tutorialOnMana(const RolePtr& hero);

    // The player's own hero; in a game of the debug menu, which has none,
    // the player's hero in the battle.
    RolePtr ownHero() const;
    // The player's hero in the battle, or empty.
    RolePtr battleHero() const;
    // The session's copy of the battle, or null.
    Battle* mirror() const;
    CreatureCard* heroCard(int side) const;
    // A hero's card, or a summoned creature's when it has one.
    CreatureCard* cardOf(const CreaturePtr& creature) const;
    // The battle goes on and the move shown is the player's.
    bool isPlayersMoveShown() const;
    // The node's content rectangle around its anchor point holds the touch.
    static bool isTouchOn(const engine::Node* node, const engine::Touch* touch);
    void showSkillDesc(const SkillPtr& skill, int operation, bool okEnabled);
    void closeSkillDesc();
    // Rises 50 in 0.5, then 30 more while fading in 0.3, then goes.
    engine::FiniteTimeAction* risingAway(engine::Node* node);

    // The handlers are installed: from the construction until the layer
    // leaves the stage.
    bool m_bInstalled;
    // The battle's end has played: the layer holds no battle any more.
    bool m_bEndPlayed;
    bool m_bEndNoticed;
};

typedef layoutbound::Loader<BattleScene, engine::LayerLoader> BattleSceneLoader;

#endif
