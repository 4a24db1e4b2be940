#include "BattleScene.h"

#include "Battle.h"
#include "BattleScene/MpBar.h"
#include "BejeweledBoardC.h"
#include "CardMenu/CardInfo.h"
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Tutorial.h"
#include "CommonUI/WholePicture.h"
#include "CreatureCard.h"
#include "EV_ManaChange.h"
#include "EV_ResetSelectControl.h"
#include "EV_RoleDie.h"
#include "EventCallback.h"
#include "GameApp.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_SelectTarget.h"
#include "Role.h"
#include "SkillButton.h"
#include "Team.h"
#include "engine/actions/CallFunc.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <cstring>

const char* const BattleScene::LAYOUT = "ccb/Battle.ccbi";

namespace
{
const int kLeftSide = 1;
const int kRightSide = 2;
const char* const kBackground = "scene/BJ1.png";
// Above the layout's own nodes.
const int kPanelZ = 1;
// The card popup only shows a card, without its action.
const int kCardInfoShowType = 2;
const float kCountdownInterval = 0.2f;
const char* const kBattleMusic = "fight";
const char* const kSpecialMusic = "fight2";
const int kSpecialMusicLevel = 10;
// The heroes' voice lines: at the start, and at the end by who won.
const int kStartSound = 0;
const int kLeftWonSound = 1;
const int kRightWonSound = 2;
const int kNoWinnerSound = 3;
// Tutorial steps that a battle moves on when it is shown.
const int kTutorialFirstBattle = 0;
const int kTutorialSkillBattle = 8;
const int kTutorialSecondSkillBattle = 16;
const int kTutorialLateBattle = 43;
// Tutorial steps that wait for the hero to afford its class's skill: skill
// 100 x class + 1, then + 2.
const int kTutorialSkillMana = 9;
const int kTutorialSecondSkillMana = 17;
const int kClassSkillBase = 100;
const int kFirstClass = 1;
const int kLastClass = 5;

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
    , m_bInstalled(false)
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
    // A layer dropped before it entered the stage still had its handlers.
    if (m_bInstalled)
    {
        onUninstall();
    }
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

void BattleScene::onEnter()
{
    engine::Layer::onEnter();
    if (m_pBoard != nullptr && m_pBoard->getParent() == nullptr)
    {
        const engine::Size window = engine::Director::getInstance().getWinSize();
        addChild(m_pBoard);
        m_pBoard->setPosition(window.width / 2, window.height / 2);
    }
    setTouchPriority(touchpriority::kScreen);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_bBattleEnd = false;
    const ClientLogicPtr session = DC();
    RolePtr left;
    RolePtr right;
    if (session && session->m_battle && session->m_battle->getTeam(kLeftSide) &&
        session->m_battle->getTeam(kRightSide))
    {
        left = session->m_battle->getTeam(kLeftSide)->getRoleByIndex(0);
        right = session->m_battle->getTeam(kRightSide)->getRoleByIndex(0);
        initLeftRole(left);
        initRightRole(right);
    }
    else
    {
        engine::logError("battle screen entered without a battle");
    }
    switch (Tutorial::getTutorialStep())
    {
    case kTutorialFirstBattle:
    case kTutorialSkillBattle:
    case kTutorialSecondSkillBattle:
        Tutorial::onSetTutorial(this, Tutorial::getTutorialStep() + 1);
        break;
    default:
        break;
    }
    if (Tutorial::getTutorialStep() == kTutorialLateBattle)
    {
        Tutorial::onSetTutorial(this, kTutorialLateBattle + 1);
    }
    if (session)
    {
        const bool special = !session->m_localMode || session->m_levelId == kSpecialMusicLevel;
        session->changeBGM(special ? kSpecialMusic : kBattleMusic);
    }
    // The entries that came during the preload play from here on.
    if (m_pBoard != nullptr)
    {
        m_pBoard->popNventCache(NCT_INIT, AT_NONE, nullptr);
    }
    if (left && right)
    {
        roleSound(left, right, kStartSound);
    }
}

void BattleScene::onExit()
{
    setTouchEnabled(false);
    const ClientLogicPtr session = DC();
    if (session)
    {
        // The hero's link must not outlive the battle it points to.
        if (session->m_battle && session->getLocalRole() &&
            session->getLocalRole()->m_battle == session->m_battle.get())
        {
            session->getLocalRole()->m_battle = nullptr;
        }
        session->m_battle.reset();
    }
    removeAllChildrenWithCleanup(true);
    // Children without a reference of ours went with them.
    m_pCardInfo = nullptr;
    m_pSkillDesc = nullptr;
    m_pTurnTitle = nullptr;
    onUninstall();
    engine::Layer::onExit();
}

engine::SEL_MenuHandler BattleScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler BattleScene::onResolveControlSelector(engine::Object* target, const char* name)
{
    if (target == this && std::strcmp(name, "onHosting") == 0)
    {
        return CONTROL_SEL(BattleScene::onHosting);
    }
    return nullptr;
}

bool BattleScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "roleLeft", CreatureCard, m_roleLeft);
    LAYOUT_BIND_MEMBER(target, memberName, node, "mp_left", MpBar, m_mpLeft);
    LAYOUT_BIND_MEMBER(target, memberName, node, "roleRight", CreatureCard, m_roleRight);
    LAYOUT_BIND_MEMBER(target, memberName, node, "mp_right", MpBar, m_mpRight);
    LAYOUT_BIND_MEMBER(target, memberName, node, "sceneBG", engine::Sprite, m_sceneBG);
    char name[32];
    for (int i = 0; i < CREATURE_CARDS; ++i)
    {
        std::snprintf(name, sizeof name, "l_creature%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, name, CreatureCard, m_lCreature[i]);
        std::snprintf(name, sizeof name, "r_creature%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, name, CreatureCard, m_rCreature[i]);
    }
    for (int i = 0; i < SKILL_BUTTONS; ++i)
    {
        std::snprintf(name, sizeof name, "l_skill%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, name, SkillButton, m_lSkill[i]);
        std::snprintf(name, sizeof name, "r_skill%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, name, SkillButton, m_rSkill[i]);
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnHosting", engine::ControlButton, m_btnHosting);
    LAYOUT_BIND_MEMBER(target, memberName, node, "roundTimeLB", engine::Label, m_roundTimeLB);
    return false;
}

void BattleScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    showWholePicture(m_sceneBG, findTexture2D(FileUtils::getInstance().fullPathForFilename(kBackground)));
    setKeypadEnabled(true);
    if (m_pCardInfo == nullptr)
    {
        m_pCardInfo = CardInfo::Load();
        if (m_pCardInfo != nullptr)
        {
            addChild(m_pCardInfo, kPanelZ);
            const engine::Size& own = getContentSize();
            const engine::Size& popup = m_pCardInfo->getContentSize();
            m_pCardInfo->setPosition(own.width / 2 - popup.width / 2, own.height / 2 - popup.height / 2);
            m_pCardInfo->setVisible(false);
            m_pCardInfo->SetShowType(kCardInfoShowType);
            if (m_pCardInfo->getBtnOk() != nullptr)
            {
                m_pCardInfo->getBtnOk()->setEnabled(false);
            }
        }
    }
    schedule(SCHEDULE_SEL(BattleScene::TimeUpdate), kCountdownInterval);
}

void BattleScene::onInstall()
{
    GameApp* app = GameApp::App();
    const ClientLogicPtr session = DC();
    if (app == nullptr || !session)
    {
        return;
    }
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventS2CAnalysis));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventS2CManachange));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventS2CChangeTurn));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventAttack));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventCreatureDie));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventRoleDie));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventSelectTarget));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventSommon));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventUseSkill));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventAddEffect));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventRemoveEffect));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventPropertyChange));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventBattleEnd));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventS2CEliminate));
    app->installRemoteEventHandle(EventCallback(this, &BattleScene::onEventTrigerEffect));
    session->m_localOperator.install(EventCallback(this, &BattleScene::onEventResetSelectControl));
    m_bInstalled = true;
}

void BattleScene::onUninstall()
{
    m_bInstalled = false;
    GameApp* app = GameApp::App();
    if (app != nullptr)
    {
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventS2CAnalysis));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventS2CManachange));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventS2CChangeTurn));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventAttack));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventCreatureDie));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventRoleDie));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventSelectTarget));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventSommon));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventUseSkill));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventAddEffect));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventRemoveEffect));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventPropertyChange));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventBattleEnd));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventS2CEliminate));
        app->uninstallRemoteEventHandle(EventCallback(this, &BattleScene::onEventTrigerEffect));
    }
    const ClientLogicPtr session = DC();
    if (session)
    {
        session->m_localOperator.uninstall(EventCallback(this, &BattleScene::onEventResetSelectControl));
    }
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

void BattleScene::initLeftRole(const RolePtr& hero)
{
    initPanel(hero, kLeftSide);
}

void BattleScene::initRightRole(const RolePtr& hero)
{
    initPanel(hero, kRightSide);
}

void BattleScene::initPanel(const RolePtr& hero, int side)
{
    if (!hero)
    {
        engine::logError("battle screen: no hero on side %d", side);
        return;
    }
    const bool right = side == kRightSide;
    CreatureCard* portrait = right ? m_roleRight : m_roleLeft;
    MpBar* mana = right ? m_mpRight : m_mpLeft;
    SkillButton** buttons = right ? m_rSkill : m_lSkill;
    CreatureCard** cards = right ? m_rCreature : m_lCreature;
    if (portrait != nullptr)
    {
        portrait->initCreature(hero, this, right);
        m_selectControl.addSelection(portrait);
        portrait->setZOrder(kPanelZ);
    }
    if (mana != nullptr)
    {
        mana->updateMana(hero);
    }
    // The left buttons all start hidden; the right ones keep the layout's
    // look up to the last entry and hide after it.
    if (!right)
    {
        for (int i = 0; i < SKILL_BUTTONS; ++i)
        {
            if (buttons[i] != nullptr)
            {
                buttons[i]->setVisible(false);
            }
        }
    }
    int j = 0;
    for (const auto& entry : hero->m_skills)
    {
        // There are six buttons; a seventh entry has none to show on.
        if (j >= SKILL_BUTTONS)
        {
            engine::logWarning("battle screen: hero %d has more than %d skills", hero->m_oid, SKILL_BUTTONS);
            break;
        }
        SkillButton* button = buttons[j];
        if (entry.second && button != nullptr)
        {
            button->setVisible(true);
            button->initSkill(entry.second, side, j, this);
            m_selectControl.addSelection(button);
        }
        ++j;
    }
    if (right)
    {
        for (int i = j; i < SKILL_BUTTONS; ++i)
        {
            if (buttons[i] != nullptr)
            {
                buttons[i]->setVisible(false);
            }
        }
    }
    for (int k = 0; k < CREATURE_CARDS; ++k)
    {
        CreatureCard* card = cards[k];
        if (card == nullptr)
        {
            continue;
        }
        card->clearCreature();
        card->bindSelection(side, k);
        if (card->getParent() != nullptr)
        {
            card->getParent()->setZOrder(kPanelZ);
        }
        m_selectControl.addSelection(card);
    }
}

void BattleScene::onEventS2CAnalysis(NTF_BBAnalysis* event)
{
    if (event == nullptr || m_pBoard == nullptr)
    {
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_ANALYSIS;
    entry->m_vtAnalysis = event->analysis;
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventS2CManachange(EV_ManaChange* event)
{
    const ClientLogicPtr session = DC();
    const RolePtr hero =
        event != nullptr && session && session->m_battle ? session->m_battle->findRole(event->roleOid) : RolePtr();
    // In a battle between players the change comes from the other phone.
    if (!hero)
    {
        engine::logWarning("mana change of hero %d not in the battle dropped", event != nullptr ? event->roleOid : 0);
        return;
    }
    for (const auto& colour : event->mana)
    {
        hero->m_mana[colour.first] = colour.second;
    }
    MpBar* bar = hero->m_side == kLeftSide ? m_mpLeft : hero->m_side == kRightSide ? m_mpRight : nullptr;
    if (bar != nullptr)
    {
        bar->updateMana(hero);
    }
    for (int i = 0; i < SKILL_BUTTONS; ++i)
    {
        SkillButton* button = dynamic_cast<SkillButton*>(m_selectControl.findSelection(SELECTION_SKILL, hero->m_side, i));
        if (button != nullptr && button->getSkill())
        {
            button->updateMana(hero);
        }
    }
    tutorialOnMana(hero);
}

void BattleScene::tutorialOnMana(const RolePtr& hero)
{
    const int step = Tutorial::getTutorialStep();
    if (hero->m_power != 0 || (step != kTutorialSkillMana && step != kTutorialSecondSkillMana))
    {
        return;
    }
    if (hero->m_party < kFirstClass || hero->m_party > kLastClass)
    {
        return;
    }
    const int skillId = kClassSkillBase * hero->m_party + (step == kTutorialSkillMana ? 1 : 2);
    for (const auto& entry : hero->m_skills)
    {
        const SkillPtr& skill = entry.second;
        if (!skill || skill->id != skillId)
        {
            continue;
        }
        for (const auto& cost : skill->m_costs)
        {
            if (hero->getCurrentMana(cost.first) >= cost.second)
            {
                Tutorial::onSetTutorial(this, step + 1);
                return;
            }
        }
        return;
    }
}

void BattleScene::onEventS2CChangeTurn(NTF_ChangeTurn* event)
{
    if (event == nullptr || m_bBattleEnd || m_pBoard == nullptr)
    {
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_CHANGETURN;
    entry->m_pChangeTurn = boost::make_shared<ProssChangeTurn>(event->roleOid);
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventAttack(EV_Attack* event)
{
    if (event == nullptr || m_pBoard == nullptr)
    {
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_ATTACK;
    entry->m_pAttack = boost::make_shared<EV_Attack>(*event);
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventCreatureDie(EV_CreatureDie* event)
{
    if (event == nullptr || m_pBoard == nullptr)
    {
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_CREATUREDIE;
    entry->m_pCreatureDie = boost::make_shared<EV_CreatureDie>(*event);
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventRoleDie(EV_RoleDie*)
{
    m_bBattleEnd = true;
}

void BattleScene::onEventSelectTarget(NTF_SelectTarget* event)
{
    if (event == nullptr)
    {
        return;
    }
    // A game of the debug menu has no own hero: the player's hero in the
    // battle stands in.
    const ClientLogicPtr session = DC();
    RolePtr own = session ? session->getLocalRole() : RolePtr();
    if (!own && session)
    {
        own = session->getCurrentRole();
    }
    if (own && own->m_hosting)
    {
        return;
    }
    m_selectControl.setSelectControl(event->kind, event->side, event->actionType);
}

void BattleScene::onEventSommon(NTF_Sommon* event)
{
    if (event == nullptr || m_pBoard == nullptr)
    {
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_SOMMON;
    entry->m_pSommon = boost::make_shared<NTF_Sommon>(*event);
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventUseSkill(NTF_UseSkill* event)
{
    if (event == nullptr || m_pBoard == nullptr)
    {
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_USESKILL;
    entry->m_pUseSkill = boost::make_shared<NTF_UseSkill>(*event);
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventAddEffect(NTF_AddEffect* event)
{
    if (event == nullptr || m_pBoard == nullptr)
    {
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_ADDEFFECT;
    entry->m_pAddEffect = boost::make_shared<NTF_AddEffect>(*event);
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventRemoveEffect(NTF_RemoveEffect* event)
{
    if (event == nullptr || m_pBoard == nullptr)
    {
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_REMOVEEFFECT;
    entry->m_pRemoveEffect = boost::make_shared<NTF_RemoveEffect>(*event);
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventPropertyChange(EV_PropertyChange* event)
{
    if (event == nullptr || m_pBoard == nullptr)
    {
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_PROPERTYCHANGE;
    entry->m_pPropertyChange = boost::make_shared<EV_PropertyChange>(*event);
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventBattleEnd(NTF_BattleEnd* event)
{
    if (event == nullptr || m_pBoard == nullptr)
    {
        return;
    }
    const ClientLogicPtr session = DC();
    if (session && session->m_battle && session->m_battle->getTeam(kLeftSide) &&
        session->m_battle->getTeam(kRightSide))
    {
        const RolePtr left = session->m_battle->getTeam(kLeftSide)->getRoleByIndex(0);
        const RolePtr right = session->m_battle->getTeam(kRightSide)->getRoleByIndex(0);
        if (left && right)
        {
            const int kind = event->winnerOid == left->m_oid    ? kLeftWonSound
                             : event->winnerOid == right->m_oid ? kRightWonSound
                                                                : kNoWinnerSound;
            roleSound(left, right, kind);
        }
    }
    setTouchEnabled(false);
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_BATTLEEND;
    entry->m_nWinner = event->winnerOid;
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventS2CEliminate(EV_Eliminate* event)
{
    if (event == nullptr)
    {
        return;
    }
    m_lsEliminate.push_back(boost::make_shared<EV_Eliminate>(*event));
}

void BattleScene::onEventTrigerEffect(NTF_TrigerEffect* event)
{
    if (event == nullptr || m_pBoard == nullptr)
    {
        return;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_TRIGEREFFECT;
    entry->m_pTrigerEffect = boost::make_shared<NTF_TrigerEffect>(*event);
    m_pBoard->pushNventCache(entry);
}

void BattleScene::onEventResetSelectControl(EV_ResetSelectControl*)
{
    m_selectControl.reset();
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

// TODO(combat-input): the cast's animation. Until then it shows nothing and
// ends on the next action update, so that the queue goes on.
void BattleScene::runCastSpell(const NTF_UseSkillPtr&)
{
    runAction(engine::CallFunc::create(this, CALLFUNC_SEL(BattleScene::endCastSpell)));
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

// TODO(combat-input): the attack's animation. Until then it shows nothing
// and ends on the next action update, so that the queue goes on.
void BattleScene::runAttack(const EV_AttackPtr&)
{
    runAction(engine::CallFunc::create(this, CALLFUNC_SEL(BattleScene::endAttack)));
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
