/*
 * Runs the quest screen: it fetches the quests, lists those of the chosen difficulty, claims
 * rewards and enters a quest's map. Each of these is a web request, started by one method and
 * finished by its result callback, with the wait overlay opened and closed around it. The quests,
 * money and cards live in the session and its local role; callbacks change them there and then
 * redraw the labels and list from them. What an answer needs from its request is remembered in
 * m_pendingQuest or m_pendingMap.
 */
#include "TaskScene/TaskScene.h"

#include "CardMenu/CardManager.h"
#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/StrokeLabel.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "GameApp.h"
#include "GameRes.h"
#include "ItemManager.h"
#include "ItemScene/ItemScene.h"
#include "LevelSelect/LevelScene.h"
#include "LevelSelect/LevelSelectScene.h"
#include "Role.h"
#include "SubTaskGetItem.h"
#include "TaskScene/TaskItem.h"
#include "TaskScene/TaskView.h"
#include "WebCall.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpForm.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/ScrollView.h"

#include <boost/make_shared.hpp>
#include <tinyxml.h>

#include <cstring>
#include <string>

namespace
{
const int kFirstDifficulty = 1;
// Map codes are difficulty * 10000 + scene * 100 + level.
const int kDifficultyCode = 10000;
const int kSceneCode = 100;
const int kItemReward = 3;
const int kCardReward = 4;
// This class value marks a reward meant for every role; others are compared with the role's
// m_party.
const int kEveryClass = 0;
const int kClaimed = 0;
// Must stay below 1, because removeLocalQuestSubItem takes only ids above 0 for a claim in
// progress.
const int kNoQuest = -1;
// The claim answers' refusals and their texts.
const struct
{
    int result;
    const char* key;
} kClaimRefusals[] = {{-1, "TaskDoneError-1"}, {1, "TaskDoneError1"}, {2, "TaskDoneError2"}};
const int kTutorialArrive = 21;
const int kTutorialArriveNext = 22;
const int kTutorialClaim = 45;
const int kTutorialClaimNext = 46;
const int kTutorialQuest = 21;
const unsigned char kCaptionDimmed = 120;
const unsigned char kCaptionChosen = 255;
const float kWalkFadeSeconds = 1.0f;
// The completion notice.
const float kNoticeOutline = 1.0f;
const engine::Color3B kNoticeOutlineColour(255, 255, 255);
const engine::Color3B kNoticeColour(255, 209, 37);
const float kRiseSeconds = 0.5f;
const float kRise = 50.0f;
const float kFadeSeconds = 0.3f;
const float kFadeRise = 30.0f;

// The reward applies to the role: every class, or the role's own.
bool forRole(int rewardClass, const RolePtr& role)
{
    return rewardClass == kEveryClass || (role && rewardClass == role->m_party);
}

void dim(engine::Label* caption, unsigned char opacity)
{
    if (caption != nullptr)
    {
        caption->setOpacity(opacity);
    }
}

// No session or no card manager counts as no cards, so the callers need no checks of their own.
int cardsHeld(const ClientLogicPtr& session)
{
    const CardManagerPtr& cards = session ? session->GetCardManager() : CardManagerPtr();
    return cards ? static_cast<int>(cards->getCards().size()) : 0;
}

// Counts the entries in m_items, not the number of pieces in each.
int stacksHeld(const RolePtr& role)
{
    return role && role->m_itemManager ? static_cast<int>(role->m_itemManager->m_items.size()) : 0;
}
} // namespace

const char* const TaskScene::LAYOUT = "ccb/Task.ccbi";
const char* const TaskScene::NOTICE_FONT = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA"; // Microsoft YaHei

TaskScene::TaskScene()
    : m_gold(nullptr)
    , m_diamond(nullptr)
    , m_taskView(nullptr)
    , m_pendingQuest(kNoQuest)
    , m_difficulty(kFirstDifficulty)
    , m_pendingMap(0)
{
    // The arrays have no entry in the initialiser list, and the unbinding, dimming and getters
    // depend on null for a tab that was not bound.
    for (int i = 0; i < DIFFICULTIES; ++i)
    {
        m_tabs[i] = nullptr;
        m_captions[i] = nullptr;
    }
}

TaskScene::~TaskScene()
{
    for (int i = 0; i < DIFFICULTIES; ++i)
    {
        layoutbound::unbind(m_tabs[i]);
        layoutbound::unbind(m_captions[i]);
    }
    layoutbound::unbind(m_gold);
    layoutbound::unbind(m_diamond);
    layoutbound::unbind(m_taskView);
}

TaskScene* TaskScene::create()
{
    return layoutbound::create<TaskScene>();
}

// The loaders must be known before the layout is read. The one for rows is registered here too,
// since TaskItem::Load relies on it later.
TaskScene* TaskScene::Load()
{
    layoutbound::registerLoader("TaskScene", TaskSceneLoader::loader());
    layoutbound::registerLoader("TaskItem", TaskItemLoader::loader());
    layoutbound::registerLoader("TaskView", TaskViewLoader::loader());
    return layoutbound::load<TaskScene>(LAYOUT);
}

engine::Scene* TaskScene::scene()
{
    return layoutbound::sceneOf(Load());
}

// The list is the scroll view's container, so it is looked up at each call; null when the
// container is of another type.
TaskView* TaskScene::getTaskView() const
{
    return m_taskView != nullptr ? dynamic_cast<TaskView*>(m_taskView->getContainer()) : nullptr;
}

// Difficulties count from 1 and the arrays from 0: difficulty 2 is m_tabs[1]. Outside the range
// the result is null.
engine::MenuItemImage* TaskScene::getTab(int difficulty) const
{
    return difficulty >= 1 && difficulty <= DIFFICULTIES ? m_tabs[difficulty - 1] : nullptr;
}

engine::Label* TaskScene::getCaption(int difficulty) const
{
    return difficulty >= 1 && difficulty <= DIFFICULTIES ? m_captions[difficulty - 1] : nullptr;
}

void TaskScene::showMessage(const std::string& text)
{
    MessageBox2::onSetMessage(text.c_str(), this, true, std::string());
}

// Rebuilds the list for the current difficulty from the session's data, without asking the server.
// The callbacks run it after changing that data, and onSelectDiff after changing the difficulty.
void TaskScene::updateQuest()
{
    TaskView* view = getTaskView();
    if (view != nullptr)
    {
        int height = 0;
        view->resetTaskView(this, height, m_difficulty);
        // A height left at 0 keeps the former content size and scroll position.
        if (height != 0)
        {
            m_taskView->setContentSize(
                engine::Size(m_taskView->getContentSize().width, static_cast<float>(height)));
            // Set after the content size, so that the limit read here is the one for the new
            // height.
            m_taskView->setContentOffset(engine::Point(0, m_taskView->minContainerOffset().y),
                                         false);
        }
    }
    updateMoney();
    // Moves the tutorial on at a refresh of the list; once the step has changed, later refreshes
    // pass this by.
    if (Tutorial::getTutorialStep() == kTutorialArrive)
    {
        Tutorial::onSetTutorial(this, kTutorialArriveNext);
    }
}

void TaskScene::updateMoney()
{
    ClientLogicPtr session = DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    // Without a role the labels keep their last texts.
    if (!role)
    {
        return;
    }
    if (m_gold != nullptr)
    {
        m_gold->setString(std::to_string(role->m_money));
    }
    if (m_diamond != nullptr)
    {
        m_diamond->setString(std::to_string(role->m_diamond));
    }
}

// The overlay opened here is closed in getQuestDataResult. Without a session the request still
// goes out, with an empty uid.
void TaskScene::getQuestData()
{
    ClientLogicPtr session = DC();
    Transferring::onTransferring(this, true);
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    WebCall::post(WebCall::gameUrl("getUserQuest"), form, this,
                  HTTPRESPONSE_SEL(TaskScene::getQuestDataResult));
}

void TaskScene::getQuestDataResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    std::string text;
    // The answer is XML whose single value is itself XML text, so it is parsed twice: first the
    // wrapper, then the quests inside.
    if (WebCall::parseAnswer(response, doc) && WebCall::singleValue(doc, text))
    {
        TiXmlDocument quests;
        WebCall::parseText(text, quests);
        ClientLogicPtr session = DC();
        if (session)
        {
            // Both sets, the role's quests and today's scene quests, are filled before updateQuest
            // draws from them.
            session->fillQuestData(session->getLocalRole(),
                                   WebCall::findElement(quests.RootElement(), "Quests"));
            session->filltodaySceneQuests(
                WebCall::findElement(quests.RootElement(), "SeverSceneQuest"));
        }
        updateQuest();
    }
    // Outside the branch, so that an answer that cannot be read does not leave the screen blocked.
    Transferring::onTransferringClosed(this);
}

// Counts the item and card rewards meant for this role in the quest's own data and asks the server
// only if there is room for them. A refusal shows its message and sends nothing.
void TaskScene::finishTask(int questId)
{
    // Cleared first, so that each early return below leaves no quest waiting for an answer.
    m_pendingQuest = kNoQuest;
    // Quest ids come from web answers; the data may lack one.
    TiXmlElement* row = GameRes::resFindQuest(questId);
    if (row == nullptr)
    {
        engine::logWarning("quest %d: no quest data, no reward asked", questId);
        return;
    }
    ClientLogicPtr session = DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (!role)
    {
        return;
    }
    int items = 0;
    int cards = 0;
    TiXmlElement* rewards = row->FirstChildElement("rewards");
    for (TiXmlElement* reward = rewards != nullptr ? rewards->FirstChildElement("reward") : nullptr;
         reward != nullptr; reward = reward->NextSiblingElement("reward"))
    {
        // Defaults matter: an attribute that is missing leaves its variable unchanged. A reward
        // without RewardClass therefore counts for every role, and one without RewardType as
        // neither item nor card.
        int type = 0;
        int rewardClass = kEveryClass;
        reward->QueryIntAttribute("RewardType", &type);
        reward->QueryIntAttribute("RewardClass", &rewardClass);
        if (!forRole(rewardClass, role))
        {
            continue;
        }
        // Each reward entry counts as one place, whatever amount it gives.
        if (type == kItemReward)
        {
            ++items;
        }
        else if (type == kCardReward)
        {
            ++cards;
        }
    }
    if (!ItemScene::hasRoomFor(ItemScene::getFreeSlots(role->m_itemManager), items))
    {
        showMessage(GameRes::resGetUIMessage("TaskDoneError3"));
        return;
    }
    if (!ItemScene::hasRoomFor(CARD_ROOM - cardsHeld(session), cards))
    {
        showMessage(GameRes::resGetUIMessage("TaskDoneError4"));
        return;
    }
    // Set only once the checks have passed; removeLocalQuestSubItem uses it to find which quest's
    // items were handed in.
    m_pendingQuest = questId;
    Transferring::onTransferring(this, true);
    engine::HttpForm form;
    form.add("uid", session->m_uid).add("questid", questId);
    WebCall::post(WebCall::gameUrl("getquestReward"), form, this,
                  HTTPRESPONSE_SEL(TaskScene::onGetTaskRewardResult));
}

// Handles a claim in a fixed order: refusal message, new quest list, handed-in items, rewards,
// then money. The overlay closes after that for each result code, and the tutorial is looked at
// last, when the role's quests are up to date.
void TaskScene::onGetTaskRewardResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    ClientLogicPtr session = DC();
    TiXmlDocument doc;
    TiXmlElement* root = WebCall::parseAnswer(response, doc) ? doc.RootElement() : nullptr;
    int result = 0;
    // The starting 0 is also the code for a successful claim, so the return value of readCode must
    // be checked: an answer without a readable code would otherwise pass as claimed.
    if (root != nullptr && WebCall::readCode(WebCall::elementText(root, "result"), result))
    {
        for (const auto& refusal : kClaimRefusals)
        {
            if (refusal.result == result)
            {
                WebCall::showResult(refusal.key, getParent() != nullptr ? getParent() : this);
            }
        }
        if (result == kClaimed)
        {
            TiXmlElement* quests = root->FirstChildElement("quests");
            // The list comes as text inside the element, so an empty element or one whose first
            // child is no text is passed over.
            if (quests != nullptr && quests->FirstChild() != nullptr &&
                quests->FirstChild()->ToText() != nullptr)
            {
                TiXmlDocument list;
                WebCall::parseText(quests->FirstChild()->ToText()->ValueStr(), list);
                if (session)
                {
                    session->fillQuestData(session->getLocalRole(), list.RootElement());
                }
                // Takes the handed-in items away before the rows are built again, and needs
                // m_pendingQuest still set.
                removeLocalQuestSubItem();
                updateQuest();
            }
            if (TiXmlElement* rewards = root->FirstChildElement("m_rewards"))
            {
                // Off stage the rewards are the hero's all the same, shown
                // nowhere.
                if (WebCall::onStage(this))
                {
                    showDoneNotice();
                }
                applyRewards(rewards);
                // The list was refreshed before the gold came in.
                updateMoney();
            }
        }
    }
    Transferring::onTransferringClosed(this);
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    // Quest 21 still being listed and not done after the claim is what moves this step on; the
    // break keeps it to one move.
    if (Tutorial::getTutorialStep() == kTutorialClaim && role)
    {
        for (const TaskPtr& task : role->m_tasks)
        {
            if (task && task->m_id == kTutorialQuest && !task->isDone())
            {
                Tutorial::onSetTutorial(this, kTutorialClaimNext);
                break;
            }
        }
    }
}

// Gives the session each reward of the answer that fits the role. On stage, items and cards are
// also presented one by one; other types change only the session's data.
void TaskScene::applyRewards(TiXmlElement* rewards)
{
    ClientLogicPtr session = DC();
    if (!session)
    {
        return;
    }
    for (TiXmlElement* e = rewards->FirstChildElement("Reward"); e != nullptr;
         e = e->NextSiblingElement("Reward"))
    {
        RewardPtr reward = boost::make_shared<Reward>();
        reward->fromXml(e);
        if (!forRole(reward->RewardClass, session->getLocalRole()))
        {
            continue;
        }
        // Comes before the stage check, because the reward has to count even when nothing can be
        // shown.
        session->getRewardUpdate(reward);
        if (!WebCall::onStage(this))
        {
            continue;
        }
        if (reward->RewardType == kItemReward)
        {
            RewardItem::onSetRewardItem(this, reward, true);
        }
        else if (reward->RewardType == kCardReward)
        {
            RewardItem::onSetRewardCard(this, reward, true);
        }
    }
}

void TaskScene::showDoneNotice()
{
    StrokeLabel* label = StrokeLabel::create(
        GameRes::resGetUIMessage("TaskDone").c_str(), NOTICE_FONT, NOTICE_FONT_SIZE, kNoticeOutline,
        kNoticeOutlineColour, engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    if (label == nullptr)
    {
        return;
    }
    label->setColor(kNoticeColour);
    const engine::Size window = engine::Director::getInstance().getWinSize();
    label->setPosition(window.width / 2, window.height / 2);
    addChild(label);
    label->runAction(engine::Sequence::create(
        engine::MoveBy::create(kRiseSeconds, engine::Point(0, kRise)),
        engine::Spawn::create(engine::MoveBy::create(kFadeSeconds, engine::Point(0, kFadeRise)),
                              engine::FadeOut::create(kFadeSeconds)),
        engine::CallFunc::create(this, CALLFUNCND_SEL(TaskScene::removeChildCallBack), label)));
}

// Takes the items a claimed scene quest asked for out of the local bag. The id is looked up only
// among today's scene quests, so a claim of any other quest removes nothing.
void TaskScene::removeLocalQuestSubItem()
{
    ClientLogicPtr session = DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (m_pendingQuest > 0 && session && role && role->m_itemManager)
    {
        const auto found = session->m_todaySceneQuests.find(m_pendingQuest);
        if (found != session->m_todaySceneQuests.end() && found->second)
        {
            for (const SubTaskPtr& sub : found->second->m_subTasks)
            {
                if (!sub || sub->m_nType != SubTask::TYPE_GET_ITEM)
                {
                    continue;
                }
                // The type number alone does not prove the class, so the cast is checked before
                // the item id and number are read.
                SubTaskGetItemPtr item = boost::dynamic_pointer_cast<SubTaskGetItem>(sub);
                if (item)
                {
                    role->m_itemManager->reduceItem(item->itemID, item->num);
                }
            }
        }
    }
    // Cleared on each path, so that a second call cannot take the same items again.
    m_pendingQuest = kNoQuest;
}

// Checks room and rank locally before asking the server to enter the quest's map. The first check
// that fails shows its message and ends the attempt; gotoTaskResult continues when the answer
// comes.
void TaskScene::gotoTask(int questId)
{
    // Quest ids come from web answers; the data may lack one.
    TiXmlElement* row = GameRes::resFindQuest(questId);
    if (row == nullptr)
    {
        engine::logWarning("quest %d: no quest data, no map entered", questId);
        return;
    }
    // Stay 0 when the row lacks the attribute; a map of 0 ends the attempt further down.
    int map = 0;
    int difficulty = 0;
    row->QueryIntAttribute("goto", &map);
    row->QueryIntAttribute("difficulty", &difficulty);
    ClientLogicPtr session = DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (!role)
    {
        return;
    }
    // A bag that is exactly full already refuses entry, whatever the map might give. The card
    // check below works the same way.
    if (stacksHeld(role) >= ItemScene::getItemAvailableSlot())
    {
        showMessage(GameRes::resGetUIMessage("EnterMapError2"));
        return;
    }
    if (cardsHeld(session) >= CARD_ROOM)
    {
        showMessage(GameRes::resGetUIMessage("EnterMapError3"));
        return;
    }
    // A quest without a map has nowhere to go and ends without a message, though a full bag or
    // full cards are still reported first.
    if (map == 0)
    {
        return;
    }
    const int minRank = LevelSelectScene::getLevelMinRank(map);
    if (role->m_level < minRank)
    {
        showMessage(GameRes::resGetUIMessage(LevelSelectScene::MIN_RANK_KEY) +
                    std::to_string(minRank));
        return;
    }
    // The answer is read as a step count only, so the map code has to be kept here for
    // gotoTaskResult to split.
    m_pendingMap = map;
    engine::HttpForm form;
    form.add("uid", session->m_uid).add("diff", difficulty).add("mapid", map);
    WebCall::post(WebCall::gameUrl("userEnterMap"), form, this,
                  HTTPRESPONSE_SEL(TaskScene::gotoTaskResult));
    Transferring::onTransferring(this, true);
}

void TaskScene::gotoTaskResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    std::string text;
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, text))
    {
        return;
    }
    // The value is the number of steps on the map; anything below 1 is treated as a refusal.
    const int steps = WebCall::readNumber(text);
    if (steps < 1)
    {
        showMessage(GameRes::resGetUIMessage("EnterMapError"));
    }
    else
    {
        // Drops the difficulty and splits the rest: 20305 leaves 305, which is scene 3 and level
        // 5.
        const int place = m_pendingMap % kDifficultyCode;
        const int level = place % kSceneCode;
        const int scene = place / kSceneCode;
        ClientLogicPtr session = DC();
        // A code ending in 00 names no level, so no walk starts from it.
        if (level != 0 && session)
        {
            // The walk shows and fights the session's position; its steps
            // are its own.
            session->m_sceneRecord.totalStep = steps;
            session->m_levelId = level;
            session->m_sceneId = scene;
            // Off stage the session still takes the new position, but the scene now running is not
            // replaced.
            if (!WebCall::onStage(this))
            {
                return;
            }
            // The position above is set first, because the new scene works from it. The walk takes
            // this screen's place instead of being pushed over it.
            if (engine::Scene* walk = LevelScene::scene())
            {
                engine::Director::getInstance().replaceScene(
                    walk, engine::TransitionType::CROSS_FADE, kWalkFadeSeconds);
            }
        }
    }
    m_pendingMap = 0;
}

// Keeps the tabs exclusive by putting all of them back to unselected and dimmed, then raising the
// tapped one. The tab's tag is its difficulty, 1 to DIFFICULTIES.
void TaskScene::onSelectDiff(engine::Object* sender)
{
    popupsound::play(popupsound::kShow);
    for (int i = 0; i < DIFFICULTIES; ++i)
    {
        if (m_tabs[i] != nullptr)
        {
            m_tabs[i]->unselected();
        }
        dim(m_captions[i], kCaptionDimmed);
    }
    engine::MenuItemImage* tab = dynamic_cast<engine::MenuItemImage*>(sender);
    if (tab == nullptr)
    {
        return;
    }
    tab->selected();
    const int difficulty = tab->getTag();
    // The tag comes from the layout and is used as an array index below, so it is checked first.
    if (difficulty < 1 || difficulty > DIFFICULTIES)
    {
        return;
    }
    dim(m_captions[difficulty - 1], kCaptionChosen);
    m_difficulty = difficulty;
    updateQuest();
}

// Pops this scene, which brings back the one it was pushed over.
void TaskScene::onClose(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    engine::Director::getInstance().popScene();
}

// Last action of the completion notice; the label arrives as the data pointer. The parent check
// lets it pass over a label that has already been taken off.
void TaskScene::removeChildCallBack(engine::Node*, void* data)
{
    engine::Node* child = static_cast<engine::Node*>(data);
    if (child != nullptr && child->getParent() != nullptr)
    {
        child->removeFromParentAndCleanup(true);
    }
}

// The back key opens the exit box and leaves this scene in place, unlike the close button.
void TaskScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

engine::SEL_MenuHandler TaskScene::onResolveMenuItemSelector(engine::Object* target,
                                                             const char* name)
{
    if (target == this && std::strcmp(name, "onSelectDiff") == 0)
    {
        return MENU_SEL(TaskScene::onSelectDiff);
    }
    return nullptr;
}

engine::SEL_ControlHandler TaskScene::onResolveControlSelector(engine::Object* target,
                                                               const char* name)
{
    if (target == this && std::strcmp(name, "onClose") == 0)
    {
        return CONTROL_SEL(TaskScene::onClose);
    }
    return nullptr;
}

// Tab and caption of one difficulty must share an index, since onSelectDiff reaches both through
// the same number: "menuItemDiff2" and "taskMenuItem2" both go to index 1.
bool TaskScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "menuItemDiff1", engine::MenuItemImage, m_tabs[0]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "menuItemDiff2", engine::MenuItemImage, m_tabs[1]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "menuItemDiff3", engine::MenuItemImage, m_tabs[2]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskMenuItem1", engine::Label, m_captions[0]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskMenuItem2", engine::Label, m_captions[1]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskMenuItem3", engine::Label, m_captions[2]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gold", engine::Label, m_gold);
    LAYOUT_BIND_MEMBER(target, memberName, node, "diamond", engine::Label, m_diamond);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskView", engine::ScrollView, m_taskView);
    return false;
}

// Starts the screen's work once the layout is read: captions dimmed, touch priority set, quests
// requested. The list stays unfilled until getQuestDataResult runs.
void TaskScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    for (engine::Label* caption : m_captions)
    {
        dim(caption, kCaptionDimmed);
    }
    if (m_taskView != nullptr)
    {
        m_taskView->setTouchPriority(touchpriority::kCell);
    }
    getQuestData();
    setKeypadEnabled(true);
    m_pendingQuest = kNoQuest;
}
