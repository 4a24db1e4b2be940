/*
 * Runs the battle screen between the incoming battle events, the stone board and the session's
 * battle. Most event handlers only copy their event into an entry of the board's queue; the run
 * members take the same payloads, bring the session's battle up to date and then play the change
 * on cards, bars and effects. The end members tell the queue that an entry has finished, so a run
 * member that starts no animation must report the end itself where its entry waits for one. Mana
 * changes, a hero's death and target requests skip the queue and act on arrival. The select
 * control finds cards and buttons by type, side and id, so initPanel must fill it before queued
 * entries play. After the end, the result travels through runBattleEnd to onRewardViewClosed,
 * which picks the next scene.
 */
#include "BattleScene.h"

#include "BSelected.h"
#include "Battle.h"
#include "BattleMode.h"
#include "BattleScene/MpBar.h"
#include "BejeweledBoardC.h"
#include "CardMenu/CardInfo.h"
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/PopupPlacement.h"
#include "CommonUI/Reward.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "CommonUI/WholePicture.h"
#include "CreatureCard.h"
#include "EV_ManaChange.h"
#include "EV_ResetSelectControl.h"
#include "EV_RoleDie.h"
#include "EventCallback.h"
#include "GameScene.h"
#include "GameApp.h"
#include "GameRes.h"
#include "LevelSelect/LevelScene.h"
#include "LevelSelect/LevelSelectScene.h"
#include "LevelSelect/RewardView.h"
#include "MainScene/MainScene.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_SelectTarget.h"
#include "REQ_BackControl.h"
#include "REQ_ChangeTurn.h"
#include "REQ_UseSkill.h"
#include "Role.h"
#include "SkillButton.h"
#include "SkillEffect.h"
#include "Team.h"
#include "WebCall.h"
#include "skillScene/SkillScene.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpForm.h"
#include "engine/http/HttpResponse.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/SkillDesc.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <cstring>
#include <tinyxml.h>

const char* const BattleScene::LAYOUT = "ccb/Battle.ccbi";

namespace
{
// The sides double as team numbers, and the opposite side is computed as side % 2 + 1: 1 % 2 + 1 =
// 2 and 2 % 2 + 1 = 1. Other numbering would break that formula in the touch, turn and steal code.
const int kLeftSide = 1;
const int kRightSide = 2;
const char* const kBackground = "scene/BJ1.png";
// Above the layout's own nodes.
const int kPanelZ = 1;
// The card popup only shows a card, without its action.
const int kCardInfoShowType = 2;
// The label shows whole seconds, so a step of 0.2 gives about five updates for each number shown.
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
// The end of the battle.
const char* const kWinSound = "soundeff/soundeff_0006.wav";
const char* const kLoseSound = "soundeff/soundeff_0007.wav";
const int kRewardExperience = 1;
const int kRewardGold = 2;
const int kLeaveDone = 0;
// Tutorial steps that go on in the skill screen after the map's last win.
const int kTutorialFirstSkillScreen = 3;
const int kTutorialSecondSkillScreen = 11;
// Up to this tutorial step, level 3 of scene 1 leads to the hub.
const int kTutorialHubUntil = 20;
const int kTutorialHubScene = 1;
const int kTutorialHubLevel = 3;
const int kHubFadeLevel = 10;
const float kHubFadeSeconds = 1.0f;

// Without a hub scene the current scene stays, so the player is not left with nothing on screen.
// The default of 0 seconds switches at once; a positive time cross-fades.
void toHub(float fadeSeconds = 0)
{
    engine::Scene* hub = MainScene::scene();
    if (hub == nullptr)
    {
        return;
    }
    if (fadeSeconds > 0)
    {
        engine::Director::getInstance().replaceScene(hub, engine::TransitionType::CROSS_FADE, fadeSeconds);
    }
    else
    {
        engine::Director::getInstance().replaceScene(hub);
    }
}

// Tutorial steps moved on by the battle's own events.
const int kTutorialAttackEnd = 1;
const int kTutorialCastEnd = 10;
const int kTutorialUseSkill = 18;
const int kTutorialSommon = 19;
// The summon slot of a hero.
const int kHeroSlot = -1;
// The looping light behind the hero whose move it is.
const int kTurnLight = 12021;
const int kBehind = -1;
// Seconds a move is counted down on screen.
const float kTurnSeconds = 30.0f;
const char* const kMyTurnTitle = "n_wofanghuihezi.png";
const char* const kTheirTurnTitle = "n_difanghuihezi.png";
const float kTurnTitleRise = 50;
const float kTitleInTime = 0.2f;
const float kTitleScale = 1.2f;
const float kTitleBackTime = 0.2f;
const float kTitleOutTime = 0.4f;
// The enemy's skill buttons that the steal rule looks at.
const int kStealButtons = 10;
// A property change arrives as a name and a text value, which is why the value for no steal is the
// string "0" and not a number.
const char* const kSkillStealProperty = "m_skillSteal";
const char* const kNoSteal = "0";
const int kStealMarkAnimation = 12057;
const float kStealMarkScale = 0.8f;
const float kStealMarkPause = 2.0f;
// A run of more stones than this gives an extra move.
const int kPlainRun = 3;
const char* const kExtraMovePicture = "n_lianxvxingdongzi.png";
const float kExtraMoveRaise = 50;
const char* const kManaFont = "font/BMfontB.fnt";
const float kManaFlyTime = 0.5f;
const float kRiseTime = 0.5f;
const float kRise = 50;
const float kFadeTime = 0.3f;
const float kFadeRise = 30;
// Where a mana icon is when no side is to move.
const engine::Point kNoIcon(-10000, -10000);
// The test for a missing icon is x below -1000, which kNoIcon at -10000 passes with room to spare.
// A threshold avoids comparing floating-point coordinates for equality.
const float kNoIconX = -1000;
// The heroes' voice lines by class number, and the delay of the second.
const char* const kOpeningLine = "soundeff/roleeff/role%d_kaichang.mp3";
const char* const kWinningLine = "soundeff/roleeff/role%d_shengli.mp3";
const char* const kLosingLine = "soundeff/roleeff/role%d_shibai.mp3";
const float kVoiceDelay = 2.0f;

// What a matched run of a mana colour shows.
struct ManaLook
{
    int colour;
    const char* particles;
    engine::Color3B number;
};

const ManaLook kManaLooks[] = {
    {Role::MANA_RED, "effect/MagicEng/Eng_R.plist", engine::Color3B(255, 69, 0)},
    {Role::MANA_BLUE, "effect/MagicEng/Eng_B.plist", engine::Color3B(30, 144, 255)},
    {Role::MANA_GREEN, "effect/MagicEng/Eng_G.plist", engine::Color3B(124, 252, 0)},
    {Role::MANA_WHITE, "effect/MagicEng/Eng_W.plist", engine::Color3B(255, 215, 0)},
    {Role::MANA_BLACK, "effect/MagicEng/Eng_BK.plist", engine::Color3B(148, 0, 211)},
};

// Returns a pointer into the static table, so the caller must not free it. Grey is not in the
// table and gives null like an unknown colour; runEliminate therefore sorts grey out before it
// asks.
const ManaLook* findManaLook(int colour)
{
    for (const ManaLook& look : kManaLooks)
    {
        if (look.colour == colour)
        {
            return &look;
        }
    }
    return nullptr;
}

std::string fullPath(const std::string& name)
{
    return FileUtils::getInstance().fullPathForFilename(name);
}

// Puts the hero's class number into the file name: class 2 with the winning format gives
// soundeff/roleeff/role2_shengli.mp3. snprintf cuts off at 64 characters, so a longer format needs
// a larger buffer.
std::string voice(const char* format, const RolePtr& hero)
{
    char name[64];
    std::snprintf(name, sizeof name, format, hero->m_party);
    return name;
}

} // namespace

// The widget pointers and both halves of the button and card arrays start as null, since the
// layout binds them later by name. A widget the layout does not have stays null, which is why the
// members below test them before use.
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
    , m_bEndPlayed(false)
    , m_bEndNoticed(false)
{
    m_pBoard = CBejeweledBoardC::node();
    if (m_pBoard != nullptr)
    {
        // The board becomes a child only in onEnter, and onExit removes the children again. This
        // reference keeps it alive before the first and after the second, until the destructor
        // gives it up.
        m_pBoard->retain();
        m_pBoard->init(this);
    }
    // The handlers go in already here and not in onEnter, so that events sent while the screen is
    // still loading reach the queue. The board has to exist first, because the handlers drop what
    // they cannot push to it.
    onInstall();
}

BattleScene::~BattleScene()
{
    // A layer dropped before it entered the stage still had its handlers.
    if (m_bInstalled)
    {
        onUninstall();
    }
    // The control was handed the same cards and buttons by initPanel, so it is emptied before the
    // references to them are dropped.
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
    // The loaders have to be registered before the layout is read, because the layout names its
    // custom classes by these strings. The string need not match the C++ class: "BattleSkill"
    // makes a SkillButton.
    layoutbound::registerLoader("BattleScene", BattleSceneLoader::loader());
    layoutbound::registerLoader("MpBar", MpBarLoader::loader());
    layoutbound::registerLoader("BattleSkill", SkillButtonLoader::loader());
    layoutbound::registerLoader("CardInfo", CardInfoLoader::loader());
    return layoutbound::load<BattleScene>(LAYOUT);
}

// Last step of the effect actions: data is the node that has finished. It is taken from its actual
// parent, so the callback also works for a node that hangs below another one, and the cleanup flag
// stops whatever still runs on it.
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

// The end members report to the queue. The forms with data name the event
// that ended, so that the queue recognises the late end of an entry its
// time-out has ended already; the plain forms end the front entry.
void BattleScene::endCastSpell()
{
    endCastSpell(nullptr, nullptr);
}

// The event pointer is only passed on as an identity and is not read here, so its type does not
// matter. The tutorial moves from step 10 to 11 with the end of a cast, including one that
// runCastSpell ends without an animation.
void BattleScene::endCastSpell(engine::Node*, void* event)
{
    if (m_pBoard != nullptr)
    {
        m_pBoard->popNventCache(NCT_USESKILL, AT_NONE, event);
    }
    if (Tutorial::getTutorialStep() == kTutorialCastEnd)
    {
        Tutorial::onSetTutorial(this, kTutorialCastEnd + 1);
    }
}

void BattleScene::endAttack()
{
    endAttack(nullptr, nullptr);
}

// Works as endCastSpell does, for attacks: runAttack passes the address of its event, and the
// tutorial goes from step 1 to 2 when an attack ends.
void BattleScene::endAttack(engine::Node*, void* event)
{
    if (m_pBoard != nullptr)
    {
        m_pBoard->popNventCache(NCT_ATTACK, AT_NONE, event);
    }
    if (Tutorial::getTutorialStep() == kTutorialAttackEnd)
    {
        Tutorial::onSetTutorial(this, kTutorialAttackEnd + 1);
    }
}

void BattleScene::endAddEffect()
{
    endAddEffect(nullptr, nullptr);
}

void BattleScene::endAddEffect(engine::Node*, void* event)
{
    if (m_pBoard != nullptr)
    {
        m_pBoard->popNventCache(NCT_ADDEFFECT, AT_NONE, event);
    }
}

// Prepares the stage in a fixed order: the board joins the tree, touches are switched on, the hero
// panels are filled, and only then is the queue released. The panels come before the queue because
// the run members find their cards through the select control, which initPanel fills. A return
// after the battle's end leaves before all of this, since onExit has dropped the session's battle
// by then.
void BattleScene::onEnter()
{
    engine::Layer::onEnter();
    // Back from a screen pushed over the ended battle: nothing to show.
    if (m_bEndPlayed)
    {
        toHub();
        return;
    }
    // The board stays a child only while the screen is on stage; the parent test keeps it from
    // being added twice.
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
    // The move from 8 to 9 and from 16 to 17 leads to the two steps tutorialOnMana waits for. The
    // switch reads the step once, so a step just moved on is not moved a second time.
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
        // A battle that is not local gets the special music, and so does level 10 of a local one.
        const bool special = !session->m_localMode || session->m_levelId == kSpecialMusicLevel;
        session->changeBGM(special ? kSpecialMusic : kBattleMusic);
    }
    // The entries that came during the preload play from here on.
    if (m_pBoard != nullptr)
    {
        // Takes the initial hold off the queue. It stands after the panel setup, so an entry
        // released here already finds heroes, buttons and slots registered.
        m_pBoard->popNventCache(NCT_INIT, AT_NONE, nullptr);
    }
    if (left && right)
    {
        roleSound(left, right, kStartSound);
    }
}

// Cuts the ties to the battle in order: the hero's raw link first, then the session's reference,
// then the child nodes and the event handlers. The run members may find no battle afterwards,
// which they check through mirror.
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
    // The board and the widgets bound from the layout have references of their own and outlive
    // this call; they are dropped in the destructor.
    removeAllChildrenWithCleanup(true);
    // Children without a reference of ours went with them.
    m_pCardInfo = nullptr;
    m_pSkillDesc = nullptr;
    m_pTurnTitle = nullptr;
    // Clears m_bInstalled as well, so the destructor does not take the handlers out a second time.
    onUninstall();
    engine::Layer::onExit();
}

engine::SEL_MenuHandler BattleScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

// Only the hosting button has its handler in this class. Both the target and the name must match,
// so a selector meant for another object gets null here.
engine::SEL_ControlHandler BattleScene::onResolveControlSelector(engine::Object* target, const char* name)
{
    if (target == this && std::strcmp(name, "onHosting") == 0)
    {
        return CONTROL_SEL(BattleScene::onHosting);
    }
    return nullptr;
}

// Layout names count from 1 while the arrays count from 0, so l_creature1 goes to m_lCreature[0]
// and r_skill6 to m_rSkill[5]. The one name buffer is overwritten by each snprintf, so every
// binding has to follow directly on the line that builds its name. The end returns false for a
// name that no binding has taken.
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

// Finishes what the layout cannot describe: the background, the back key, the card popup and the
// countdown timer. The popup is loaded once and kept hidden, with its OK button off because it is
// only for looking at a card.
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
            // Centres a node that is placed by its corner: on a layer 960 wide, a popup 400 wide
            // lands at 480 - 200 = 280.
            m_pCardInfo->setPosition(own.width / 2 - popup.width / 2, own.height / 2 - popup.height / 2);
            m_pCardInfo->setVisible(false);
            m_pCardInfo->SetShowType(kCardInfoShowType);
            if (m_pCardInfo->getBtnOk() != nullptr)
            {
                m_pCardInfo->getBtnOk()->setEnabled(false);
            }
        }
    }
    // The timer runs from loading on, but TimeUpdate does nothing until runChangeTurn has set a
    // countdown.
    schedule(SCHEDULE_SEL(BattleScene::TimeUpdate), kCountdownInterval);
}

// Registers one handler for each event type the screen takes. The list must stay the same as the
// one in onUninstall, since a handler left behind there would be called on a deleted screen.
// Without the app or the session nothing is installed and m_bInstalled stays false, so the
// destructor has nothing to undo.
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
    // The reset of the select control comes from this phone's own session and not through the
    // app's remote events, so it has a separate list.
    session->m_localOperator.install(EventCallback(this, &BattleScene::onEventResetSelectControl));
    m_bInstalled = true;
}

// Each callback is built anew from this object and the same member, which is what identifies the
// entry to remove. The app and the session are tested separately, so the loss of one does not keep
// the handlers in the other.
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

// Queues the starting board as an entry like the later events, so it plays in its place before
// them. This handler is not in onInstall's list. It passes on the event's board itself, where the
// other handlers copy their event.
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

// Fills one half of the screen from its hero and registers every widget it fills with the select
// control. The side decides which set of members is used, so both halves share the code. Without a
// hero the panel is left as the layout made it, and nothing on that side can be found or picked.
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
        // The portrait gets its hero before it is registered, so that the select control takes it
        // in with its side and id set.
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
    // j is both the position of the skill in the hero's container and the index under which the
    // button is found later.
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
            // The side and j given here are what onEventS2CManachange and onTouchBegan search for
            // again with SELECTION_SKILL.
            button->initSkill(entry.second, side, j, this);
            m_selectControl.addSelection(button);
        }
        // Counts an empty entry too, so the later skills keep their places: for skill, empty,
        // skill the buttons used are 0 and 2.
        ++j;
    }
    if (right)
    {
        // With four entries j is 4 and buttons 4 and 5 are hidden. After a break on a seventh
        // entry j is 6 and the loop does not run.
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
        // An empty card is registered under its side and slot number k, so that a summon can pick
        // the slot before any creature stands there.
        card->bindSelection(side, k);
        if (card->getParent() != nullptr)
        {
            // Drawing order counts only among the children of one parent. The card sits inside a
            // node of the layout, so that node is raised and not the card.
            card->getParent()->setZOrder(kPanelZ);
        }
        m_selectControl.addSelection(card);
    }
}

// Copies the analysis into a queue entry, because the board plays it later and the event is not
// kept. The handlers below for attack, death, summon, skill, effects and properties follow the
// same pattern: drop the event without a board, copy it, set the entry type and push.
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

// Acts on arrival instead of going through the queue, so the numbers may change before the
// matching stone effect has played. The hero is updated first, then the bar and the buttons, which
// both read their state from the hero.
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
        // Overwrites just the colours the event lists and sets the new total, not a difference: an
        // event with red 5 makes red 5 and leaves the others as they were.
        hero->m_mana[colour.first] = colour.second;
    }
    MpBar* bar = hero->m_side == kLeftSide ? m_mpLeft : hero->m_side == kRightSide ? m_mpRight : nullptr;
    if (bar != nullptr)
    {
        bar->updateMana(hero);
    }
    for (int i = 0; i < SKILL_BUTTONS; ++i)
    {
        // Searches by the hero's side and the index from initPanel. An index without a button, or
        // a button without a skill, is passed over.
        SkillButton* button = dynamic_cast<SkillButton*>(m_selectControl.findSelection(SELECTION_SKILL, hero->m_side, i));
        if (button != nullptr && button->getSkill())
        {
            button->updateMana(hero);
        }
    }
    // Comes last, since it tests the mana that was written to the hero above.
    tutorialOnMana(hero);
}

// Moves the tutorial on when a player's hero, one with m_power 0, can pay for its class's skill.
// It does nothing outside steps 9 and 17 or for a class outside 1 to 5, whose skill number would
// name nothing in this scheme.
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
    // For class 3 this gives 301 in step 9 and 302 in step 17.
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
        // The skill was found but no cost of it is covered yet. The step stays, and the next mana
        // change of the hero tests it again.
        return;
    }
}

// Dropped once a hero has died, so no new move starts on a finished battle. Changes queued before
// the death still play.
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
    // The entry needs its own copy, and not only because it plays later: runAttack names the
    // attack to the queue by the address of its event, which has to stay valid until the end is
    // reported.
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

// Sets the flag at once, ahead of the queue. From here on onTouchBegan swallows touches without
// acting on them, moves and releases no longer reach the board, and further changes of turn are
// dropped, while the entries already queued go on playing.
void BattleScene::onEventRoleDie(EV_RoleDie*)
{
    m_bBattleEnd = true;
}

// Acts on arrival and starts the picking of a target in the select control. While the player's
// hero is hosted the request is ignored, so no pick waits for a player who has handed the moves
// over.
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

// Splits the end in two: the heroes speak and the touches stop on arrival, while the result waits
// in the queue until the earlier attacks and effects have played. Only the winner's id is stored;
// runBattleEnd works out from it whether this player has won.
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
            // With left hero 1 and right hero 2, winner 2 gives the right side's victory and an id
            // of neither, such as 0, gives the case without a winner.
            const int kind = event->winnerOid == left->m_oid    ? kLeftWonSound
                             : event->winnerOid == right->m_oid ? kRightWonSound
                                                                : kNoWinnerSound;
            roleSound(left, right, kind);
        }
    }
    setTouchEnabled(false);
    m_bEndNoticed = true;
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_BATTLEEND;
    entry->m_nWinner = event->winnerOid;
    m_pBoard->pushNventCache(entry);
}

// Matches wait in a list of their own and not in the board's queue. runEliminate takes them from
// the front, one for each place the board reports, so they must be added in the order in which the
// stones vanish.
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

// Gives the hero this player owns. battleHero instead asks the session for the player's hero in
// the current battle; the touch code compares the two by id.
RolePtr BattleScene::ownHero() const
{
    const ClientLogicPtr session = DC();
    if (!session)
    {
        return RolePtr();
    }
    // A game of the debug menu has no own hero: the player's hero in the
    // battle stands in.
    const RolePtr own = session->getLocalRole();
    return own ? own : session->getCurrentRole();
}

RolePtr BattleScene::battleHero() const
{
    const ClientLogicPtr session = DC();
    return session ? session->getCurrentRole() : RolePtr();
}

// The session owns the battle, and onExit drops it. The raw pointer is meant for the running call
// and must not be stored; it is null before and after a battle.
Battle* BattleScene::mirror() const
{
    const ClientLogicPtr session = DC();
    return session ? session->m_battle.get() : nullptr;
}

CreatureCard* BattleScene::heroCard(int side) const
{
    return side == kLeftSide ? m_roleLeft : side == kRightSide ? m_roleRight : nullptr;
}

// A hero is recognised by slot -1 and is shown by the portrait, not by one of the summon cards.
// Other creatures are found by side and object id. The result is null for no creature, for an
// unknown side of a hero and when no card shows the creature, so callers have to test it.
CreatureCard* BattleScene::cardOf(const CreaturePtr& creature) const
{
    if (!creature)
    {
        return nullptr;
    }
    if (creature->m_slot == kHeroSlot)
    {
        return heroCard(creature->m_side);
    }
    return dynamic_cast<CreatureCard*>(
        m_selectControl.findSelection(SELECTION_CREATURE, creature->m_side, creature->m_oid));
}

// m_nTurnRoleId changes in runChangeTurn, when the change is played, and not when it arrives.
// Moves on the board therefore wait until the player has seen the turn come. It starts as 0,
// before the first change has played.
bool BattleScene::isPlayersMoveShown() const
{
    const RolePtr hero = battleHero();
    return !m_bBattleEnd && hero && m_nTurnRoleId == hero->m_oid;
}

// Passes a touch through in stages: a finished battle swallows it, a stolen skill takes it, then
// the select control, then the board. True claims the touch for this layer, so the moved and ended
// calls follow; false leaves it to others.
bool BattleScene::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event)
{
    if (m_bBattleEnd)
    {
        return true;
    }
    const RolePtr hero = battleHero();
    const RolePtr own = ownHero();
    Battle* battle = mirror();
    // The player casts the enemy hero's skills from the enemy's buttons.
    if (hero && own && hero->m_skillSteal > 0 && own->m_oid == hero->m_oid && battle != nullptr &&
        battle->getEnemyRole(hero->m_oid, 0))
    {
        const int enemySide = hero->m_side % 2 + 1;
        // The loop may ask for more indexes than there are buttons; the lookup then yields no
        // usable button and goes on.
        for (int i = 0; i < kStealButtons; ++i)
        {
            SkillButton* button = dynamic_cast<SkillButton*>(
                m_selectControl.findSelection(SELECTION_SKILL, enemySide, i));
            if (button != nullptr && button->getSkill() && isTouchOn(button, touch))
            {
                SkillPtr skill = button->getSkill();
                preUseSkill(skill);
                return true;
            }
        }
    }
    BSelected stone;
    // While a stone is awaited as target, the event is replaced by the stack object. The board can
    // tell from its type that the touch picks a stone and does not start a swap. The object ends
    // with this call, so nobody may keep the pointer.
    engine::TouchEvent* passed =
        m_selectControl.getCurrentSelectType() == SELECTION_STONE ? &stone : event;
    // A refusal by the select control ends the handling here, so the board does not see that
    // touch.
    if (!m_selectControl.onTouchBegan(touch, passed))
    {
        return false;
    }
    if (!hero)
    {
        return false;
    }
    // Not the player's move as the screen last showed it.
    if (m_nTurnRoleId != hero->m_oid)
    {
        return true;
    }
    if (m_pBoard != nullptr)
    {
        m_pBoard->onTouchBegan(touch, passed);
    }
    return true;
}

void BattleScene::onTouchMoved(engine::Touch* touch, engine::TouchEvent* event)
{
    // Tested again for each movement, so a drag that is still going on when the turn passes or a
    // hero dies no longer reaches the board.
    if (isPlayersMoveShown() && m_pBoard != nullptr)
    {
        m_pBoard->onTouchMoved(touch, event);
    }
}

void BattleScene::onTouchEnded(engine::Touch* touch, engine::TouchEvent* event)
{
    if (isPlayersMoveShown() && m_pBoard != nullptr)
    {
        m_pBoard->onTouchEnded(touch, event);
    }
}

// The touch is converted relative to the node's anchor, so the rectangle has to be shifted by the
// anchor as well. For a button of 80 by 80 with its anchor in the middle it runs from -40 to 40,
// and a touch at (30, -10) lies inside.
bool BattleScene::isTouchOn(const engine::Node* node, const engine::Touch* touch)
{
    const engine::Point at = node->convertTouchToNodeSpaceAR(touch);
    const engine::Size& size = node->getContentSize();
    const engine::Point& anchor = node->getAnchorPoint();
    return engine::Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height)
        .containsPoint(at);
}

void BattleScene::registerWithTouchDispatcher()
{
    engine::Layer::registerWithTouchDispatcher();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void BattleScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

// Shows one popup for both looking and casting. It is loaded on first use and filled again while
// it is open, so there is never a second one. The operation goes along and comes back in onDescOk,
// which decides by it what the OK button does.
void BattleScene::showSkillDesc(const SkillPtr& skill, int operation, bool okEnabled)
{
    if (!skill)
    {
        return;
    }
    if (m_pSkillDesc == nullptr)
    {
        m_pSkillDesc = SkillDesc::Load();
        if (m_pSkillDesc == nullptr)
        {
            engine::logError("battle screen: the skill popup does not load");
            return;
        }
        addChild(m_pSkillDesc);
        popupplacement::centre(m_pSkillDesc);
    }
    m_pSkillDesc->setSkill(skill->id, ownHero(), this, static_cast<SkillDescOp>(operation));
    if (m_pSkillDesc->getBtnOk() != nullptr)
    {
        m_pSkillDesc->getBtnOk()->setEnabled(okEnabled);
    }
}

// The screen holds no reference to the popup, so the pointer is cleared together with the removal.
// The next showSkillDesc loads a new one.
void BattleScene::closeSkillDesc()
{
    if (m_pSkillDesc != nullptr)
    {
        removeChild(m_pSkillDesc, true);
        m_pSkillDesc = nullptr;
    }
}

// Opens the popup without casting; the request goes out only after OK. A skill the hero cannot
// cast is still shown, with OK disabled. The && order keeps a missing skill or hero from being
// used, and a missing skill opens nothing.
void BattleScene::preUseSkill(SkillPtr& skill)
{
    const RolePtr own = ownHero();
    showSkillDesc(skill, SKILL_DESC_USE, skill && own && skill->canCast(own));
}

void BattleScene::viewSkill(SkillPtr& skill)
{
    showSkillDesc(skill, SKILL_DESC_VIEW, true);
}

// In the casting case the request is filled from the open popup, and the visibility test stops a
// second OK from sending it again. Nothing of the cast is played here; that happens when a
// NTF_UseSkill comes in and passes through the queue. The select control is not reset either,
// because runCastSpell releases the locked button when that cast plays.
void BattleScene::onDescOk(int, int operation)
{
    switch (operation)
    {
    case SKILL_DESC_VIEW:
        onDescClosed();
        break;
    case SKILL_DESC_USE:
        if (m_pSkillDesc != nullptr && m_pSkillDesc->isVisible())
        {
            const RolePtr hero = battleHero() ? battleHero() : ownHero();
            GameApp* app = GameApp::App();
            if (hero && app != nullptr)
            {
                boost::shared_ptr<REQ_UseSkill> request = boost::make_shared<REQ_UseSkill>();
                request->roleOid = hero->m_oid;
                // The popup is the source of the skill's number, so it has to be read before
                // closeSkillDesc removes it.
                request->skillId = m_pSkillDesc->getSkillId();
                app->sentToServer(request);
            }
            closeSkillDesc();
        }
        if (Tutorial::getTutorialStep() == kTutorialUseSkill)
        {
            Tutorial::onSetTutorial(this, kTutorialUseSkill + 1);
        }
        break;
    default:
        break;
    }
}

// Closing without a cast also drops the pick in the select control, so that no skill button stays
// locked. With no popup open a running pick is left alone.
void BattleScene::onDescClosed()
{
    if (m_pSkillDesc != nullptr && m_pSkillDesc->isVisible())
    {
        m_selectControl.reset();
        closeSkillDesc();
    }
}

void BattleScene::onHosting(engine::Object*, unsigned int)
{
    const RolePtr own = ownHero();
    GameApp* app = GameApp::App();
    if (!own || app == nullptr)
    {
        engine::logWarning("hosting without a hero of the player");
        return;
    }
    boost::shared_ptr<REQ_BackControl> request = boost::make_shared<REQ_BackControl>();
    request->roleOid = own->m_oid;
    // The flag flips at once and does not wait for an answer; onEventSelectTarget reads it for the
    // next target request.
    own->m_hosting = !own->m_hosting;
    app->sentToServer(request);
}

// Counts the move down and asks for a change of turn when the time is up. Once the countdown is 0
// or less the first test stops it, so a move that runs out sends at most one request;
// runChangeTurn starts the next count.
void BattleScene::TimeUpdate(float elapsed)
{
    if (m_fCountdown <= 0)
    {
        return;
    }
    m_fCountdown -= elapsed;
    // The cast cuts off the fraction, so 29.8 shows 29. The last step may go below zero, from 0.1
    // to -0.1 for example, and is shown as 0.
    int shown = static_cast<int>(m_fCountdown);
    if (m_fCountdown <= 0)
    {
        shown = 0;
        Battle* battle = mirror();
        const RolePtr turn = battle != nullptr ? battle->getCurrentRole() : RolePtr();
        const RolePtr own = ownHero();
        GameApp* app = GameApp::App();
        // The request goes out only when the hero on move is a player's and stands on this
        // player's side. In a battle between two phones both count down, but just the one whose
        // move it is asks.
        if (turn && own && turn->m_power == 0 && turn->m_side == own->m_side && app != nullptr)
        {
            boost::shared_ptr<REQ_ChangeTurn> request = boost::make_shared<REQ_ChangeTurn>();
            request->side = own->m_side;
            app->sentToServer(request);
        }
    }
    if (m_roundTimeLB != nullptr)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%d", shown);
        m_roundTimeLB->setString(text);
    }
}

// Makes the turn visible and opens the board to its player. An unknown hero is refused before
// anything is changed. The battle's side is set first, as getManaIconPosition reads it to choose
// the mana bar for later matches.
void BattleScene::runChangeTurn(int roleId)
{
    Battle* battle = mirror();
    const RolePtr hero = battle != nullptr ? battle->findRole(roleId) : RolePtr();
    // In a battle between players the change comes from the other phone.
    if (!hero)
    {
        engine::logWarning("change of turn to hero %d not in the battle dropped", roleId);
        return;
    }
    battle->m_curSide = hero->m_side;
    GameAnimationManager& animations = GameAnimationManager::getInstance();
    CreatureCard* lit = heroCard(hero->m_side);
    // The opposite hero loses the light: for side 1 it is 1 % 2 + 1 = 2, for side 2 it is 1.
    CreatureCard* dark = heroCard(hero->m_side % 2 + 1);
    if (lit != nullptr)
    {
        animations.LightEffectOnBack(kTurnLight, lit, 1, kBehind);
    }
    if (dark != nullptr && dark != lit)
    {
        animations.HideLightEffect(dark);
    }
    // Setting this id is what lets isPlayersMoveShown and onTouchBegan pass touches to the board.
    m_nTurnRoleId = roleId;
    const ClientLogicPtr session = DC();
    // Hot-seat play: each request goes out as the player of the hero whose
    // move it is, by the id the server handed out.
    if (session && session->m_playerIdFilter)
    {
        session->m_playerId = hero->m_playerId;
    }
    // The lock is cancelled on the widget while the control still reports which one is locked;
    // after the reset it could no longer be found here.
    if (ActiveSelection* locked = m_selectControl.getLockedSelection())
    {
        locked->cancleLock();
    }
    m_selectControl.reset();
    // Restarts the count for both sides, also when the last move ended before its time ran out.
    m_fCountdown = kTurnSeconds;
    // The side number is compared with the hero id: the object ids of each
    // mode make this right.
    const RolePtr own = ownHero();
    // With the own hero on side 1, a change to hero id 1 counts as mine in a battle between
    // players and, through the negation below, as the opponent's in a local one.
    bool mine = own && own->m_side == roleId;
    if (session && session->m_localMode)
    {
        mine = !mine;
    }
    showChangeTurnTitle(mine);
}

// Uses one sprite for all the titles of the battle. It is made on the first change of turn,
// invisible at first, and afterwards only changes its picture. onExit clears the pointer when the
// sprite goes with the other children.
void BattleScene::showChangeTurnTitle(bool mine)
{
    if (m_pTurnTitle == nullptr)
    {
        m_pTurnTitle = engine::Sprite::createWithSpriteFrame(findFrame(fullPath(kMyTurnTitle)));
        addChild(m_pTurnTitle);
        m_pTurnTitle->setOpacity(0);
        const engine::Size& own = getContentSize();
        m_pTurnTitle->setPosition(own.width / 2, own.height / 2 + kTurnTitleRise);
    }
    m_pTurnTitle->setDisplayFrame(findFrame(fullPath(mine ? kMyTurnTitle : kTheirTurnTitle)));
    if (mine && m_pSkillDesc != nullptr && m_pSkillDesc->isVisible())
    {
        // The open popup offers the skill again for the new move.
        const RolePtr own = ownHero();
        // The popup keeps only the skill's number, so the skill is looked up again on the hero.
        // Going through preUseSkill computes anew whether OK is enabled, which may have changed
        // with the mana since the popup opened. If the hero no longer has the skill, the popup
        // stays as it is.
        SkillPtr skill = own ? own->findSkill(m_pSkillDesc->getSkillId(), false) : SkillPtr();
        if (skill)
        {
            preUseSkill(skill);
        }
    }
    // A title from the previous turn may still be running. Without the stop, both sequences would
    // change opacity and scale at the same time. The whole run takes 0.2 + 0.2 + 0.4 = 0.8
    // seconds.
    m_pTurnTitle->stopAllActions();
    m_pTurnTitle->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(kTitleInTime),
                              engine::ScaleTo::create(kTitleInTime, kTitleScale)),
        engine::ScaleTo::create(kTitleBackTime, 1.0f), engine::FadeOut::create(kTitleOutTime)));
}

// Puts the creature into the session's battle first and shows it on a card second. A summon that
// the battle refuses thus never reaches the screen.
void BattleScene::runSommon(const NTF_SommonPtr& event)
{
    Battle* battle = mirror();
    const RolePtr owner = battle != nullptr ? battle->findRole(event->ownerOid) : RolePtr();
    // Summons come from the other phone in a battle between players.
    if (!owner || !event->creature || event->slot < 0 || event->slot >= CREATURE_CARDS ||
        (owner->m_side != kLeftSide && owner->m_side != kRightSide))
    {
        engine::logWarning("summon of hero %d into slot %d dropped", event->ownerOid, event->slot);
        return;
    }
    // The battle refuses a taken slot: its card keeps the creature there.
    if (!battle->sommon(event->creature, owner.get(), event->slot))
    {
        engine::logWarning("summon of hero %d into taken slot %d dropped", event->ownerOid,
                           event->slot);
        return;
    }
    if (Tutorial::getTutorialStep() == kTutorialSommon)
    {
        Tutorial::onSetTutorial(this, kTutorialSommon + 1);
    }
    CreatureCard* card =
        owner->m_side == kLeftSide ? m_lCreature[event->slot] : m_rCreature[event->slot];
    if (card == nullptr)
    {
        engine::logError("battle screen: no card for slot %d of side %d", event->slot,
                         owner->m_side);
        return;
    }
    // The card is given the creature before onSommon plays, since until then it still stands for
    // an empty slot.
    card->initCreature(event->creature, this, event->creature->m_side == kRightSide);
    card->onSommon();
}

// Hands the cast to the caster's card, which gets the event along with it. Without a card there is
// no animation to report an end, so the entry is ended here; otherwise the queue would have to
// wait for its time-out.
void BattleScene::runCastSpell(const NTF_UseSkillPtr& event)
{
    SkillButton* locked = dynamic_cast<SkillButton*>(m_selectControl.getLockedSelection());
    // Releases the pick only when the locked button belongs to the skill being cast. A cast by the
    // other side leaves the player's running choice alone.
    if (locked != nullptr && locked->getSkill() && locked->getSkill()->id == event->skillId)
    {
        m_selectControl.reset();
    }
    const RolePtr own = ownHero();
    Battle* battle = own && own->m_battle != nullptr ? own->m_battle : mirror();
    const CreaturePtr caster =
        battle != nullptr ? battle->findCreature(event->casterOid, false) : CreaturePtr();
    CreatureCard* card =
        caster ? dynamic_cast<CreatureCard*>(m_selectControl.findSelection(
                     SELECTION_CREATURE | SELECTION_ROLE, caster->m_side, caster->m_oid))
               : nullptr;
    if (card == nullptr)
    {
        endCastSpell(nullptr, event.get());
        return;
    }
    card->spellBeforeAttack(event);
}

// Returns true when the effect was shown and its end reported. On false no end has been reported,
// so the caller has to finish the entry itself.
bool BattleScene::runAddEffect(const NTF_AddEffectPtr& event)
{
    Battle* battle = mirror();
    if (battle == nullptr)
    {
        engine::logWarning("added effect without a battle dropped");
        return false;
    }
    const CreaturePtr target = battle->findCreature(event->targetOid, false);
    if (!target)
    {
        return false;
    }
    SkillEffectPtr effect = target->findEffect(event->effectId);
    // An effect the target already has is used as it is. Otherwise it is built from the data row
    // and stored with the target before the card is refreshed, so that the card finds it there.
    if (!effect)
    {
        // Effects come from the other phone in a battle between players.
        TiXmlElement* row = GameRes::resFindEffectData(event->effectId);
        if (row == nullptr)
        {
            engine::logWarning("effect %d without data dropped", event->effectId);
            return false;
        }
        effect = boost::make_shared<SkillEffect>();
        effect->import(row);
        target->m_effects[event->effectId] = effect;
    }
    CreatureCard* card = cardOf(target);
    if (card != nullptr)
    {
        card->refreshBuff();
        // The card must still show a creature that has this effect before the animation starts on
        // it.
        if (card->getCreature() && card->getCreature()->findEffect(event->effectId))
        {
            card->effAction(effect->m_addAnimation);
        }
    }
    if (!effect->addsoundeff.empty())
    {
        engine::AudioEngine::getInstance().playEffect(fullPath(effect->addsoundeff));
    }
    endAddEffect(nullptr, event.get());
    return true;
}

// Removes the effect from the creature first and from its card second. No end is reported from
// here.
void BattleScene::runRemoveEffect(const NTF_RemoveEffectPtr& event)
{
    Battle* battle = mirror();
    const CreaturePtr creature =
        battle != nullptr ? battle->findCreature(event->oid, true) : CreaturePtr();
    if (!creature)
    {
        engine::logWarning("effect removal of %d not in the battle dropped", event->oid);
        return;
    }
    creature->setEffectMutiple(event->effectId, event->count);
    const SkillEffectPtr effect = creature->findEffect(event->effectId);
    // The animation number is read before removeEffect, because the effect can no longer be looked
    // up on the creature afterwards. 0 stands for no animation to take away.
    const int animation = effect ? effect->m_addAnimation : 0;
    creature->removeEffect(event->effectId, false);
    CreatureCard* card = cardOf(creature);
    if (card == nullptr)
    {
        return;
    }
    if (animation > 0)
    {
        // A looping animation does not end by itself, so it is searched on the card with its
        // number as the tag and taken off by hand.
        if (engine::Node* looping = card->getChildByTag(animation))
        {
            looping->stopAllActions();
            card->removeChild(looping, true);
        }
    }
    // Comes after the removal, so the card draws the effects that are left.
    card->refreshBuff();
}

void BattleScene::runTrigerEffect(const NTF_TrigerEffectPtr& event)
{
    Battle* battle = mirror();
    const CreaturePtr creature =
        battle != nullptr ? battle->findCreature(event->oid, false) : CreaturePtr();
    // cardOf accepts a null creature, so an unknown object id needs no check of its own and simply
    // plays nothing.
    CreatureCard* card = cardOf(creature);
    if (card != nullptr && card->getCreature())
    {
        card->effTriger(event->effectId);
    }
}

// Finds both cards, stores the target's new life and starts the attack on the attacker's card.
// Each path that starts no animation calls endAttack itself, since the queue waits for the end.
// Where attack is called, the event goes with it and this member reports nothing.
void BattleScene::runAttack(const EV_AttackPtr& event)
{
    void* const id = event.get();
    Battle* battle = mirror();
    if (battle == nullptr)
    {
        engine::logWarning("attack without a battle dropped");
        endAttack(nullptr, id);
        return;
    }
    CreatureCard* attackerCard = nullptr;
    // The id is tried as a hero's first, because heroes are shown by the portraits and other
    // creatures by cards of the select control.
    if (const RolePtr hero = battle->findRole(event->attackerOid))
    {
        attackerCard = heroCard(hero->m_side);
    }
    else
    {
        const CreaturePtr attacker = battle->findCreature(event->attackerOid, true);
        if (!attacker)
        {
            engine::logInfo("runAttack creatureDie");
            endAttack(nullptr, id);
            return;
        }
        attackerCard = dynamic_cast<CreatureCard*>(
            m_selectControl.findSelection(SELECTION_CREATURE, attacker->m_side, attacker->m_oid));
    }
    CreatureCard* targetCard = nullptr;
    if (const RolePtr hero = battle->findRole(event->targetOid))
    {
        // Life and shield are taken over from the event as the state after the hit and are not
        // computed from the amount. They are stored before the animation starts, so whatever reads
        // the battle meanwhile already sees the new values.
        hero->m_hp = event->targetHp;
        hero->m_addHp = event->targetShield;
        targetCard = heroCard(hero->m_side);
        if (attackerCard != nullptr)
        {
            attackerCard->attack(targetCard, event);
            return;
        }
    }
    else
    {
        const CreaturePtr target = battle->findCreature(event->targetOid, false);
        if (!target)
        {
            engine::logWarning("attack on %d not in the battle ended", event->targetOid);
            endAttack(nullptr, id);
            return;
        }
        target->m_hp = event->targetHp;
        target->m_addHp = event->targetShield;
        targetCard = dynamic_cast<CreatureCard*>(
            m_selectControl.findSelection(SELECTION_CREATURE, target->m_side, target->m_oid));
        if (attackerCard != nullptr && targetCard != nullptr)
        {
            attackerCard->attack(targetCard, event);
            return;
        }
    }
    // No attack to play: the hit shows at once.
    if (targetCard != nullptr)
    {
        // Reached when the attacker has no card, so the target shows the amount without a flying
        // attack.
        targetCard->beAttack(event->amount, 0, "");
    }
    endAttack(nullptr, id);
}

void BattleScene::runCreatureDie(const EV_CreatureDiePtr& event)
{
    Battle* battle = mirror();
    const CreaturePtr creature =
        battle != nullptr ? battle->findCreature(event->oid, true) : CreaturePtr();
    if (!creature)
    {
        engine::logWarning("death of %d not in the battle dropped", event->oid);
        return;
    }
    // Both types are searched, so the portrait of a hero can play its death here as well as the
    // card of a creature.
    CreatureCard* card = dynamic_cast<CreatureCard*>(m_selectControl.findSelection(
        SELECTION_CREATURE | SELECTION_ROLE, creature->m_side, creature->m_oid));
    if (card != nullptr)
    {
        card->die();
    }
}

// Writes the property to the hero or creature and refreshes the widget that shows it. For a hero's
// steal property it also keeps the mark on the enemy's first skill button in step with the value.
// Creatures return early, as the mark belongs to heroes alone.
void BattleScene::runPropertyChange(const EV_PropertyChangePtr& event)
{
    Battle* battle = mirror();
    if (battle == nullptr)
    {
        engine::logWarning("property change without a battle dropped");
        return;
    }
    const RolePtr hero = battle->findRole(event->oid);
    if (!hero)
    {
        const CreaturePtr creature = battle->findCreature(event->oid, false);
        if (!creature)
        {
            engine::logWarning("property change of %d not in the battle dropped", event->oid);
            return;
        }
        creature->setProperty(event->name, event->value);
        if (CreatureCard* card = cardOf(creature))
        {
            card->updateCreatureInfo();
        }
        return;
    }
    hero->setProperty(event->name, event->value);
    if (CreatureCard* card = heroCard(hero->m_side))
    {
        card->updateCreatureInfo();
    }
    if (event->name != kSkillStealProperty)
    {
        return;
    }
    // A reference to the member pointer, so that releasing and setting mark below changes the
    // member of the right side.
    engine::Sprite*& mark = hero->m_side == kLeftSide ? m_pStealMarkLeft : m_pStealMarkRight;
    // A mark shown already goes first, so that one mark a side stays.
    if (mark != nullptr)
    {
        removeChild(mark, true);
        // Gives back the reference taken by the retain below, after the removal has dropped the
        // parent's. Clearing the pointer keeps the destructor from releasing it again.
        mark->release();
        mark = nullptr;
    }
    if (event->value == kNoSteal)
    {
        return;
    }
    const RolePtr enemy = battle->getEnemyRole(hero->m_oid, 0);
    // The mark goes on the enemy's first button, as those are the skills onTouchBegan then lets
    // the player cast.
    ActiveSelection* button =
        m_selectControl.findSelection(SELECTION_SKILL, hero->m_side % 2 + 1, 0);
    if (!enemy || enemy->m_skills.empty() || button == nullptr)
    {
        return;
    }
    mark = engine::Sprite::create();
    // The mark stays in a member and may outlive the removal of the children in onExit, so it
    // needs a reference besides the parent's.
    mark->retain();
    engine::IntervalAction* animation = GameAnimationManager::getInstance().getAnimation(
        kStealMarkAnimation, nullptr, mark, nullptr);
    // The button sits in a nested node while the mark becomes a child of this layer. Its position
    // therefore has to be converted; the raw coordinates would place the mark relative to the
    // wrong parent.
    const engine::Point at = button->getParent() != nullptr
                                 ? button->getParent()->convertToWorldSpace(button->getPosition())
                                 : button->getPosition();
    addChild(mark);
    mark->setPosition(at);
    mark->setScale(kStealMarkScale);
    mark->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(kStealMarkPause), animation)));
}

// Plays the front match of m_lsEliminate at the place of the vanished stones, which is given in
// the board's coordinates. A coloured match sends particles to the mana icon of the side on move
// and lets the number gained rise from the spot.
void BattleScene::runEliminate(const engine::Point& point)
{
    const engine::Point world = m_pBoard != nullptr ? m_pBoard->convertToWorldSpace(point) : point;
    if (m_lsEliminate.empty())
    {
        return;
    }
    // A shared copy of the entry, so the match stays valid after the list has dropped it.
    const EV_EliminatePtr match = m_lsEliminate.front();
    // A run of four or more shows the extra move, whatever its colour; this therefore comes before
    // grey is sorted out.
    if (match->count > kPlainRun)
    {
        showContinuousAction(world, true);
    }
    // Grey stones give no coloured mana, so there is no icon to fly to and the match is finished.
    if (match->colour == Role::MANA_GREY)
    {
        m_lsEliminate.pop_front();
        return;
    }
    const ManaLook* look = findManaLook(match->colour);
    // A key that is no mana colour would stay at the front for ever.
    if (look == nullptr)
    {
        engine::logWarning("stone match of colour %#x dropped", match->colour);
        m_lsEliminate.pop_front();
        return;
    }
    const engine::Point icon = getManaIconPosition(match->colour);
    if (icon.x < kNoIconX)
    {
        return;
    }
    engine::ParticleSystem* particles = engine::ParticleSystem::create(look->particles);
    addChild(particles);
    particles->setPosition(world);
    // The particles fly for 0.5 seconds, fade for 0.3 and are then removed by the callback.
    // Without that last step every match would leave a node behind on the layer.
    particles->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::MoveTo::create(kManaFlyTime, icon)),
        engine::FadeOut::create(kFadeTime),
        engine::CallFunc::create(this, CALLFUNCND_SEL(BattleScene::removeChildCallBack),
                                 particles)));
    char text[16];
    std::snprintf(text, sizeof text, "%d", match->mana);
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, kManaFont);
    label->setColor(look->number);
    addChild(label);
    label->setPosition(world);
    label->runAction(risingAway(label));
    m_lsEliminate.pop_front();
}

// Shared by the mana number and the extra move picture. The node rises 50 in 0.5 seconds, then
// another 30 in 0.3 seconds while it fades, 80 in all, and is removed at the end. It should be a
// child of a node already, because the callback takes it from its parent.
engine::FiniteTimeAction* BattleScene::risingAway(engine::Node* node)
{
    return engine::Sequence::create(
        engine::MoveBy::create(kRiseTime, engine::Point(0, kRise)),
        engine::Spawn::create(engine::MoveBy::create(kFadeTime, engine::Point(0, kFadeRise)),
                              engine::FadeOut::create(kFadeTime)),
        engine::CallFunc::create(this, CALLFUNCND_SEL(BattleScene::removeChildCallBack), node));
}

// Follows the battle's current side, which runChangeTurn sets, and not the side that made the
// match. Without a battle, or with a side other than 1 and 2, the answer is the far-off kNoIcon.
engine::Point BattleScene::getManaIconPosition(int colour)
{
    Battle* battle = mirror();
    const int side = battle != nullptr ? battle->m_curSide : 0;
    MpBar* bar = side == kLeftSide ? m_mpLeft : side == kRightSide ? m_mpRight : nullptr;
    return bar != nullptr ? bar->getManaIconPosition(colour) : kNoIcon;
}

// The flag tells whether the point is already in world coordinates; otherwise it is taken as the
// board's and converted. Without a board the point is used as given.
void BattleScene::showContinuousAction(const engine::Point& point, bool world)
{
    const engine::Point at =
        world || m_pBoard == nullptr ? point : m_pBoard->convertToWorldSpace(point);
    engine::Sprite* picture =
        engine::Sprite::createWithSpriteFrame(findFrame(fullPath(kExtraMovePicture)));
    addChild(picture);
    picture->setPosition(at.x, at.y + kExtraMoveRaise);
    picture->runAction(risingAway(picture));
}

// Plays one line at once and keeps a second for two seconds later, so the heroes do not talk over
// each other. When the right hero is no player's, only the left one speaks: if the right side
// wins, that is the left hero's losing line with nothing after it. If both are players' heroes,
// the winner speaks first.
void BattleScene::roleSound(const RolePtr& left, const RolePtr& right, int kind)
{
    // Emptied first, so a second line still waiting from an earlier call is skipped by playSound.
    m_strRoleSound.clear();
    if (!left || !right)
    {
        return;
    }
    // Only a player's hero speaks on the right.
    const bool rightSpeaks = right->m_power == 0;
    std::string now;
    std::string later;
    switch (kind)
    {
    case kStartSound:
        now = voice(kOpeningLine, left);
        later = rightSpeaks ? voice(kOpeningLine, right) : "";
        break;
    case kLeftWonSound:
        now = voice(kWinningLine, left);
        later = rightSpeaks ? voice(kLosingLine, right) : "";
        break;
    case kRightWonSound:
        now = rightSpeaks ? voice(kWinningLine, right) : voice(kLosingLine, left);
        later = rightSpeaks ? voice(kLosingLine, left) : "";
        break;
    case kNoWinnerSound:
        now = voice(kLosingLine, left);
        later = rightSpeaks ? voice(kLosingLine, right) : "";
        break;
    default:
        return;
    }
    engine::AudioEngine::getInstance().playEffect(fullPath(now));
    if (!later.empty())
    {
        m_strRoleSound = later;
        scheduleOnce(SCHEDULE_SEL(BattleScene::playSound), kVoiceDelay);
    }
}

void BattleScene::playSound(float)
{
    if (!m_strRoleSound.empty())
    {
        engine::AudioEngine::getInstance().playEffect(fullPath(m_strRoleSound));
    }
}

// Records the outcome in the session and opens the way out that fits the kind of battle. Mode and
// result are stored there because onBattleEndPvPLeave and onRewardViewClosed read them later, when
// the battle itself may be gone.
void BattleScene::runBattleEnd(int winnerId)
{
    const ClientLogicPtr session = DC();
    if (!session)
    {
        return;
    }
    // Set before any scene change, so that an onEnter after this goes straight to the hub.
    m_bEndPlayed = true;
    // In hot-seat play both players sit at this phone, so there is no own win or loss to reward
    // and the game returns to the menu.
    if (session->m_playerIdFilter)
    {
        if (engine::Scene* menu = GameScene::scene())
        {
            engine::Director::getInstance().replaceScene(menu);
        }
        return;
    }
    // Without an own hero in it (the debug menu's games), the session's
    // battle and this player's hero in it stand in.
    const RolePtr own = session->getLocalRole();
    Battle* battle = own ? own->m_battle : nullptr;
    int ownOid = own ? own->m_oid : 0;
    if (battle == nullptr || ownOid == 0)
    {
        battle = session->m_battle.get();
        const RolePtr current = session->getCurrentRole();
        ownOid = current ? current->m_oid : 0;
    }
    session->m_battleMode = battle != nullptr ? battle->m_mode : BattleMode_Monster;
    // The test for 0 matters when no hero was found: a battle without a winner, with id 0, would
    // otherwise compare equal and count as won.
    const bool won = ownOid != 0 && ownOid == winnerId;
    session->m_battleWon = won;
    engine::AudioEngine::getInstance().playEffect(won ? kWinSound : kLoseSound);
    // Only a local battle against monsters is settled on this phone; any other kind is reported to
    // the server first.
    if (session->m_localMode && session->m_battleMode == BattleMode_Monster)
    {
        if (won)
        {
            session->getReward();
        }
        else
        {
            RewardView::onSetFailed(this, false);
        }
    }
    else
    {
        onBattleEndPvPLeave();
    }
    // The link is a raw pointer to a battle the session is about to give up. It is cleared only if
    // it still points to this one.
    if (own && own->m_battle == battle)
    {
        own->m_battle = nullptr;
    }
}

// Reports the result to the server and covers the screen until the answer comes.
// onBattleEndPvPLeaveResult takes the cover off again. Without a session nothing is sent and no
// cover appears.
void BattleScene::onBattleEndPvPLeave()
{
    const ClientLogicPtr session = DC();
    if (!session)
    {
        return;
    }
    engine::HttpForm form;
    form.add("uid", session->m_uid)
        .add("isWinner", session->m_battleWon ? 1 : 0)
        .add("battleMod", session->m_battleMode);
    WebCall::post(WebCall::gameUrl("leavePvP"), form, this,
                  HTTPRESPONSE_SEL(BattleScene::onBattleEndPvPLeaveResult));
    Transferring::onTransferring(this, true);
}

void BattleScene::onBattleEndPvPLeaveResult(engine::Node*, engine::HttpResponse* response)
{
    // Stands before every check, so the cover goes away also when the transfer has failed.
    Transferring::onTransferringClosed(this);
    // A failed transfer keeps the player here; the back key still works.
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    const ClientLogicPtr session = DC();
    if (!session)
    {
        return;
    }
    // The document owns the elements that leave points to, so it has to live until the numbers
    // below have been read.
    TiXmlDocument doc;
    const TiXmlElement* leave = nullptr;
    if (WebCall::parseAnswer(response, doc))
    {
        leave = doc.RootElement();
        // The result may be the root itself or a child of it; both forms are accepted. If neither
        // fits, leave becomes null and the answer counts as a refusal.
        if (leave->ValueStr() != "LeavePvPResult")
        {
            leave = leave->FirstChildElement("LeavePvPResult");
        }
    }
    // Starts with a value other than 0, the code for done, so an answer that cannot be read is not
    // mistaken for a success.
    int result = -1;
    if (leave == nullptr || !WebCall::readCode(WebCall::elementText(leave, "result"), result) ||
        result != kLeaveDone)
    {
        session->m_localMode = true;
        // The player may have left this screen while the request was under way. Replacing the
        // scene then would throw away the one now shown.
        if (WebCall::onStage(this))
        {
            toHub();
        }
        return;
    }
    const int point = WebCall::readNumber(WebCall::elementText(leave, "point"));
    const int glory = WebCall::readNumber(WebCall::elementText(leave, "glory"));
    if (GameApp* app = GameApp::App())
    {
        app->useLocalNetWork();
    }
    if (!WebCall::onStage(this))
    {
        // The result popup, whose close ends the match, never opens here.
        session->m_localMode = true;
        return;
    }
    if (!session->m_battleWon)
    {
        RewardView::onSetFailed(this, session->m_battleWon);
        return;
    }
    RewardPtr gold = boost::make_shared<Reward>();
    gold->RewardType = kRewardGold;
    RewardPtr experience = boost::make_shared<Reward>();
    experience->RewardType = kRewardExperience;
    // Both calls carry the same points and glory and differ only in the type of the reward.
    RewardView::onSetReward(gold, this, session->m_battleWon, point, glory);
    RewardView::onSetReward(experience, this, session->m_battleWon, point, glory);
}

// Chooses the next scene once the result has been seen. The order of the tests matters: battles
// outside the story go to the hub, a loss or an unfinished map goes back to the map, and only a
// finished map reaches the tutorial and level cases. A scene that cannot be made leaves the
// current one in place.
void BattleScene::onRewardViewClosed(RewardView* view)
{
    if (view != nullptr)
    {
        view->removeFromParentAndCleanup(true);
    }
    const ClientLogicPtr session = DC();
    if (!session)
    {
        return;
    }
    engine::Director& director = engine::Director::getInstance();
    const int tutorial = Tutorial::getTutorialStep();
    if (!session->m_localMode || session->m_battleMode == BattleMode_StoredRole)
    {
        session->m_localMode = true;
        toHub();
    }
    else if (!session->m_battleWon || session->m_sceneRecord.step < session->m_sceneRecord.totalStep)
    {
        if (engine::Scene* map = LevelScene::scene())
        {
            director.replaceScene(map);
        }
    }
    else if (tutorial == kTutorialFirstSkillScreen || tutorial == kTutorialSecondSkillScreen)
    {
        if (engine::Scene* skills = SkillScene::scene())
        {
            // Pushed and not replaced, so this screen stays underneath. When the skill screen is
            // closed, onEnter finds m_bEndPlayed set and goes on to the hub.
            director.pushScene(skills);
        }
    }
    else if (tutorial <= kTutorialHubUntil && session->m_levelId == kTutorialHubLevel &&
             session->m_sceneId == kTutorialHubScene)
    {
        toHub();
    }
    else if (session->m_levelId == kHubFadeLevel)
    {
        toHub(kHubFadeSeconds);
    }
    else
    {
        engine::Scene* scene = engine::Scene::create();
        LevelSelectScene* choice = LevelSelectScene::Load();
        if (scene != nullptr && choice != nullptr)
        {
            scene->addChild(choice);
            // Opens the choice of levels at the difficulty and scene that were just played.
            choice->selectScene(session->m_difficulty, session->m_sceneId);
            director.replaceScene(scene);
        }
    }
    session->m_resourcesDirty = true;
    // Reset at the very end, because the tests above still read the result.
    session->m_battleWon = false;
}
