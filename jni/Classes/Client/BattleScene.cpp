#include "BattleScene.h"

#include "BattleScene/MpBar.h"
#include "BejeweledBoardC.h"
#include "CardMenu/CardInfo.h"
#include "CreatureCard.h"
#include "NTF_BattleBegin.h"
#include "SkillButton.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <boost/make_shared.hpp>

const char* const BattleScene::LAYOUT = "ccb/Battle.ccbi";

namespace
{
// The library keeps the loader; a name already taken keeps its first one.
void registerLoader(const char* name, engine::NodeLoader* loader)
{
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader(name, loader);
    loader->release();
}
} // namespace

BattleScene::BattleScene()
    : m_pBoard(nullptr)
    , m_nTurnRoleId(0)
    , m_sceneBG(nullptr)
    , m_fCountdown(0)
    , m_roundTimeLB(nullptr)
    , m_roleLeft(nullptr)
    , m_roleRight(nullptr)
    , m_lSkill()
    , m_rSkill()
    , m_lCreature()
    , m_rCreature()
    , m_mpLeft(nullptr)
    , m_mpRight(nullptr)
    , m_bBattleEnd(false)
    , m_pSkillDesc(nullptr)
    , m_btnHosting(nullptr)
    , m_pTurnTitle(nullptr)
    , m_pStealMarkLeft(nullptr)
    , m_pStealMarkRight(nullptr)
    , m_pCardInfo(nullptr)
{
    m_pBoard = CBejeweledBoardC::node();
    if (m_pBoard != nullptr)
    {
        m_pBoard->retain();
        m_pBoard->init(this);
    }
    onInstall();
}

BattleScene::~BattleScene()
{
    m_selectControl.clearUp();
    layoutbound::unbind(m_pBoard);
    layoutbound::unbind(m_sceneBG);
    layoutbound::unbind(m_roundTimeLB);
    layoutbound::unbind(m_roleLeft);
    layoutbound::unbind(m_roleRight);
    for (int i = 0; i < SKILL_BUTTONS; ++i)
    {
        layoutbound::unbind(m_lSkill[i]);
        layoutbound::unbind(m_rSkill[i]);
    }
    for (int i = 0; i < CREATURE_CARDS; ++i)
    {
        layoutbound::unbind(m_lCreature[i]);
        layoutbound::unbind(m_rCreature[i]);
    }
    layoutbound::unbind(m_mpLeft);
    layoutbound::unbind(m_mpRight);
    layoutbound::unbind(m_btnHosting);
    layoutbound::unbind(m_pStealMarkLeft);
    layoutbound::unbind(m_pStealMarkRight);
}

BattleScene* BattleScene::create()
{
    return layoutbound::create<BattleScene>();
}

BattleScene* BattleScene::Load()
{
    registerLoader("BattleScene", BattleSceneLoader::loader());
    registerLoader("MpBar", MpBarLoader::loader());
    registerLoader("BattleSkill", SkillButtonLoader::loader());
    registerLoader("CardInfo", CardInfoLoader::loader());
    return layoutbound::load<BattleScene>(LAYOUT);
}

void BattleScene::removeChildCallBack(engine::Node*, void* data)
{
    engine::Node* child = static_cast<engine::Node*>(data);
    if (child == nullptr)
    {
        return;
    }
    if (child->getParent() != nullptr)
    {
        child->getParent()->removeChild(child, true);
    }
    else
    {
        removeChild(child, true);
    }
}

// The end members report to the queue.
void BattleScene::endCastSpell()
{
    // TODO(combat-input): the tutorial step 10 -> 11.
    m_pBoard->popNventCache(NCT_USESKILL, AT_NONE, nullptr);
}

void BattleScene::endAttack()
{
    // TODO(combat-input): the tutorial step 1 -> 2.
    m_pBoard->popNventCache(NCT_ATTACK, AT_NONE, nullptr);
}

void BattleScene::endAddEffect()
{
    m_pBoard->popNventCache(NCT_ADDEFFECT, AT_NONE, nullptr);
}

// TODO(battle-layer): the panels, touches, tutorial steps, music, the
// heroes' sounds and the event handlers.
void BattleScene::onEnter()
{
    engine::Layer::onEnter();
    if (m_pBoard == nullptr)
    {
        return;
    }
    if (m_pBoard->getParent() == nullptr)
    {
        const engine::Size window = engine::Director::getInstance().getWinSize();
        addChild(m_pBoard);
        m_pBoard->setPosition(window.width / 2, window.height / 2);
    }
    m_bBattleEnd = false;
    // The entries that came during the preload play from here on.
    m_pBoard->popNventCache(NCT_INIT, AT_NONE, nullptr);
}

void BattleScene::onExit()
{
    engine::Layer::onExit();
}

engine::SEL_MenuHandler BattleScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler BattleScene::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool BattleScene::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void BattleScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}

void BattleScene::onInstall()
{
}

void BattleScene::onUninstall()
{
}

void BattleScene::OnEventS2CInit(NTF_BattleBegin* event)
{
    if (event == nullptr || !event->board || m_pBoard == nullptr)
    {
        engine::logWarning("battle begin without a board dropped");
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_INIT;
    entry->m_pBBInit = event->board;
    m_pBoard->pushNventCache(entry);
}

void BattleScene::initLeftRole(const RolePtr&)
{
}

void BattleScene::initRightRole(const RolePtr&)
{
}

void BattleScene::onEventS2CAnalysis(NTF_BBAnalysis*)
{
}

void BattleScene::onEventS2CManachange(EV_ManaChange*)
{
}

void BattleScene::onEventS2CChangeTurn(NTF_ChangeTurn*)
{
}

void BattleScene::onEventAttack(EV_Attack*)
{
}

void BattleScene::onEventCreatureDie(EV_CreatureDie*)
{
}

void BattleScene::onEventRoleDie(EV_RoleDie*)
{
}

void BattleScene::onEventSelectTarget(NTF_SelectTarget*)
{
}

void BattleScene::onEventSommon(NTF_Sommon*)
{
}

void BattleScene::onEventUseSkill(NTF_UseSkill*)
{
}

void BattleScene::onEventAddEffect(NTF_AddEffect*)
{
}

void BattleScene::onEventRemoveEffect(NTF_RemoveEffect*)
{
}

void BattleScene::onEventPropertyChange(EV_PropertyChange*)
{
}

void BattleScene::onEventBattleEnd(NTF_BattleEnd*)
{
}

void BattleScene::onEventS2CEliminate(EV_Eliminate*)
{
}

void BattleScene::onEventTrigerEffect(NTF_TrigerEffect*)
{
}

void BattleScene::onEventResetSelectControl(EV_ResetSelectControl*)
{
}

// TODO(combat-input): touches, skills, hosting, the countdown and the
// combat animations.
bool BattleScene::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    return false;
}

void BattleScene::onTouchMoved(engine::Touch*, engine::TouchEvent*)
{
}

void BattleScene::onTouchEnded(engine::Touch*, engine::TouchEvent*)
{
}

void BattleScene::registerWithTouchDispatcher()
{
    engine::Layer::registerWithTouchDispatcher();
}

void BattleScene::onBackKey()
{
}

void BattleScene::onDescClosed()
{
}

void BattleScene::onDescOk(int, int)
{
}

void BattleScene::preUseSkill(SkillPtr&)
{
}

void BattleScene::viewSkill(SkillPtr&)
{
}

void BattleScene::onHosting(engine::Object*, unsigned int)
{
}

void BattleScene::TimeUpdate(float)
{
}

void BattleScene::runChangeTurn(int)
{
}

void BattleScene::runSommon(const NTF_SommonPtr&)
{
}

void BattleScene::runCastSpell(const NTF_UseSkillPtr&)
{
}

bool BattleScene::runAddEffect(const NTF_AddEffectPtr&)
{
    return false;
}

void BattleScene::runTrigerEffect(const NTF_TrigerEffectPtr&)
{
}

void BattleScene::runRemoveEffect(const NTF_RemoveEffectPtr&)
{
}

void BattleScene::runCreatureDie(const EV_CreatureDiePtr&)
{
}

void BattleScene::runPropertyChange(const EV_PropertyChangePtr&)
{
}

void BattleScene::runAttack(const EV_AttackPtr&)
{
}

void BattleScene::runEliminate(const engine::Point&)
{
}

engine::Point BattleScene::getManaIconPosition(int)
{
    return engine::Point();
}

void BattleScene::roleSound(const RolePtr&, const RolePtr&, int)
{
}

void BattleScene::playSound(float)
{
}

void BattleScene::showChangeTurnTitle(bool)
{
}

void BattleScene::showContinuousAction(const engine::Point&, bool)
{
}

// TODO(battle-end): the end of the battle and the result flow.
void BattleScene::runBattleEnd(int)
{
}

void BattleScene::onBattleEndPvPLeave()
{
}

void BattleScene::onBattleEndPvPLeaveResult(engine::Node*, engine::HttpResponse*)
{
}

void BattleScene::onRewardViewClosed(RewardView*)
{
}
