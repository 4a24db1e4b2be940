/*
 * Shows the account or registration panel and, once three separate data events have arrived, moves
 * on to the map walk or the hub. Loading the layout raises the transfer overlay and installs one
 * handler per event on the session; each handler sets its flag and calls checkDataDone, which acts
 * once the three flags are set. The switch methods drop both panels before loading a new one. The
 * panel and title fields each hold a reference, given back in the destructor. The handlers are
 * bound to this object, so they have to be taken out before it dies.
 */
#include "LoginScene/LoginScene.h"

#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/Transferring.h"
#include "EV_ReceiveDaylyData.h"
#include "EV_ReceiveRoleData.h"
#include "EV_ReceiveSceneData.h"
#include "EventCallback.h"
#include "GameApp.h"
#include "LevelSelect/LevelScene.h"
#include "LoginScene/LoginFrame.h"
#include "LoginScene/LoginRegister.h"
#include "MainScene/MainScene.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"

namespace
{
// A map position is coded difficulty * 10000 + scene * 100 + level.
const int kDifficultyCode = 10000;
const int kSceneCode = 100;
} // namespace

const char* const LoginScene::LAYOUT = "ccb/LoginUI.ccbi";
const float LoginScene::LEAVE_SECONDS = 1.2f;
const engine::Point LoginScene::PANEL_POSITION(470, 154);

LoginScene::LoginScene()
    : m_pTopic(nullptr)
    , m_pLoginFrame(nullptr)
    , m_pLoginRegister(nullptr)
    , m_bRoleData(false)
    , m_bSceneData(false)
    , m_bDaylyData(false)
{
}

LoginScene::~LoginScene()
{
    // The callbacks point at this object, so they go first. After a normal login checkDataDone has
    // already removed them and this is a second pass.
    removeHandlers();
    layoutbound::unbind(m_pLoginFrame);
    layoutbound::unbind(m_pLoginRegister);
    layoutbound::unbind(m_pTopic);
}

LoginScene* LoginScene::create()
{
    return layoutbound::create<LoginScene>();
}

LoginScene* LoginScene::Load()
{
    // The library keeps each loader; a name already taken keeps its first
    // one. The panels' own layouts rely on these registrations too.
    engine::NodeLoaderLibrary& library = engine::NodeLoaderLibrary::getInstance();
    const std::pair<const char*, engine::NodeLoader*> loaders[] = {
        {"LoginScene", LoginSceneLoader::loader()},
        {"LoginFrame", LoginFrameLoader::loader()},
        {"LoginRegister", LoginRegisterLoader::loader()},
    };
    for (const auto& entry : loaders)
    {
        library.registerNodeLoader(entry.first, entry.second);
        // Gives up the reference held here, after registration, so the library is left as the
        // loader's owner.
        entry.second->release();
    }
    return layoutbound::load<LoginScene>(LAYOUT);
}

engine::Scene* LoginScene::scene()
{
    return layoutbound::sceneOf(Load());
}

void LoginScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

template <typename T> void LoginScene::dropPanel(T*& panel)
{
    if (panel != nullptr)
    {
        // The field's own reference keeps the panel valid while its parent lets go of it, so
        // unbind has to come second.
        panel->removeFromParentAndCleanup(true);
        layoutbound::unbind(panel);
    }
}

void LoginScene::showPanel(engine::Node* panel)
{
    // The title is lifted and added back last, to be drawn above the panel;
    // the field's reference keeps it alive meanwhile.
    if (m_pTopic != nullptr)
    {
        m_pTopic->removeFromParentAndCleanup(true);
    }
    if (panel != nullptr)
    {
        panel->setPosition(PANEL_POSITION);
        addChild(panel, panel->getZOrder());
    }
    if (m_pTopic != nullptr)
    {
        addChild(m_pTopic, m_pTopic->getZOrder());
    }
}

void LoginScene::setOnRegister()
{
    // Either panel goes: a second one left under the new panel would still
    // take the taps meant for it.
    dropPanel(m_pLoginFrame);
    dropPanel(m_pLoginRegister);
    m_pLoginRegister = LoginRegister::Load();
    if (m_pLoginRegister != nullptr)
    {
        // This reference belongs to the field and is the one dropPanel gives back. If loading
        // failed, showPanel still runs with null and only the title is added again.
        m_pLoginRegister->retain();
    }
    showPanel(m_pLoginRegister);
}

void LoginScene::setOnLogin()
{
    dropPanel(m_pLoginRegister);
    dropPanel(m_pLoginFrame);
    m_pLoginFrame = LoginFrame::Load();
    if (m_pLoginFrame != nullptr)
    {
        m_pLoginFrame->retain();
    }
    showPanel(m_pLoginFrame);
}

void LoginScene::onGetUserData(EV_ReceiveRoleData*)
{
    // The three answers may come in any order; whichever is last gets past the check in
    // checkDataDone.
    m_bRoleData = true;
    checkDataDone();
}

void LoginScene::onGetSceneData(EV_ReceiveSceneData*)
{
    m_bSceneData = true;
    checkDataDone();
}

void LoginScene::onGetDaylyData(EV_ReceiveDaylyData*)
{
    m_bDaylyData = true;
    checkDataDone();
}

void LoginScene::removeHandlers()
{
    ClientLogicPtr session = DC();
    if (session == nullptr)
    {
        return;
    }
    // No callback object is stored: each one is rebuilt from the same object and method that
    // onNodeLoaded used to install it.
    session->m_localOperator.uninstall(EventCallback(this, &LoginScene::onGetUserData));
    session->m_localOperator.uninstall(EventCallback(this, &LoginScene::onGetSceneData));
    session->m_localOperator.uninstall(EventCallback(this, &LoginScene::onGetDaylyData));
}

void LoginScene::checkDataDone()
{
    if (!m_bRoleData || !m_bSceneData || !m_bDaylyData)
    {
        return;
    }
    // The flags stay set, so a repeated event would pass the check again and start a second
    // transition. Taking the handlers out first prevents that.
    removeHandlers();
    ClientLogicPtr session = DC();
    if (session == nullptr)
    {
        return;
    }
    const int mapid = session->m_sceneRecord.mapid;
    engine::Scene* next = nullptr;
    if (mapid != 0)
    {
        // With mapid 10203 the difficulty is 10203 / 10000 = 1, the scene is 102 % 100 = 2 and the
        // level is 10203 % 100 = 3.
        session->m_difficulty = mapid / kDifficultyCode;
        session->m_sceneId = (mapid / kSceneCode) % kSceneCode;
        session->m_levelId = mapid % kSceneCode;
        next = LevelScene::scene();
        engine::logInfo("login: to the map walk at %d", mapid);
    }
    else
    {
        // A mapid of 0 means no map position to resume; the session's difficulty is then set by
        // the hub itself.
        next = MainScene::scene();
        engine::logInfo("login: to the hub");
    }
    if (next == nullptr)
    {
        return;
    }
    engine::Director::getInstance().replaceScene(next, engine::TransitionType::CROSS_FADE,
                                                 LEAVE_SECONDS);
}

engine::SEL_MenuHandler LoginScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler LoginScene::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool LoginScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "topic", engine::Sprite, m_pTopic);
    LAYOUT_BIND_MEMBER(target, memberName, node, "loginFrame", LoginFrame, m_pLoginFrame);
    return false;
}

void LoginScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    Transferring::onTransferring(this, true);
    ClientLogicPtr session = DC();
    if (session != nullptr)
    {
        session->changeBGM("normal");
    }
    // Cleared before the handlers go in, so an answer that has been counted cannot be wiped
    // afterwards.
    m_bRoleData = false;
    m_bSceneData = false;
    m_bDaylyData = false;
    if (session != nullptr)
    {
        session->m_localOperator.install(EventCallback(this, &LoginScene::onGetUserData));
        session->m_localOperator.install(EventCallback(this, &LoginScene::onGetSceneData));
        session->m_localOperator.install(EventCallback(this, &LoginScene::onGetDaylyData));
    }
    setKeypadEnabled(true);
}
