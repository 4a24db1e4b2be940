/*
 * Drives the rankings screen, from reading its layout to handling the server's answers. Once the
 * layout's nodes are bound, onNodeLoaded puts the screen in a plain starting state and posts the
 * rankings request; the answer fills the labels, the rows and the glory ladder, then prepares a
 * hidden notice board. The buttons send further requests for rewards and for the notice. Each
 * request raises the wait overlay, and its answer handler closes it before looking at the answer.
 * The reward count kept from the answers decides whether a reward may be asked for.
 */
#include "PvPScene/PvPSceneManager.h"

#include "ClientLogic.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/OperationNotice.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/PvP.h"
#include "CommonUI/Reward.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "GameApp.h"
#include "GameRes.h"
#include "PvPScene/PvPGlory.h"
#include "PvPScene/PvPRankingItem.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpForm.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <tinyxml.h>

namespace
{
// Rows are bound by this prefix and their index, "rankItm_0" to "rankItm_4" for the five rows.
const char* const kRowMember = "rankItm_";
// Result codes of the answers: 1 means that rankings or rewards follow, depending on the request,
// and 2 that no reward is left to give.
const int kRankingsShown = 1;
const int kRewardsGiven = 1;
const int kNoRewardsLeft = 2;
// The reward types that are shown on arrival; a reward of another type still reaches the session
// and is counted.
const int kItemReward = 3;
const int kCardReward = 4;

// TinyXML gives null for an absent attribute, so it is read as empty text.
int attributeNumber(const TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return WebCall::readNumber(text != nullptr ? text : "");
}

// An absent attribute becomes an empty string, because a std::string must not be built from null.
std::string attributeText(const TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text != nullptr ? text : "";
}
} // namespace

const char* const PvPScene::LAYOUT = "ccb/PvPRanking.ccbi";

// Nodes start as null, the row array included, so a node that the layout does not bind can be
// recognised later.
PvPScene::PvPScene()
    : m_challenges(0)
    , m_rewards(0)
    , m_gloryNum(nullptr)
    , m_rewardNum(nullptr)
    , m_challengeTime(nullptr)
    , m_notice(nullptr)
    , m_rows()
    , m_gloryList(nullptr)
{
}

PvPScene::~PvPScene()
{
    layoutbound::unbind(m_gloryNum);
    layoutbound::unbind(m_rewardNum);
    layoutbound::unbind(m_challengeTime);
    layoutbound::unbind(m_notice);
    // Taken by reference, so that unbind works on the array's own entry and not on a copy.
    for (PvPRankingItem*& row : m_rows)
    {
        layoutbound::unbind(row);
    }
    layoutbound::unbind(m_gloryList);
}

PvPScene* PvPScene::create()
{
    return layoutbound::create<PvPScene>();
}

// The loaders are registered before the layout is read, because reading it creates the custom
// nodes through them.
PvPScene* PvPScene::Load()
{
    layoutbound::registerLoader("PvPRanking", PvPSceneLoader::loader());
    layoutbound::registerLoader("PvPRankingItm", PvPRankingItemLoader::loader());
    layoutbound::registerLoader("PvPGlory", PvPGloryLoader::loader());
    // The notice board's, in case the hub has not registered it yet.
    layoutbound::registerLoader("OperationNotice", OperationNoticeLoader::loader());
    return layoutbound::load<PvPScene>(LAYOUT);
}

engine::Scene* PvPScene::scene()
{
    return layoutbound::sceneOf(Load());
}

// Paired with onExit: the dispatcher knows the screen only while it is entered, and must not keep
// it afterwards.
void PvPScene::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, true);
}

void PvPScene::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

bool PvPScene::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    return false;
}

// A label that the layout did not bind is passed over.
void PvPScene::showNumber(engine::Label* label, int number) const
{
    if (label != nullptr)
    {
        label->setString(std::to_string(number));
    }
}

// Without a session the uid is sent empty; the request still goes out, and its answer closes the
// overlay raised here.
void PvPScene::requestRankings()
{
    ClientLogicPtr session = GameApp::DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    WebCall::post(WebCall::gameUrl("GetPvPRankings"), form, this,
                  HTTPRESPONSE_SEL(PvPScene::onGetPvPRankingsResult));
    Transferring::onTransferring(this, true);
}

// The overlay is closed before any check, so a failed answer does not leave the screen waiting.
// Such an answer changes nothing else. A readable answer with another result code shows no
// rankings but still gets a notice board.
void PvPScene::onGetPvPRankingsResult(engine::Node*, engine::HttpResponse* response)
{
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    if (!WebCall::answerArrived(response) || !WebCall::parseAnswer(response, doc))
    {
        return;
    }
    int result = 0;
    if (WebCall::readCode(WebCall::elementText(doc.RootElement(), "result"), result) &&
        result == kRankingsShown)
    {
        showRankings(doc.RootElement());
    }
    createNotice();
}

void PvPScene::showRankings(TiXmlElement* root)
{
    // A missing number reads as 0.
    m_rewards = WebCall::readNumber(WebCall::elementText(root, "rewardNum"));
    showNumber(m_rewardNum, m_rewards);
    const int glory = WebCall::readNumber(WebCall::elementText(root, "glory"));
    // The ladder also stores the new glory in the hero, so this call does more than redraw.
    RefreshGloryScroll(glory);
    m_challenges = WebCall::readNumber(WebCall::elementText(root, "offLinePvP"));
    showNumber(m_challengeTime, m_challenges);
    showNumber(m_gloryNum, glory);
    // The ranked players come as XML text inside this element, which fillRows parses as a document
    // of its own. Without the element the rows stay as they were.
    if (root->FirstChildElement("rankings") != nullptr)
    {
        fillRows(WebCall::elementText(root, "rankings"));
    }
}

// Gives each usable player the next row until the rows run out. Rows left over are not touched, so
// after onNodeLoaded they stay hidden.
void PvPScene::fillRows(const std::string& rankings)
{
    TiXmlDocument list;
    if (!WebCall::parseText(rankings, list))
    {
        return;
    }
    // The first "RankingData" element and every element after it.
    int i = 0;
    for (TiXmlElement* data = list.RootElement()->FirstChildElement("RankingData");
         data != nullptr && i < ROWS; data = data->NextSiblingElement())
    {
        // A player without a uid or a whole rank from 0 up cannot be shown
        // or challenged; the next one takes the row.
        int ranking = 0;
        const char* uid = data->Attribute("uid");
        // Ranks count from 0 in the answer and from 1 on the screen, so 0 is shown as rank 1. The
        // largest int is refused because adding 1 to it would overflow.
        if (uid == nullptr || *uid == '\0' ||
            !WebCall::readCode(attributeText(data, "ranking"), ranking) || ranking < 0 ||
            ranking == std::numeric_limits<int>::max())
        {
            engine::logWarning("rankings: a player without uid or rank skipped");
            continue;
        }
        // The index moves on even when the row is not bound, so the next player goes to the next
        // row.
        PvPRankingItem* row = m_rows[i++];
        if (row == nullptr)
        {
            continue;
        }
        row->setVisible(true);
        row->SetRanking(ranking + 1);
        row->setPlayer(uid, attributeText(data, "uname"), attributeText(data, "point"),
                       attributeText(data, "lv"));
        row->ResetType();
    }
}

// The old board leaves the layer before its pointer is given up, so boards do not pile up. When
// loading fails m_notice is null, and onGetPvPNoticeRecord tries again.
void PvPScene::createNotice()
{
    if (m_notice != nullptr)
    {
        m_notice->removeFromParentAndCleanup(true);
        layoutbound::unbind(m_notice);
    }
    m_notice = OperationNotice::Load();
    if (m_notice == nullptr)
    {
        return;
    }
    // The screen's own reference, besides the one the layer takes as parent; it keeps m_notice
    // valid until unbind.
    m_notice->retain();
    const engine::Size size = getContentSize();
    m_notice->setPosition(engine::Point(size.width / 2, size.height / 2));
    addChild(m_notice);
    m_notice->setVisible(false);
}

void PvPScene::RefreshGloryScroll(int glory)
{
    // The list is created once and kept; later calls only replace its rows.
    if (m_gloryList == nullptr)
    {
        m_gloryList = engine::ScrollView::create(engine::Size(GLORY_VIEW_WIDTH, GLORY_VIEW_HEIGHT));
        m_gloryList->retain();
        m_gloryList->setDirection(engine::ScrollView::Direction::VERTICAL);
        m_gloryList->setAnchorPoint(engine::Point(0.5f, 1));
        m_gloryList->setPosition(engine::Point(GLORY_VIEW_X, GLORY_VIEW_Y));
        m_gloryList->setContentSize(engine::Size(GLORY_VIEW_WIDTH, GLORY_VIEW_HEIGHT));
        addChild(m_gloryList);
    }
    ClientLogicPtr session = GameApp::DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    int previous = 0;
    if (role)
    {
        // The old glory is read before it is overwritten, since the effects below depend on both
        // values. Without a hero it stays 0 and no effect runs.
        previous = role->m_glory;
        role->m_glory = glory;
    }
    engine::Node* container = m_gloryList->getContainer();
    // The rows of an earlier call must go first, or the new ones would lie on top of them.
    container->removeAllChildrenWithCleanup(true);
    const TiXmlElement* table = GameRes::doc_glory.RootElement();
    if (table == nullptr)
    {
        engine::logWarning("glory: no title table");
        return;
    }
    int rows = 0;
    int highestReached = -1;
    // The counter also moves on when a title fails to load, so the later titles keep the height of
    // their place in the table.
    for (const TiXmlElement* row = table->FirstChildElement(); row != nullptr;
         row = row->NextSiblingElement(), ++rows)
    {
        PvPGlory* title = PvPGlory::Load();
        if (title == nullptr)
        {
            continue;
        }
        const int needed = attributeNumber(row, "gloryPoint");
        title->SetGlory(needed);
        title->SetTitle(attributeText(row, "title"));
        title->setPosition(engine::Point(0, static_cast<float>(GLORY_ROW_STEP * rows)));
        container->addChild(title);
        // An effect runs only when this change crosses the threshold: from 80 to 120, a title
        // needing 100 takes effect and one needing 60 does not. From a glory of 0 none runs,
        // however high the new value is.
        if (previous > 0 && previous < needed && glory >= needed)
        {
            RunEffect(row);
        }
        const bool locked = glory < needed;
        title->SetLock(locked);
        if (!locked)
        {
            // The last unlocked row in table order wins, so this is the highest title as long as
            // the table is sorted by rising points.
            highestReached = rows;
        }
    }
    // Every row can be scrolled to; the highest title reached stands at the
    // top of the first view when the list reaches that far.
    const int height = std::max(GLORY_VIEW_HEIGHT, rows * GLORY_ROW_STEP);
    m_gloryList->setContentSize(engine::Size(GLORY_VIEW_WIDTH, static_cast<float>(height)));
    // Rows rise from y 0 in steps of 90, and a negative offset moves them down. With 8 rows the
    // height is 720; if row 5 is the highest reached, top is 450 - 6 * 90 = -90, which puts that
    // row's upper edge at the view's. The limits are 450 - 720 = -270 and 0. With only row 2
    // reached, top is 180 and the offset stays 0.
    const int top = GLORY_VIEW_HEIGHT - (highestReached + 1) * GLORY_ROW_STEP;
    const int offset = std::min(0, std::max(GLORY_VIEW_HEIGHT - height, top));
    m_gloryList->setContentOffset(engine::Point(0, static_cast<float>(offset)), false);
}

void PvPScene::RunEffect(const TiXmlElement* row)
{
    // A missing row, "Effect" or child each ends as a null first, which is tested before its name
    // is compared.
    const TiXmlElement* effect = row != nullptr ? row->FirstChildElement("Effect") : nullptr;
    const TiXmlElement* first = effect != nullptr ? effect->FirstChildElement() : nullptr;
    if (first == nullptr || std::strcmp(first->Value(), "SetLeadership") != 0)
    {
        return;
    }
    ClientLogicPtr session = GameApp::DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (role)
    {
        // The value replaces the leadership and is not added to it, so when one change crosses
        // several titles the last in the table decides.
        role->m_leader = attributeNumber(first, "nValue");
    }
}

// Passes each reward to the session, shows items and cards, and lowers the waiting count by the
// number of elements received. An answer that fails to arrive or to parse leaves count and label
// alone; one without a readable result code only shows the present count again.
void PvPScene::onGetRewardResult(engine::Node*, engine::HttpResponse* response)
{
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    if (!WebCall::answerArrived(response) || !WebCall::parseAnswer(response, doc))
    {
        return;
    }
    TiXmlElement* root = doc.RootElement();
    int result = 0;
    if (WebCall::readCode(WebCall::elementText(root, "result"), result))
    {
        if (result == kRewardsGiven)
        {
            // The rewards come as a fragment: the first top-level "reward"
            // element and every element after it.
            TiXmlDocument fragment;
            fragment.Parse(WebCall::elementText(root, "reward").c_str(), nullptr,
                           TIXML_ENCODING_LEGACY);
            ClientLogicPtr session = GameApp::DC();
            int received = 0;
            for (TiXmlElement* e = fragment.FirstChildElement("reward"); e != nullptr;
                 e = e->NextSiblingElement(), ++received)
            {
                RewardPtr reward = boost::make_shared<Reward>();
                reward->fromLocalXml(e);
                if (session)
                {
                    session->getRewardUpdate(reward);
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
            // Lowered even below 0, but never past the smallest count.
            m_rewards = static_cast<int>(std::max<long long>(
                static_cast<long long>(m_rewards) - received, std::numeric_limits<int>::min()));
        }
        else if (result == kNoRewardsLeft)
        {
            // The server's word overrides the local count, and onGetReward then sends nothing more
            // until new rankings bring a count.
            m_rewards = 0;
        }
        else
        {
            // Any other code is reported to the player and leaves the count as it was.
            WebCall::showResult("TaskDoneError-1", this);
            return;
        }
    }
    showNumber(m_rewardNum, m_rewards);
}

void PvPScene::onGetPvPNoticeRecord(engine::Node*, engine::HttpResponse* response)
{
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    if (!WebCall::answerArrived(response) || !WebCall::parseAnswer(response, doc))
    {
        return;
    }
    // Asked before any rankings answer: the board comes now.
    if (m_notice == nullptr)
    {
        createNotice();
        // Loading can fail here too, and without a board there is nowhere to put the notice.
        if (m_notice == nullptr)
        {
            return;
        }
    }
    m_notice->SetNotice(doc);
    // The board was added at the default order; raising it draws it over children of a lower
    // order.
    m_notice->setZOrder(NOTICE_Z);
}

void PvPScene::onClose(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    engine::Director::getInstance().popScene();
}

void PvPScene::onSearching(engine::Object*, unsigned int)
{
    PvP::onSetPvP(this, true);
}

// A click without a waiting reward is dropped silently. That covers the time before the first
// rankings answer, when the count is 0, and a count lowered below 0.
void PvPScene::onGetReward(engine::Object*, unsigned int)
{
    if (m_rewards < 1)
    {
        return;
    }
    ClientLogicPtr session = GameApp::DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    WebCall::post(WebCall::gameUrl("GetPvPRankingReward"), form, this,
                  HTTPRESPONSE_SEL(PvPScene::onGetRewardResult));
    Transferring::onTransferring(this, true);
}

// The notice is the same request for each player: a plain GET that carries no uid.
void PvPScene::onInfo(engine::Object*, unsigned int)
{
    WebCall::get(WebCall::gameUrl("GetPvPNotice"), this,
                 HTTPRESPONSE_SEL(PvPScene::onGetPvPNoticeRecord));
    Transferring::onTransferring(this, true);
}

// The screen offers no menu item handlers; its buttons are resolved as controls below.
engine::SEL_MenuHandler PvPScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

// The names must match the layout's exactly; another target or an unknown name gives null.
engine::SEL_ControlHandler PvPScene::onResolveControlSelector(engine::Object* target,
                                                              const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onClose") == 0)
    {
        return CONTROL_SEL(PvPScene::onClose);
    }
    if (std::strcmp(name, "onSearching") == 0)
    {
        return CONTROL_SEL(PvPScene::onSearching);
    }
    if (std::strcmp(name, "onGetReward") == 0)
    {
        return CONTROL_SEL(PvPScene::onGetReward);
    }
    if (std::strcmp(name, "onInfo") == 0)
    {
        return CONTROL_SEL(PvPScene::onInfo);
    }
    return nullptr;
}

// Row names are matched as text, so "rankItm_3" binds row 3, while "rankItm_03" and "rankItm_5"
// match no row.
bool PvPScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    if (target == this && std::strncmp(memberName, kRowMember, std::strlen(kRowMember)) == 0)
    {
        const std::string number = memberName + std::strlen(kRowMember);
        for (int i = 0; i < ROWS; ++i)
        {
            if (number == std::to_string(i))
            {
                // The index has already chosen the row, so memberName is passed as the wanted name
                // as well.
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, PvPRankingItem, m_rows[i]);
            }
        }
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "gloryNum_LB", engine::Label, m_gloryNum);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardNum_LB", engine::Label, m_rewardNum);
    LAYOUT_BIND_MEMBER(target, memberName, node, "challengeTime_LB", engine::Label,
                       m_challengeTime);
    return false;
}

// The starting state is set before the request, so it is what the player sees while waiting and
// after a failed answer. The challenge label is not reset and keeps the layout's text until the
// rankings arrive.
void PvPScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    showNumber(m_gloryNum, 0);
    showNumber(m_rewardNum, 0);
    for (PvPRankingItem* row : m_rows)
    {
        if (row != nullptr)
        {
            row->setVisible(false);
        }
    }
    requestRankings();
    // Only a tutorial standing at this step moves on; at another step, opening the screen leaves
    // it alone.
    if (Tutorial::getTutorialStep() == TUTORIAL_STEP)
    {
        Tutorial::onSetTutorial(this, TUTORIAL_NEXT);
    }
}
