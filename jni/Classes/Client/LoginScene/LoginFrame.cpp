/*
 * Takes account and password, sends the login and, on success, starts loading the player's data.
 * onLogin checks the entries and doLogin posts them, with onLoginResult as the receiver of the
 * answer. That handler stores the user id in the session before it asks for role, daily data and
 * scene record. The input boxes are made in code once the layout is loaded, so the layout itself
 * supplies only the button selectors.
 */
#include "LoginScene/LoginFrame.h"

#include "ClientLogic.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/Transferring.h"
#include "GameApp.h"
#include "GameRes.h"
#include "LoginScene/InputBox.h"
#include "LoginScene/LoginScene.h"
#include "WebCall.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/UserDefault.h"
#include "engine/http/HttpForm.h"
#include "engine/widgets/EditBox.h"

#include <cassert>
#include <cstring>
#include <tinyxml.h>

namespace
{
const engine::Point kAccountAt(-10, 62);
const engine::Point kPasswordAt(-10, -7);

void showMessage(const char* key, engine::Node* panel)
{
    // Flag false: the box goes on the login screen, not on the panel.
    MessageBox2::onSetMessage(GameRes::resGetUIMessage(key).c_str(), panel, false, std::string());
}
} // namespace

const char* const LoginFrame::LAYOUT = "ccb/LoginFrame.ccbi";
const char* const LoginFrame::LAST_ACCOUNT = "lastAccount";
const char* const LoginFrame::LOGIN_SOUND = "soundeff/soundeff_0004.wav";

LoginFrame::LoginFrame()
    : m_pAccountBox(nullptr)
    , m_pPasswordBox(nullptr)
{
}

LoginFrame::~LoginFrame() = default;

LoginFrame* LoginFrame::create()
{
    return layoutbound::create<LoginFrame>();
}

LoginFrame* LoginFrame::Load()
{
    return layoutbound::load<LoginFrame>(LAYOUT);
}

// The three tests run in order and stop at the first failure, so uid is to be used only when the
// result is true. It is static because the registration panel reads its own login answer with it.
bool LoginFrame::answeredUserId(engine::HttpResponse* response, std::string& uid)
{
    TiXmlDocument doc;
    return WebCall::parseAnswer(response, doc) && WebCall::singleValue(doc, uid) && !uid.empty();
}

void LoginFrame::onLogin(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // A box that was never built reads as empty text and so ends in the message for a missing
    // account.
    const std::string account = m_pAccountBox != nullptr ? m_pAccountBox->getText() : "";
    const std::string password = m_pPasswordBox != nullptr ? m_pPasswordBox->getText() : "";
    // The account is tested before the password, so with both empty only "LoginError2" is shown.
    if (account.empty())
    {
        showMessage("LoginError2", this);
        return;
    }
    if (password.empty())
    {
        showMessage("LoginError3", this);
        return;
    }
    doLogin();
}

void LoginFrame::onRegister(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // The panel has to be a direct child of a LoginScene, which owns the switch between panels;
    // putting it under another node breaks this lookup.
    LoginScene* pLoginScene = dynamic_cast<LoginScene*>(getParent());
    assert(pLoginScene && "pLoginScene");
    pLoginScene->setOnRegister();
}

// Can be called without onLogin, so it tests the boxes again; empty entries, however, are turned
// away only in onLogin.
void LoginFrame::doLogin()
{
    if (m_pAccountBox == nullptr || m_pPasswordBox == nullptr)
    {
        return;
    }
    const std::string account = m_pAccountBox->getText();
    // The form encoder takes values of any length whole.
    engine::HttpForm form;
    form.add("account", account).add("psw", m_pPasswordBox->getText());
    WebCall::post(WebCall::gameUrl("login"), form, this,
                  HTTPRESPONSE_SEL(LoginFrame::onLoginResult));
    Transferring::onTransferring(this, false);
    engine::UserDefault& store = engine::UserDefault::getInstance();
    // Saved when the login is sent, not when it succeeds, so a refused account name is also filled
    // in next time. The flush writes it out at once instead of leaving it for later.
    store.setStringForKey(LAST_ACCOUNT, account);
    store.flush();
}

void LoginFrame::onLoginResult(engine::Node*, engine::HttpResponse* response)
{
    // Closed before the answer is examined, so every return below leaves the panel usable again.
    Transferring::onTransferringClosed(this);
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    std::string uid;
    if (!answeredUserId(response, uid))
    {
        showMessage("LoginError1", this);
        return;
    }
    ClientLogicPtr session = GameApp::DC();
    if (!session)
    {
        return;
    }
    // The update calls below take no user id, so it has to be in the session before they run.
    session->m_uid = uid;
    if (!WebCall::onStage(this))
    {
        return;
    }
    session->updateRole();
    session->updateDayly();
    session->updateSceneRecord();
    engine::AudioEngine::getInstance().playEffect(LOGIN_SOUND);
}

engine::SEL_MenuHandler LoginFrame::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler LoginFrame::onResolveControlSelector(engine::Object* target,
                                                                const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onLogin") == 0)
    {
        return CONTROL_SEL(LoginFrame::onLogin);
    }
    if (std::strcmp(name, "onRegister") == 0)
    {
        return CONTROL_SEL(LoginFrame::onRegister);
    }
    return nullptr;
}

// Nothing is bound from the layout: the only nodes this panel keeps are the boxes built in
// onNodeLoaded.
bool LoginFrame::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void LoginFrame::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    m_pAccountBox = inputbox::make("UserName", false);
    addChild(m_pAccountBox);
    m_pPasswordBox = inputbox::make("Password", true);
    addChild(m_pPasswordBox);
    const std::string last = engine::UserDefault::getInstance().getStringForKey(LAST_ACCOUNT, "");
    // On a first start the stored name is empty, and the box is left alone to show its
    // placeholder.
    if (!last.empty())
    {
        m_pAccountBox->setText(last);
    }
    m_pAccountBox->setPosition(kAccountAt);
    m_pPasswordBox->setPosition(kPasswordAt);
}
