/*
 * Runs the hub: a map of numbered scenes, buttons to the other screens, daily icons and tutorial
 * steps tied to progress. Loading binds the layout's nodes, locks the map and requests the notice;
 * onEnter then opens scenes from the session's record, refreshes the glows and advances the
 * tutorial. Menu screens are pushed over the hub, while entering a map scene replaces it. The
 * session from DC() may be null, so methods fetch and test it themselves. Bound nodes and the
 * daily page are held by reference; daily icons and the difficulty picker are plain pointers kept
 * alive as the hub's children.
 */
#include "MainScene/MainScene.h"

#include "CardMenu/CardMenuScene.h"
#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/DiffcultyChose.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/FirstRecharge.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/NewRegisterLogin.h"
#include "CommonUI/OperationNotice.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/RoleInfoView.h"
#include "CommonUI/StrokeLabel.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "Dayly/DaylyManager.h"
#include "Dayly/DaylySign.h"
#include "EquipmentScene/EquipmentScene.h"
#include "GameApp.h"
#include "GameRes.h"
#include "ItemScene/ItemScene.h"
#include "LevelSelect/LevelSelectScene.h"
#include "PvPScene/PvPSceneManager.h"
#include "Role.h"
#include "ShopScene/ShopScene.h"
#include "Task.h"
#include "TaskScene/TaskScene.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/SkillScene.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace
{
// Level codes are difficulty * kMapCode + scene * kLevelsPerScene + level, so hard, scene 3, level
// 1 is 20301.
const int kMapCode = 10000;
const int kLevelsPerScene = 100;
// A level part above this in a progress value marks its scene as cleared, see clearedScenes.
const int kLastLevel = 9;
const int kFirstLevel = 1;
// These values are the session's m_difficulty and also the leading part of a level code, so they
// cannot be renumbered on one side alone.
const int kNormal = 1;
const int kHard = 2;
const int kElite = 3;
const engine::ControlButton::State kButtonStates[] = {
    engine::ControlButton::STATE_NORMAL, engine::ControlButton::STATE_HIGHLIGHTED,
    engine::ControlButton::STATE_DISABLED, engine::ControlButton::STATE_SELECTED};

// The glows of the skill and quest buttons and of the daily icons.
const float kButtonGlowScale = 0.8f;
const float kIconGlowScale = 0.4f;
const int kGlowZ = -1;

// The remaining count on a daily icon.
const char* const kCountFont = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA"; // Microsoft YaHei
const float kCountFontSize = 20;
const float kCountOutline = 1;
const engine::Color3B kCountOutlineColour(0, 0, 0);
const float kCountInset = 15;

// Tutorial steps the hub begins.
const int kMapOneLevelThreeStep = 20;
// Clearing scene 1 leads to step 28, which is kFirstQuestStep, so the quest rule can follow in the
// same pass of runMapTutorial.
const int kSceneOneClearedStep = 27;
const int kSceneTwoClearedStep = 44;
const int kFirstQuestStep = 28;
const int kFirstQuest = 11;
// Opening the picker moves this step on by one.
const int kPickerStep = 50;
const int kHardChosenStep = 51;
// On entry: the step reached and the one it leads to.
const int kEntrySteps[][2] = {{22, 23}, {24, 25}, {42, 43}};
// In the map checks.
const int kMapSteps[][2] = {{46, 47}, {49, 50}, {52, 53}};
const int kTutorialLevel = 3;
const int kTutorialScene = 1;

// Binds "<prefix><n>" for n = 1..count into members[n - 1].
template <typename T>
bool bindNumbered(engine::Object* target, engine::Object* self, const char* memberName,
                  engine::Node* node, const char* prefix, T** members, int count)
{
    // Only the start of the name is compared. With prefix "scene", the name "scene3" leaves "3"
    // and goes to members[2], while "sprScene3" does not match. The name must not be null, since a
    // std::string is built from it.
    const std::string name(memberName);
    const std::string head(prefix);
    if (target != self || name.compare(0, head.size(), head) != 0)
    {
        return false;
    }
    const std::string number = name.substr(head.size());
    for (int n = 1; n <= count; ++n)
    {
        // The rest is compared as text, so "03", "3a" or a bare prefix match no slot and the name
        // is left to the other bindings.
        if (number != std::to_string(n))
        {
            continue;
        }
        T* typed = dynamic_cast<T*>(node);
        // A null node or one of another type is reported, but the slot is still emptied and the
        // name counts as handled.
        if (typed == nullptr)
        {
            engine::reportBindingFailure(__FILE__, __FUNCTION__, __LINE__);
        }
        // Binding the same node again changes nothing, so the slot never holds two references to
        // it.
        if (typed != members[n - 1])
        {
            layoutbound::unbind(members[n - 1]);
            if (typed != nullptr)
            {
                typed->retain();
            }
            members[n - 1] = typed;
        }
        return true;
    }
    return false;
}

// True as soon as one quest is done. A missing role and null entries count as nothing done.
bool hasDoneQuest(const RolePtr& role)
{
    if (!role)
    {
        return false;
    }
    for (const TaskPtr& task : role->m_tasks)
    {
        if (task && task->isDone())
        {
            return true;
        }
    }
    return false;
}

// True only while the quest is in the role's list and unfinished: one that is absent gives false,
// just like one that is done.
bool hasOpenQuest(const RolePtr& role, int id)
{
    if (!role)
    {
        return false;
    }
    for (const TaskPtr& task : role->m_tasks)
    {
        if (task && task->m_id == id && !task->isDone())
        {
            return true;
        }
    }
    return false;
}
} // namespace

const char* const MainScene::LAYOUT = "ccb/main.ccbi";
const char* const MainScene::DAYLY_ICON_FOLDER = "Icon/dayly/";
// The position of a name here is the index of its button in m_menuButtons. Both onAssignMember and
// getMenuButton rely on that pairing.
const char* const MainScene::MENU_BUTTON_NAMES[MENU_BUTTONS] = {
    "btnEquipmentView", "btnShopView", "btnBattleView",
    "btnCardMenuView",  "btnItemView", "btnGemView"};

// The node slots have to start as null, because binding compares with the old value and unbinds it
// before storing a new one.
MainScene::MainScene()
    : m_diffcultyChose(nullptr)
    , m_scene()
    , m_lujing()
    , m_sprScene()
    , m_btnDiffView(nullptr)
    , m_btnSkillView(nullptr)
    , m_btnTaskView(nullptr)
    , m_head(nullptr)
    , m_sprNotice(nullptr)
    , m_btnFirstRecharge(nullptr)
    , m_menuButtons()
    , m_daylyPage(nullptr)
{
}

MainScene::~MainScene()
{
    for (int i = 0; i < SCENES; ++i)
    {
        layoutbound::unbind(m_scene[i]);
        layoutbound::unbind(m_lujing[i]);
        layoutbound::unbind(m_sprScene[i]);
    }
    layoutbound::unbind(m_btnDiffView);
    layoutbound::unbind(m_btnSkillView);
    layoutbound::unbind(m_btnTaskView);
    layoutbound::unbind(m_head);
    layoutbound::unbind(m_sprNotice);
    layoutbound::unbind(m_btnFirstRecharge);
    for (engine::ControlButton*& button : m_menuButtons)
    {
        layoutbound::unbind(button);
    }
    layoutbound::unbind(m_daylyPage);
    // The picker keeps a pointer back to the hub and may outlive it if someone else holds a
    // reference, so that link is cut here.
    if (m_diffcultyChose != nullptr)
    {
        m_diffcultyChose->setMainScene(nullptr);
    }
}

MainScene* MainScene::create()
{
    return layoutbound::create<MainScene>();
}

MainScene* MainScene::Load()
{
    // Layouts name their classes, so the loaders are registered before the layout that needs them
    // is read.
    layoutbound::registerLoader("MainScene", MainSceneLoader::loader());
    layoutbound::registerLoader("OperationNotice", OperationNoticeLoader::loader());
    layoutbound::registerLoader("DaylySign", DaylySignLoader::loader());
    // The picker's own layout names its class "diffcultChose".
    layoutbound::registerLoader("diffcultChose", DiffcultyChoseLoader::loader());
    layoutbound::registerLoader("FirstRecharge", FirstRechargeLoader::loader());
    return layoutbound::load<MainScene>(LAYOUT);
}

engine::Scene* MainScene::scene()
{
    return layoutbound::sceneOf(Load());
}

void MainScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    ClientLogicPtr session = DC();
    if (session != nullptr)
    {
        // Every new hub starts on the normal difficulty.
        session->m_difficulty = kNormal;
    }
    for (int i = 0; i < SCENES; ++i)
    {
        // The layout may lack some of the scenes, hence the null tests. Everything starts locked
        // and hidden; updateSceneInfo opens what the record allows when the hub is entered.
        if (m_scene[i] != nullptr)
        {
            m_scene[i]->setEnabled(false);
        }
        if (m_lujing[i] != nullptr)
        {
            m_lujing[i]->setVisible(false);
        }
    }
    setKeypadEnabled(true);
    if (m_sprNotice != nullptr)
    {
        m_sprNotice->setVisible(false);
    }
    if (session == nullptr)
    {
        return;
    }
    // The flag lives in the session, so a hub made after the notice has been shown does not
    // request it again.
    if (!session->m_noticeShown)
    {
        GetOperationNotice();
    }
    GetDaylyData();
    if (session->m_showWelcome)
    {
        // Cleared before the popup is loaded, so the welcome is tried once even if its layout
        // gives nothing.
        session->m_showWelcome = false;
        NewRegisterLogin* welcome = NewRegisterLogin::Load();
        if (welcome != nullptr)
        {
            addChild(welcome);
        }
    }
}

void MainScene::onEnter()
{
    engine::Layer::onEnter();
    // Behind its buttons, which claim their touches first.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
    // Done on entry and not just at load, so progress made since the last visit shows on the map.
    updateSceneInfo();
    ClientLogicPtr session = DC();
    if (session != nullptr)
    {
        session->changeBGM("normal");
    }
    showGlows();
    // Follows updateSceneInfo, whose runMapTutorial may already have moved the step: with scene 1
    // cleared, step 20 becomes 28 there and the level-three rule below no longer applies.
    startTutorialOnEntry();
    if (session != nullptr)
    {
        session->clearUnuseRes();
    }
}

void MainScene::onExit()
{
    // Pairs with the registration in onEnter, so a hub that is off stage receives no taps.
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

void MainScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

void MainScene::showGlows()
{
    ClientLogicPtr session = DC();
    // Without a session the role is empty, and both buttons then lose their glow.
    RolePtr role = session != nullptr ? session->getLocalRole() : RolePtr();
    GameAnimationManager& animations = GameAnimationManager::getInstance();
    if (m_btnSkillView != nullptr)
    {
        if (role && role->m_skillPoint > 0)
        {
            animations.LightEffectOnBack(GLOW_ANIMATION, m_btnSkillView, kButtonGlowScale, kGlowZ);
        }
        else
        {
            // Needed on a repeated entry: a glow lit earlier would otherwise stay after the last
            // skill point is spent.
            animations.HideLightEffect(m_btnSkillView);
        }
    }
    if (m_btnTaskView != nullptr)
    {
        if (hasDoneQuest(role))
        {
            animations.LightEffectOnBack(GLOW_ANIMATION, m_btnTaskView, kButtonGlowScale, kGlowZ);
        }
        else
        {
            animations.HideLightEffect(m_btnTaskView);
        }
    }
}

void MainScene::startTutorialOnEntry()
{
    ClientLogicPtr session = DC();
    if (session == nullptr)
    {
        return;
    }
    const int step = Tutorial::getTutorialStep();
    // Catches any step up to 20, not just 20 itself: a player at step 5 who comes from scene 1,
    // level 3 is taken straight to 21.
    if (step <= kMapOneLevelThreeStep && session->m_levelId == kTutorialLevel &&
        session->m_sceneId == kTutorialScene)
    {
        Tutorial::onSetTutorial(this, kMapOneLevelThreeStep + 1);
        return;
    }
    // At most one pair applies per entry, because the method returns on the first match.
    for (const auto& rule : kEntrySteps)
    {
        if (step == rule[0])
        {
            Tutorial::onSetTutorial(this, rule[1]);
            return;
        }
    }
}

const char* MainScene::difficultyIcon(int difficulty)
{
    switch (difficulty)
    {
    case kNormal:
        return "Icon/putong.png";
    case kHard:
        return "Icon/emeng.png";
    case kElite:
        return "Icon/diyu.png";
    default:
        return "";
    }
}

// Progress is scene * 100 + level without the difficulty. 110 has level part 10, above 9, so scene
// 1 is cleared and the result is 1. 205 is still inside scene 2, giving 2 - 1 = 1, and so is 209;
// 210 gives 2. Zero means nothing has been played.
int MainScene::clearedScenes(int progress)
{
    if (progress % kLevelsPerScene > kLastLevel)
    {
        return progress / kLevelsPerScene;
    }
    if (progress > 0)
    {
        return progress / kLevelsPerScene - 1;
    }
    return 0;
}

// Scenes count from 1, the array from 0. Null means either a number out of range or a scene the
// layout did not bind. The caller gets no reference of its own.
engine::ControlButton* MainScene::getSceneButton(int scene) const
{
    return scene >= 1 && scene <= SCENES ? m_scene[scene - 1] : nullptr;
}

engine::Sprite* MainScene::getScenePath(int scene) const
{
    return scene >= 1 && scene <= SCENES ? m_lujing[scene - 1] : nullptr;
}

// Looks the button up by its layout name, which must not be null as it goes to strcmp. An unknown
// name gives null.
engine::ControlButton* MainScene::getMenuButton(const char* memberName) const
{
    for (int i = 0; i < MENU_BUTTONS; ++i)
    {
        if (std::strcmp(memberName, MENU_BUTTON_NAMES[i]) == 0)
        {
            return m_menuButtons[i];
        }
    }
    return nullptr;
}

engine::Sprite* MainScene::getSceneIcon(int scene) const
{
    return scene >= 1 && scene <= SCENES ? m_sprScene[scene - 1] : nullptr;
}

void MainScene::updateSceneInfo()
{
    ClientLogicPtr session = DC();
    if (session == nullptr)
    {
        return;
    }
    const SceneRecord& record = session->m_sceneRecord;
    // Stays 0 for a difficulty outside the three cases, which leaves only scene 1 open.
    int finished = 0;
    switch (session->m_difficulty)
    {
    case kNormal:
        finished = record.normalFinished;
        break;
    case kHard:
        finished = record.hardFinished;
        break;
    case kElite:
        finished = record.elitFinished;
        break;
    default:
        break;
    }
    // Drops the difficulty: a hard record of 20205 becomes 205, so one scene is cleared and scenes
    // 1 and 2 are open.
    const int progress = finished % kMapCode;
    const std::string icon = difficultyIcon(session->m_difficulty);
    if (!icon.empty())
    {
        m_iconShown = icon;
        // If no frame is found, the pictures already on the button and the scenes stay as they
        // are.
        engine::SpriteFrame* frame = findFrame(icon);
        if (frame != nullptr)
        {
            if (m_btnDiffView != nullptr)
            {
                // A control button has a background for each state; setting them all keeps the
                // same icon while it is pressed or disabled.
                for (engine::ControlButton::State state : kButtonStates)
                {
                    m_btnDiffView->setBackgroundSpriteFrameForState(frame, state);
                }
            }
            for (engine::Sprite* sprite : m_sprScene)
            {
                if (sprite != nullptr)
                {
                    sprite->setDisplayFrame(frame);
                }
            }
        }
    }
    const int cleared = clearedScenes(progress);
    // The scene after the last cleared one is playable too. Once all are cleared this exceeds
    // SCENES, which just makes the comparisons below true for each scene.
    const int open = cleared + 1;
    GameAnimationManager& animations = GameAnimationManager::getInstance();
    for (int n = 1; n <= SCENES; ++n)
    {
        if (m_scene[n - 1] != nullptr)
        {
            m_scene[n - 1]->setEnabled(n <= open);
            animations.HideLightEffect(m_scene[n - 1]);
        }
        if (m_lujing[n - 1] != nullptr)
        {
            // A path follows the same rule as its button, so the road to the newest open scene is
            // visible as well.
            m_lujing[n - 1]->setVisible(n <= open);
        }
    }
    // Comes last, so a tutorial step starts on a map whose buttons are already in their new state.
    runMapTutorial(cleared);
}

void MainScene::runMapTutorial(int cleared)
{
    ClientLogicPtr session = DC();
    // Each check reads the step the ones before it left.
    if (Tutorial::getTutorialStep() <= kSceneOneClearedStep && cleared == 1)
    {
        Tutorial::onSetTutorial(this, kSceneOneClearedStep + 1);
    }
    // With scene 2 cleared and a step up to 44 this jumps to 45 and the quest rule is skipped.
    // Otherwise step 28 moves to 29, provided quest 11 is open.
    if (Tutorial::getTutorialStep() <= kSceneTwoClearedStep && cleared == 2)
    {
        Tutorial::onSetTutorial(this, kSceneTwoClearedStep + 1);
    }
    else if (Tutorial::getTutorialStep() == kFirstQuestStep &&
             hasOpenQuest(session != nullptr ? session->getLocalRole() : RolePtr(), kFirstQuest))
    {
        Tutorial::onSetTutorial(this, kFirstQuestStep + 1);
    }
    // The break limits this to one pair per call, so later pairs wait for another update of the
    // map.
    for (const auto& rule : kMapSteps)
    {
        if (Tutorial::getTutorialStep() == rule[0])
        {
            Tutorial::onSetTutorial(this, rule[1]);
            break;
        }
    }
    // Placed after the loop on purpose of order: choosing hard turns 51 into 52, and the pair {52,
    // 53} then applies only on the next call.
    if (Tutorial::getTutorialStep() == kHardChosenStep && session != nullptr &&
        session->m_difficulty == kHard)
    {
        Tutorial::onSetTutorial(this, kHardChosenStep + 1);
    }
}

void MainScene::GetOperationNotice()
{
    WebCall::get(WebCall::gameUrl("GetOperationNotice"), this,
                 HTTPRESPONSE_SEL(MainScene::onGetOperationNoticeRecord));
}

void MainScene::onGetOperationNoticeRecord(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    // Not shown off stage: the next hub asks again.
    if (!WebCall::onStage(this))
    {
        return;
    }
    TiXmlDocument notice;
    WebCall::parseAnswer(response, notice);
    // The board sets the session's notice-shown flag; a document without a
    // root changes nothing, so the next hub asks again.
    if (m_sprNotice != nullptr)
    {
        m_sprNotice->SetNotice(notice);
    }
}

void MainScene::ClearDaylyIcon()
{
    for (engine::Sprite* icon : m_daylyIcons)
    {
        // The list holds no references and the hub's child list keeps the icons alive, so after
        // this call the pointer may be dead. That is why the list is emptied straight afterwards.
        icon->removeFromParentAndCleanup(true);
    }
    m_daylyIcons.clear();
}

void MainScene::GetDaylyData()
{
    ClientLogicPtr session = DC();
    if (session == nullptr || !session->m_daylyManager)
    {
        return;
    }
    // The row is rebuilt from nothing, so calling this again after a daily action does not stack
    // new icons on old ones.
    ClearDaylyIcon();
    const DaylyManager& manager = *session->m_daylyManager;
    // The VIP level comes from a web answer: only levels 1 to 5 add uses.
    const int vip = manager.m_vip;
    const bool vipAdds = vip >= 1 && vip <= DaylyData::VIP_LEVELS;
    GameAnimationManager& animations = GameAnimationManager::getInstance();
    for (const DaylyDataPtr& dayly : manager.m_daylys)
    {
        if (!dayly)
        {
            continue;
        }
        // The number of icons made so far gives the place in the row: the first sits at
        // DAYLY_ICON_X and each later one DAYLY_ICON_STEP further left.
        const int i = static_cast<int>(m_daylyIcons.size());
        // An activity without a picture still gets an empty sprite, so it keeps its place and its
        // entry in the list.
        engine::SpriteFrame* frame = findFrame(DAYLY_ICON_FOLDER + dayly->m_iconName);
        engine::Sprite* icon = frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame)
                                                : engine::Sprite::create();
        addChild(icon);
        icon->setPosition(static_cast<float>(DAYLY_ICON_X - DAYLY_ICON_STEP * i),
                          static_cast<float>(DAYLY_ICON_Y));
        // With a base of 1 and an addition of 2 at VIP level 2, read from m_vipAdd[1], the limit
        // is 3; after one use 2 remain. Sums are made in long long so large values cannot overflow
        // before saturate. The vipAdds test also keeps vip - 1 inside the array.
        const int limit = CombatMath::saturate(static_cast<long long>(dayly->m_baseTime) +
                                               (vipAdds ? dayly->m_vipAdd[vip - 1] : 0));
        const int remaining = CombatMath::saturate(static_cast<long long>(limit) - dayly->m_times);
        // A used-up activity keeps its icon and can still be tapped; it only loses the glow and
        // the number.
        if (remaining > 0)
        {
            animations.LightEffectOnBack(GLOW_ANIMATION, icon, kIconGlowScale, kGlowZ);
            StrokeLabel* count = StrokeLabel::create(
                std::to_string(remaining).c_str(), kCountFont, kCountFontSize, kCountOutline,
                kCountOutlineColour, engine::TextHAlignment::RIGHT, engine::TextVAlignment::TOP);
            if (count != nullptr)
            {
                icon->addChild(count);
                count->setPosition(kCountInset, icon->getContentSize().height - kCountInset);
            }
        }
        m_daylyIcons.push_back(icon);
    }
}

bool MainScene::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    // The icons are children of the hub and their bounding boxes are in its space, so the touch is
    // converted to that space first.
    const engine::Point at = convertTouchToNodeSpace(touch);
    for (size_t i = 0; i < m_daylyIcons.size(); ++i)
    {
        // The first icon hit wins and ends the search, so one tap opens one page at most.
        if (m_daylyIcons[i]->boundingBox().containsPoint(at))
        {
            DaylyIconTouched(static_cast<int>(i));
            break;
        }
    }
    // The buttons under an icon still get the touch.
    return false;
}

void MainScene::DaylyIconTouched(int index)
{
    ClientLogicPtr session = DC();
    // The index is tested against both lists, because the manager's list can change after the
    // icons were made.
    if (session == nullptr || !session->m_daylyManager || index < 0 ||
        index >= static_cast<int>(m_daylyIcons.size()) ||
        index >= static_cast<int>(session->m_daylyManager->m_daylys.size()))
    {
        return;
    }
    popupsound::play(popupsound::kClick);
    // Lets the old page go before the manager is asked for another, so it closes even if no new
    // page comes.
    ReleaseDaylyPage();
    session->m_daylyManager->ShowDayly(session->m_daylyManager->m_daylys[index], this);
}

engine::Point MainScene::centre() const
{
    return engine::Point(getContentSize().width / 2, getContentSize().height / 2);
}

void MainScene::ShowDaylyPage(engine::Sprite* page)
{
    // A null page leaves the current one in place. Otherwise the held page is let go before the
    // new one is retained, so the argument has to be a different page.
    if (page == nullptr)
    {
        return;
    }
    ReleaseDaylyPage();
    // With its own reference the hub can still use the pointer after the page has been taken out
    // of the tree elsewhere.
    page->retain();
    m_daylyPage = page;
    addChild(page);
    page->setPosition(centre());
}

void MainScene::ReleaseDaylyPage()
{
    if (m_daylyPage == nullptr)
    {
        return;
    }
    // The page may already have left its parent; then only the hub's reference is left to drop.
    if (m_daylyPage->getParent() != nullptr)
    {
        m_daylyPage->removeFromParentAndCleanup(true);
    }
    layoutbound::unbind(m_daylyPage);
}

void MainScene::onDaylyPost()
{
    ClientLogicPtr session = DC();
    if (session != nullptr && session->m_daylyManager)
    {
        session->m_daylyManager->onDaylyPost(this);
    }
}

void MainScene::onDaylyPostRequest(engine::Node* node, engine::HttpResponse* response)
{
    // Closed ahead of every test, so the overlay does not stay up when the session or the manager
    // is missing.
    Transferring::onTransferringClosed(this);
    ClientLogicPtr session = DC();
    if (session == nullptr)
    {
        return;
    }
    if (session->m_daylyManager)
    {
        // The manager handles the answer first; the role panel and the icons are refreshed after
        // it so that they draw the updated values.
        session->m_daylyManager->onDaylyPostRequest(node, response, this);
    }
    if (m_head != nullptr)
    {
        m_head->updateRoleInfo(session->getLocalRole());
    }
    GetDaylyData();
}

void MainScene::removeChildCallBack(engine::Node*, void* data)
{
    engine::Node* child = static_cast<engine::Node*>(data);
    // Removes the child only if it still belongs to this hub. Its parent is read here, so the node
    // must be alive when the callback runs.
    if (child != nullptr && child->getParent() == this)
    {
        removeChild(child, true);
    }
}

void MainScene::pushScreen(engine::Scene* screen)
{
    // A screen that could not be built arrives as null, and the hub then simply stays. Pushing
    // keeps the hub underneath for the way back.
    if (screen != nullptr)
    {
        engine::Director::getInstance().pushScene(screen);
    }
}

void MainScene::onSkillView(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    pushScreen(SkillScene::scene());
}

void MainScene::onEquipmentView(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    pushScreen(EquipmentScene::scene());
}

void MainScene::onShopView(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    pushScreen(ShopScene::scene());
}

void MainScene::onTaskView(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    pushScreen(TaskScene::scene());
}

void MainScene::onBattleView(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    pushScreen(PvPScene::scene());
}

void MainScene::onCardMenuView(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    ClientLogicPtr session = DC();
    // Stops a second quick tap from pushing another menu on top of the first.
    if (session == nullptr || session->m_cardMenuOpen)
    {
        return;
    }
    // The flag is set only with a menu pushed, which clears it when it
    // closes.
    engine::Scene* menu = CardMenuScene::scene();
    if (menu != nullptr)
    {
        session->m_cardMenuOpen = true;
        pushScreen(menu);
    }
}

void MainScene::onItemView(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    pushScreen(ItemScene::scene());
}

void MainScene::onGemView(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // This button opens no screen; it only shows a message box with a text from the interface
    // table.
    MessageBox2::onSetMessage(GameRes::resGetUIMessage("BetaTestConfinedFunction").c_str(), this,
                              true, std::string());
}

void MainScene::onDiffView(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // The button works as a toggle: with a picker open, a tap closes it.
    if (m_diffcultyChose != nullptr)
    {
        DiffcultyChose* open = m_diffcultyChose;
        // The field is cleared and the back link cut before the removal, which may destroy the
        // picker. Nothing it does while going away can then reach a stale pointer, and the local
        // copy is not used afterwards.
        m_diffcultyChose = nullptr;
        open->setMainScene(nullptr);
        open->removeFromParentAndCleanup(true);
        return;
    }
    DiffcultyChose* picker = DiffcultyChose::Load();
    if (picker == nullptr)
    {
        return;
    }
    picker->setMainScene(this);
    // No reference is taken; being a child of the hub is what keeps the picker alive.
    m_diffcultyChose = picker;
    addChild(picker);
    picker->setPosition(centre());
    // Opening the picker turns step 50 into 51, the step at which runMapTutorial waits for the
    // hard difficulty.
    if (Tutorial::getTutorialStep() == kPickerStep)
    {
        Tutorial::onSetTutorial(this, kPickerStep + 1);
    }
}

void MainScene::onFirstRechargeView(engine::Object*, unsigned int)
{
    FirstRecharge* popup = FirstRecharge::Load();
    if (popup == nullptr)
    {
        return;
    }
    addChild(popup);
    popup->setPosition(centre());
}

void MainScene::onEnterScene(engine::Object* sender, unsigned int)
{
    popupsound::play(popupsound::kClick);
    ClientLogicPtr session = DC();
    engine::Node* button = dynamic_cast<engine::Node*>(sender);
    if (session == nullptr || button == nullptr)
    {
        return;
    }
    // The button's tag is the scene number. Tag 0 skips the rank check and goes straight to the
    // selection screen.
    const int scene = button->getTag();
    if (scene != 0)
    {
        // The minimum is read from the scene's first level: scene 3 on hard gives 2 * 10000 + 3 *
        // 100 + 1 = 20301.
        const int levelId = session->m_difficulty * kMapCode + scene * kLevelsPerScene + kFirstLevel;
        int minRank = 0;
        const TiXmlElement* levelMinRankNode = GameRes::resFindLevelMinRankData(levelId);
        if (levelMinRankNode != nullptr)
        {
            // TinyXML leaves the value untouched when the attribute is missing or not a number, so
            // the minimum then stays 0.
            levelMinRankNode->QueryIntAttribute("minRank", &minRank);
        }
        else
        {
            // The table is downloaded data: a missing row allows every hero in.
            engine::logError("hub: no minimum rank row for level %d", levelId);
        }
        RolePtr role = session->getLocalRole();
        // Without a role the level is 0, so any positive minimum refuses entry. A level equal to
        // the minimum is enough.
        const int lv = role ? role->m_level : 0;
        if (lv < minRank)
        {
            const std::string text =
                GameRes::resGetUIMessage("LevelMinRank") + std::to_string(minRank);
            MessageBox2::onSetMessage(text.c_str(), this, true, std::string());
            return;
        }
    }
    // Loaded before anything is changed: on failure the hub stays and the session keeps its scene.
    LevelSelectScene* choice = LevelSelectScene::Load();
    if (choice == nullptr)
    {
        return;
    }
    engine::Scene* next = engine::Scene::create();
    next->addChild(choice);
    session->m_sceneId = scene;
    choice->selectScene(session->m_difficulty, scene);
    // The hub is replaced, not covered, so coming back means a new hub, which starts on normal
    // difficulty again.
    engine::Director::getInstance().replaceScene(next);
}

engine::SEL_MenuHandler MainScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler MainScene::onResolveControlSelector(engine::Object* target,
                                                               const char* name)
{
    // Selectors aimed at another object, such as a nested layout's own root, are not answered
    // here.
    if (target != this)
    {
        return nullptr;
    }
    // The strings are the selector names used in the layout, so a new handler needs a row here
    // before a button can reach it.
    static const layoutbound::NamedSelector<engine::SEL_ControlHandler> kSelectors[] = {
        {"onSkillView", CONTROL_SEL(MainScene::onSkillView)},
        {"onEquipmentView", CONTROL_SEL(MainScene::onEquipmentView)},
        {"onShopView", CONTROL_SEL(MainScene::onShopView)},
        {"onTaskView", CONTROL_SEL(MainScene::onTaskView)},
        {"onBattleView", CONTROL_SEL(MainScene::onBattleView)},
        {"onCardMenuView", CONTROL_SEL(MainScene::onCardMenuView)},
        {"onItemView", CONTROL_SEL(MainScene::onItemView)},
        {"onGemView", CONTROL_SEL(MainScene::onGemView)},
        {"onDiffView", CONTROL_SEL(MainScene::onDiffView)},
        {"onFirstRechargeView", CONTROL_SEL(MainScene::onFirstRechargeView)},
        {"onEnterScene", CONTROL_SEL(MainScene::onEnterScene)},
    };
    return layoutbound::selectorNamed(name, kSelectors);
}

bool MainScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    // The three numbered families are tried first. Their prefixes cannot be confused, since
    // matching is case-sensitive and starts at the first letter, so their order does not matter.
    if (bindNumbered(target, this, memberName, node, "sprScene", m_sprScene, SCENES) ||
        bindNumbered(target, this, memberName, node, "scene", m_scene, SCENES) ||
        bindNumbered(target, this, memberName, node, "lujing", m_lujing, SCENES))
    {
        return true;
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnDiffView", engine::ControlButton,
                       m_btnDiffView);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnSkillView", engine::ControlButton,
                       m_btnSkillView);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnTaskView", engine::ControlButton,
                       m_btnTaskView);
    LAYOUT_BIND_MEMBER(target, memberName, node, "head", RoleInfoView, m_head);
    LAYOUT_BIND_MEMBER(target, memberName, node, "sprNotice", OperationNotice, m_sprNotice);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnFirstRecharge", engine::ControlButton,
                       m_btnFirstRecharge);
    // Uses the same name table as getMenuButton, so each button lands at the index under which it
    // is later looked up.
    for (int i = 0; i < MENU_BUTTONS; ++i)
    {
        LAYOUT_BIND_MEMBER(target, memberName, node, MENU_BUTTON_NAMES[i], engine::ControlButton,
                           m_menuButtons[i]);
    }
    return false;
}
