/*
 * One row of the ranking list, which also starts a battle against the player it shows. The list
 * fills it with SetRanking and setPlayer, then ResetType compares the stored uid with the
 * session's to tell the player's own row from the others. A challenge posts both uids to the web
 * server; the answer carries the opponent's data, from which the row builds a role and sends three
 * requests to the battle server. The row must be a direct child of a PvPScene for a challenge to
 * start.
 */
#include "PvPScene/PvPRankingItem.h"

#include "BattleMode.h"
#include "CardMenu/CardManager.h"
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/Transferring.h"
#include "GameApp.h"
#include "GameRes.h"
#include "PvPScene/PvPSceneManager.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/http/HttpForm.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/ControlButton.h"

#include <boost/make_shared.hpp>
#include <cstdio>
#include <cstring>
#include <tinyxml.h>

namespace
{
// Values of the answer's "result": 1 goes on to the battle, -2 may show the message that no
// challenge is left, and other values end quietly.
const int kChallenged = 1;
const int kNoneLeft = -2;
// No stage code: the server deals a random board.
const int kNoStage = 0;

void setShown(engine::Node* node, bool shown)
{
    if (node != nullptr)
    {
        node->setVisible(shown);
    }
}

void showFrame(engine::Sprite* sprite, const std::string& name)
{
    if (sprite == nullptr)
    {
        return;
    }
    // A frame that is not found leaves the sprite's present picture in place.
    if (engine::SpriteFrame* frame = findFrame(name))
    {
        sprite->setDisplayFrame(frame);
    }
}
} // namespace

// Takes the rank, so rank 2 gives "n_mingci_2.png".
const char* const PvPRankingItem::TOP_FRAME = "n_mingci_%d.png";
const char* const PvPRankingItem::OWN_BACK = "n_zijimingci_di.png";
const char* const PvPRankingItem::OTHER_BACK = "n_mingci_di.png";

PvPRankingItem::PvPRankingItem()
    : m_rank(0)
    , m_rankNum(nullptr)
    , m_userName(nullptr)
    , m_point(nullptr)
    , m_userLv(nullptr)
    , m_btnChallenge(nullptr)
    , m_back(nullptr)
    , m_normal(nullptr)
    , m_top(nullptr)
{
}

PvPRankingItem::~PvPRankingItem()
{
    layoutbound::unbind(m_rankNum);
    layoutbound::unbind(m_userName);
    layoutbound::unbind(m_point);
    layoutbound::unbind(m_userLv);
    layoutbound::unbind(m_btnChallenge);
    layoutbound::unbind(m_back);
    layoutbound::unbind(m_normal);
    layoutbound::unbind(m_top);
}

PvPRankingItem* PvPRankingItem::create()
{
    return layoutbound::create<PvPRankingItem>();
}

void PvPRankingItem::SetRanking(int rank)
{
    m_rank = rank;
    if (m_rankNum != nullptr)
    {
        m_rankNum->setString(std::to_string(rank));
    }
    // Ranks below 1, such as 0 for an unranked player, count as normal and never reach the frame
    // name.
    const bool top = rank >= 1 && rank <= TOP_RANKS;
    if (top)
    {
        // Even a ten-digit rank makes only 23 characters plus the terminator, so 32 is enough.
        char name[32];
        std::snprintf(name, sizeof(name), TOP_FRAME, rank);
        showFrame(m_top, name);
    }
    setShown(m_normal, !top);
    setShown(m_top, top);
}

// Call after setPlayer, since it depends on m_uid. Without a session the row is treated as another
// player's.
void PvPRankingItem::ResetType()
{
    ClientLogicPtr session = GameApp::DC();
    const bool own = session && m_uid == session->m_uid;
    showFrame(m_back, own ? OWN_BACK : OTHER_BACK);
    if (m_btnChallenge != nullptr)
    {
        // Both states are written each time, so a row given another player gets its button back.
        m_btnChallenge->setEnabled(!own);
        m_btnChallenge->setVisible(!own);
    }
}

// The texts are shown as given. The uid is stored even when labels are missing, because
// onChallenge and ResetType need it; the background and button stay as they were until ResetType
// runs.
void PvPRankingItem::setPlayer(const std::string& uid, const std::string& name,
                               const std::string& points, const std::string& level)
{
    m_uid = uid;
    if (m_userName != nullptr)
    {
        m_userName->setString(name);
    }
    if (m_point != nullptr)
    {
        m_point->setString(points);
    }
    if (m_userLv != nullptr)
    {
        m_userLv->setString(level);
    }
}

PvPScene* PvPRankingItem::rankings() const
{
    // Null when the row has no parent or the parent is another type, so callers check it.
    return dynamic_cast<PvPScene*>(getParent());
}

void PvPRankingItem::showNoChallengeLeft(PvPScene* layer) const
{
    MessageBox2::onSetMessage(GameRes::resGetUIMessage("OffLinePvPEmpty").c_str(), layer, false,
                              std::string());
}

void PvPRankingItem::onChallenge(engine::Object*, unsigned int)
{
    PvPScene* layer = rankings();
    ClientLogicPtr session = GameApp::DC();
    if (layer == nullptr || !session)
    {
        return;
    }
    // The count held by the layer is tested first, so at 0 no request goes out.
    if (layer->getChallenges() < 1)
    {
        showNoChallengeLeft(layer);
        return;
    }
    // Each value is form-encoded: a uid cannot add or change a field.
    engine::HttpForm form;
    form.add("sender_uid", session->m_uid).add("enemy_uid", m_uid);
    WebCall::post(WebCall::gameUrl("OffLinePvP"), form, this,
                  HTTPRESPONSE_SEL(PvPRankingItem::onChallengeResult));
    // The waiting display goes on the layer's parent; onChallengeResult closes it.
    Transferring::onTransferring(layer->getParent(), true);
}

void PvPRankingItem::onChallengeResult(engine::Node*, engine::HttpResponse* response)
{
    // Comes before every early return, so a failed or unreadable answer does not leave the waiting
    // display up.
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    if (!WebCall::answerArrived(response) || !WebCall::parseAnswer(response, doc))
    {
        return;
    }
    // Both the table and a readable result are required before any code is looked at.
    const TiXmlElement* table = doc.RootElement()->FirstChildElement("Table");
    int result = 0;
    if (table == nullptr ||
        !WebCall::readCode(WebCall::elementText(doc.RootElement(), "result"), result))
    {
        return;
    }
    if (result == kNoneLeft)
    {
        // The parent is looked up again because the row may have moved while the request was under
        // way. The message also needs the layer's own count to be below 1: with 3 still shown
        // there, a result of -2 ends silently.
        PvPScene* layer = rankings();
        if (layer != nullptr && layer->getChallenges() < 1)
        {
            showNoChallengeLeft(layer);
        }
        return;
    }
    ClientLogicPtr session = GameApp::DC();
    GameApp* app = GameApp::App();
    if (result != kChallenged || !session || app == nullptr)
    {
        return;
    }
    // A row that has left the stage by the time the answer comes starts no battle.
    if (!WebCall::onStage(this))
    {
        return;
    }
    // The opponent gets a role and card manager of its own, filled from the table, so the
    // session's role is not touched.
    RolePtr enemy = boost::make_shared<Role>();
    ClientLogic::readRole(table, enemy, boost::make_shared<CardManager>());
    // The order matters: the player's role is selected, then the battle is created, then it is
    // started.
    REQ_SelectRolePtr select = boost::make_shared<REQ_SelectRole>();
    select->role = session->getLocalRole();
    app->sentToServer(select);
    REQ_CreateBattlePtr create = boost::make_shared<REQ_CreateBattle>();
    create->mode = BattleMode_StoredRole;
    // The opponent is passed whole in role below, so the data id, level and power stay 0.
    create->roleDataId = 0;
    create->level = 0;
    create->power = 0;
    create->role = enemy;
    app->sentToServer(create);
    REQ_StartBattlePtr start = boost::make_shared<REQ_StartBattle>();
    start->reserved = 0;
    start->stageCode = kNoStage;
    app->sentToServer(start);
}

engine::SEL_MenuHandler PvPRankingItem::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler PvPRankingItem::onResolveControlSelector(engine::Object* target,
                                                                    const char* name)
{
    // Only this row's own selector is answered; other targets or names get null.
    if (target == this && std::strcmp(name, "onChallenge") == 0)
    {
        return CONTROL_SEL(PvPRankingItem::onChallenge);
    }
    return nullptr;
}

bool PvPRankingItem::onAssignMember(engine::Object* target, const char* memberName,
                                    engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "rankNum_Lb", engine::Label, m_rankNum);
    LAYOUT_BIND_MEMBER(target, memberName, node, "userName_LB", engine::Label, m_userName);
    LAYOUT_BIND_MEMBER(target, memberName, node, "point_LB", engine::Label, m_point);
    LAYOUT_BIND_MEMBER(target, memberName, node, "userLv_Lb", engine::Label, m_userLv);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnChallenge", engine::ControlButton,
                       m_btnChallenge);
    LAYOUT_BIND_MEMBER(target, memberName, node, "BackSpr", engine::Sprite, m_back);
    LAYOUT_BIND_MEMBER(target, memberName, node, "normalSpr", engine::Sprite, m_normal);
    LAYOUT_BIND_MEMBER(target, memberName, node, "topSpr", engine::Sprite, m_top);
    // Reached for a name that is none of the eight above.
    return false;
}

void PvPRankingItem::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
