/*
 * Registers an account and then logs it in without further input. confirmRegister validates the
 * four entries and posts them; an answer of 0 leads confirmRegisterResult to onRegisterToLogin,
 * which posts a login with the same boxes. From there the flow follows LoginFrame: the user id
 * goes into the session, then role and scene record are requested. Each request puts up the
 * Transferring notice, and its result handler closes it once an answer has arrived.
 */
#include "LoginScene/LoginRegister.h"

#include "ClientLogic.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/Transferring.h"
#include "EntranceSetting.h"
#include "GameApp.h"
#include "GameRes.h"
#include "LoginScene/InputBox.h"
#include "LoginScene/LoginFrame.h"
#include "LoginScene/LoginScene.h"
#include "WebCall.h"
#include "engine/audio/AudioEngine.h"
#include "engine/http/HttpForm.h"
#include "engine/widgets/EditBox.h"

#include <cassert>
#include <cstring>
#include <tinyxml.h>

namespace
{
const engine::Point kAccountAt(-10, 100);
const engine::Point kPasswordAt(-10, 57);
const engine::Point kPassword2At(-10, 13);
const engine::Point kEmailAt(-10, -30);
// The registration's answer.
const int kRegistered = 0;
// Leads to the message "RegistError1". A number other than these two ends the attempt without a
// message.
const int kRefused = 1;

// Treats a missing box as an empty entry, so checkEntries reports it like a field left blank.
std::string textOf(const engine::EditBox* box)
{
    return box != nullptr ? box->getText() : std::string();
}

void showMessage(const char* key, engine::Node* panel)
{
    // Flag false: the box goes on the login screen, not on the panel.
    MessageBox2::onSetMessage(GameRes::resGetUIMessage(key).c_str(), panel, false, std::string());
}

// The position counts from the panel, which becomes the owner; the pointer returned is for reading
// the text later and must not be released.
engine::EditBox* addBox(engine::Node* panel, const char* placeholderKey, bool password,
                        const engine::Point& at)
{
    engine::EditBox* box = inputbox::make(placeholderKey, password);
    box->setPosition(at);
    panel->addChild(box);
    return box;
}
} // namespace

const char* const LoginRegister::LAYOUT = "ccb/LoginRegister.ccbi";

LoginRegister::LoginRegister()
    : m_pAccountBox(nullptr)
    , m_pPasswordBox(nullptr)
    , m_pPassword2Box(nullptr)
    , m_pEmailBox(nullptr)
{
}

LoginRegister::~LoginRegister() = default;

LoginRegister* LoginRegister::create()
{
    return layoutbound::create<LoginRegister>();
}

LoginRegister* LoginRegister::Load()
{
    return layoutbound::load<LoginRegister>(LAYOUT);
}

const char* LoginRegister::checkEntries(const std::string& account, const std::string& password,
                                        const std::string& password2, const std::string& email)
{
    if (account.empty())
    {
        return "RegistError2";
    }
    if (password.empty())
    {
        return "RegistError3";
    }
    // The first password is known to be filled here, so an empty repetition counts as a mismatch
    // and needs no test of its own.
    if (password != password2)
    {
        return "RegistError4";
    }
    if (email.empty())
    {
        return "RegistError5";
    }
    // Both marks anywhere, in any order.
    if (email.find('@') == std::string::npos || email.find('.') == std::string::npos)
    {
        return "RegistError6";
    }
    return nullptr;
}

void LoginRegister::confirmRegister(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    const std::string account = textOf(m_pAccountBox);
    const std::string password = textOf(m_pPasswordBox);
    const std::string email = textOf(m_pEmailBox);
    // The repeated password is used for this comparison alone and is not sent.
    if (const char* failed = checkEntries(account, password, textOf(m_pPassword2Box), email))
    {
        showMessage(failed, this);
        return;
    }
    const EntranceSetting& setting = EntranceSetting::getInstance();
    engine::HttpForm form;
    // The keys go out exactly as spelled, "plantform" and "langurage" included; they are part of
    // the request, so changing a letter here changes what the service receives.
    form.add("account", account)
        .add("psw", password)
        .add("email", email)
        .add("plantform", setting.platform())
        .add("langurage", setting.language());
    WebCall::post(WebCall::gameUrl("registAccount"), form, this,
                  HTTPRESPONSE_SEL(LoginRegister::confirmRegisterResult));
    Transferring::onTransferring(this, false);
}

void LoginRegister::confirmRegisterResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    std::string text;
    // Starts at the value that means success, so it may be compared only after readCode has
    // accepted the text. The return below keeps an unreadable answer from passing as a
    // registration.
    int result = 0;
    // Only a whole number is a result: any other text registers nothing.
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, text) ||
        !WebCall::readCode(text, result))
    {
        return;
    }
    // If the panel has left the stage, a 0 fails this test and the next one too, so no login
    // follows; the account exists all the same.
    if (result == kRegistered && WebCall::onStage(this))
    {
        onRegisterToLogin();
    }
    else if (result == kRefused)
    {
        showMessage("RegistError1", this);
    }
}

// Reads account and password from the boxes again instead of keeping them since confirmRegister,
// so it needs the panel and its boxes alive. Unlike LoginFrame::doLogin, it leaves the remembered
// account name as it was.
void LoginRegister::onRegisterToLogin()
{
    engine::HttpForm form;
    form.add("account", textOf(m_pAccountBox)).add("psw", textOf(m_pPasswordBox));
    WebCall::post(WebCall::gameUrl("login"), form, this,
                  HTTPRESPONSE_SEL(LoginRegister::onRegisterToLoginResult));
    Transferring::onTransferring(this, false);
}

void LoginRegister::onRegisterToLoginResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed(this);
    std::string uid;
    // Shares LoginFrame's reading of the answer, so both ways of logging in accept the same
    // replies and show the same message on failure.
    if (!LoginFrame::answeredUserId(response, uid))
    {
        showMessage("LoginError1", this);
        return;
    }
    ClientLogicPtr session = GameApp::DC();
    if (!session)
    {
        return;
    }
    // Set ahead of the updates, which take no id of their own, and kept even if the panel has gone
    // by now.
    session->m_uid = uid;
    if (!WebCall::onStage(this))
    {
        return;
    }
    // The daily data follows once the hero has been created.
    session->updateRole();
    session->updateSceneRecord();
    engine::AudioEngine::getInstance().playEffect(LoginFrame::LOGIN_SOUND);
}

void LoginRegister::returnRegister(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // As in LoginFrame::onRegister, the parent itself must be the LoginScene, since it is the one
    // that puts the login panel back.
    LoginScene* pLoginScene = dynamic_cast<LoginScene*>(getParent());
    assert(pLoginScene && "pLoginScene");
    pLoginScene->setOnLogin();
}

engine::SEL_MenuHandler LoginRegister::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

// Both buttons are controls, so the menu resolver above has nothing to offer. The names are those
// written in the layout and must change together with it.
engine::SEL_ControlHandler LoginRegister::onResolveControlSelector(engine::Object* target,
                                                                   const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "confirmRegister") == 0)
    {
        return CONTROL_SEL(LoginRegister::confirmRegister);
    }
    if (std::strcmp(name, "returnRegister") == 0)
    {
        return CONTROL_SEL(LoginRegister::returnRegister);
    }
    return nullptr;
}

bool LoginRegister::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

// Placed from top to bottom in the order checkEntries tests them, so the first message concerns
// the uppermost faulty field. Both password boxes hide their characters; the e-mail box does not.
void LoginRegister::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    m_pAccountBox = addBox(this, "UserName", false, kAccountAt);
    m_pPasswordBox = addBox(this, "Password", true, kPasswordAt);
    m_pPassword2Box = addBox(this, "Password2", true, kPassword2At);
    m_pEmailBox = addBox(this, "EmailAddress", false, kEmailAt);
}
