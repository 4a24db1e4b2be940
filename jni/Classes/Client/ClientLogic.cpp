#include "ClientLogic.h"

#include "Battle.h"
#include "EventCallback.h"
#include "GameApp.h"
#include "GameRes.h"
#include "NTF_BattleBegin.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"
#include "RSP_RoleReady.h"
#include "Role.h"
#include "SEV_PvPRoleJoin.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpForm.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"
#include "engine/textures/SpriteFrameCache.h"
#include "testGameEvent.h"

#include <cassert>
#include <map>
#include <tinyxml.h>

namespace
{
// Build settings sent with the login.
const char* const kPlatform = "tavex";
const char* const kLanguage = "zh";

// The version check's state until it answers.
const char* const kUpdateUrlWaiting = "wait";

// The interface sprite sheets, in load order.
const char* const kInterfaceSheets[] = {"ui/UI1.plist", "ui/UI2.plist", "ui/UI3.plist",
                                        "ui/UI4.plist", "langruage/UIlang.plist"};

const int kStartChoice = 1;

void sendRequest(const std::string& url, engine::HttpRequest::Type type, const std::string& body,
                 const std::string& tag, ClientLogic* target, engine::SEL_HttpResponse selector)
{
    engine::HttpRequest* request = new engine::HttpRequest;
    request->setUrl(url);
    request->setRequestType(type);
    if (type == engine::HttpRequest::kHttpPost)
    {
        request->setRequestData(body);
    }
    request->setTag(tag);
    request->setResponseCallback(target, selector);
    engine::HttpClient::getInstance().send(request);
    request->release();
}

// The common start of every answer: logs it, and false when there is no
// answer or its transfer failed.
bool answerArrived(engine::HttpResponse* response)
{
    if (response == nullptr)
    {
        return false;
    }
    const std::string& tag = response->getHttpRequest()->getTag();
    if (!tag.empty())
    {
        engine::logInfo("%s completed", tag.c_str());
    }
    engine::logInfo("response code: %ld", response->getResponseCode());
    if (!response->isSucceed())
    {
        engine::logWarning("response failed");
        engine::logWarning("error buffer: %s", response->getErrorBuffer().c_str());
        return false;
    }
    return true;
}

std::string bodyText(engine::HttpResponse* response)
{
    const std::vector<char>& data = response->getResponseData();
    return std::string(data.begin(), data.end());
}

// Parses the answer's body; false unless it is a whole XML document with a
// root element.
bool parseAnswer(engine::HttpResponse* response, TiXmlDocument& doc)
{
    // Bytes as they are: TinyXML's UTF-8 mode reads past the end of a text
    // that ends inside a multi-byte character.
    doc.Parse(bodyText(response).c_str(), nullptr, TIXML_ENCODING_LEGACY);
    return !doc.Error() && doc.RootElement() != nullptr;
}
} // namespace

std::string ClientLogic::s_myDomain;

ClientLogic::ClientLogic()
    : m_localMode(true)
    , m_playerIdFilter(false)
    , m_pendingBattleLayer(NULL)
    , m_pendingBattleScene(NULL)
    , m_preloadCount(0)
    , m_updateUrl(kUpdateUrlWaiting)
    , m_playerEntered(false)
    , m_fstRecharge(0)
    , m_freeCashapon(0)
    , m_showWelcome(true)
    , m_playerId(0)
    , m_difficulty(kStartChoice)
    , m_sceneId(kStartChoice)
    , m_levelId(kStartChoice)
    , m_battleWon(false)
    , m_battleMode(0)
    , m_noticeShown(false)
    , m_cardMenuOpen(false)
    , m_resourcesDirty(false)
    , m_hostMissing(false)
    , m_pvpPeerJoined(false)
    , m_levelsGained(0)
{
}

ClientLogic::~ClientLogic()
{
}

void ClientLogic::init()
{
    GameApp* app = GameApp::App();
    assert(app != NULL);
    // TODO(startup): the entrance and the version calls.
    m_localOperator.install(EventCallback(this, &ClientLogic::handelTestEvent));
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPJoinBattle));
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPPlayerEnter));
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPRoleReady));
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelBattleBegin));
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelPvPRoleJoin));
    // TODO(widgets): the layout loaders of the common widgets.
    GameRes::loadRes(false);
    // The sheets ship with the host; a missing one is logged and skipped.
    for (const char* sheet : kInterfaceSheets)
    {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
    m_bgmName.clear();
    m_noticeShown = false;
    m_cardMenuOpen = false;
    m_showWelcome = true;
    m_levelsGained = 0;
}

void ClientLogic::uninstallHandlers()
{
    GameApp* app = GameApp::App();
    if (app == NULL)
    {
        return;
    }
    app->uninstallRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPJoinBattle));
    app->uninstallRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPPlayerEnter));
    app->uninstallRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPRoleReady));
    app->uninstallRemoteEventHandle(EventCallback(this, &ClientLogic::handelBattleBegin));
    app->uninstallRemoteEventHandle(EventCallback(this, &ClientLogic::handelPvPRoleJoin));
}

void ClientLogic::tick(unsigned long /*elapsed*/)
{
    if (!m_loginSid.empty() && !s_myDomain.empty() &&
        GameRes::s_DataCheckState == GameRes::CHECK_CURRENT && m_updateUrl.empty())
    {
        realLoginBySid();
    }
    // TODO(orders): the purchase-order poll.
    // TODO(time): the server time.
}

void ClientLogic::notify(const GameEventPtr& event)
{
    m_localOperator.notify(event.get());
}

void ClientLogic::receiveServerEvent(const GameEventPtr& event)
{
    GameApp* app = GameApp::App();
    if (app)
    {
        app->receiveServerEvent(event.get());
    }
}

void ClientLogic::hostNotExist()
{
    m_hostMissing = true;
}

void ClientLogic::enemyLostConnect()
{
    // TODO(client): a battle the session holds counts as under way too.
    if (!m_pvpPeerJoined)
    {
        // TODO(pvp): restart matchmaking on the open matchmaking box.
        return;
    }
    m_pvpPeerJoined = false;
    m_battleWon = true;
    // TODO(pvp): the result popup with a gold and an experience reward of 0.
}

void ClientLogic::handelTestEvent(testGameEvent* /*e*/)
{
}

void ClientLogic::handelRSPJoinBattle(RSP_JoinBattle* /*e*/)
{
}

void ClientLogic::handelRSPPlayerEnter(RSP_PlayerEnter* e)
{
    m_playerId = e->playerId;
    m_playerEntered = true;
}

void ClientLogic::handelRSPRoleReady(RSP_RoleReady* e)
{
    if (!m_localRole)
    {
        return;
    }
    m_localRole->m_oid = e->roleOid;
    m_localRole->m_side = e->side;
}

void ClientLogic::handelBattleBegin(NTF_BattleBegin* /*e*/)
{
    // TODO(battle-layer): open the battle screen.
}

void ClientLogic::handelPvPRoleJoin(SEV_PvPRoleJoin* /*e*/)
{
    m_pvpPeerJoined = true;
    // TODO(battle-end): tell the web service that the battle starts.
}

RolePtr ClientLogic::getCurrentRole() const
{
    return m_battle ? m_battle->findPlayerRole(m_playerId) : RolePtr();
}

void ClientLogic::changeBGM(const std::string& name)
{
    if (name.empty() || name == m_bgmName)
    {
        return;
    }
    m_bgmName = name;
    engine::AudioEngine::getInstance().playBackgroundMusic(
        FileUtils::getInstance().fullPathForFilename("music/" + name + ".mp3"), true);
}

void ClientLogic::dataCheck()
{
    sendRequest("http://" + s_myDomain + "/magic.asmx/getDataCheck", engine::HttpRequest::kHttpGet,
                std::string(), std::string(), this,
                HTTPRESPONSE_SEL(ClientLogic::onGetDataCheckResult));
}

void ClientLogic::onGetDataCheckResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    if (!parseAnswer(response, doc))
    {
        engine::logWarning("data check: the list does not parse");
        return;
    }
    GameRes::getServerData(doc.RootElement());

    bool anyStale = false;
    for (std::map<std::string, int>::const_iterator it = GameRes::m_fileCheckState.begin();
         it != GameRes::m_fileCheckState.end(); ++it)
    {
        if (it->second == GameRes::FILE_STALE)
        {
            anyStale = true;
            downLoadDataFile(it->first);
        }
    }
    if (!anyStale)
    {
        GameRes::s_DataCheckState = GameRes::CHECK_CURRENT;
    }
}

void ClientLogic::downLoadDataFile(const std::string& name)
{
    if (!GameRes::isDataFileName(name))
    {
        engine::logWarning("data check: refused file name");
        return;
    }
    GameRes::m_fileCheckState[name] = GameRes::FILE_DOWNLOADING;
    sendRequest("http://" + s_myDomain + "/data/" + name, engine::HttpRequest::kHttpGet,
                std::string(), name, this, HTTPRESPONSE_SEL(ClientLogic::downLoadDataFileResult));
}

void ClientLogic::downLoadDataFileResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!answerArrived(response))
    {
        return;
    }
    // A body that is not a whole document is not saved: the file stays
    // pending, as after a failed transfer.
    if (!GameRes::saveFile(bodyText(response), response->getHttpRequest()->getTag()))
    {
        return;
    }
    updateCheckState();
}

void ClientLogic::updateCheckState()
{
    for (std::map<std::string, int>::const_iterator it = GameRes::m_fileCheckState.begin();
         it != GameRes::m_fileCheckState.end(); ++it)
    {
        if (it->second != GameRes::FILE_CURRENT)
        {
            return;
        }
    }
    GameRes::loadRes(true);
    GameRes::s_DataCheckState = GameRes::CHECK_CURRENT;
}

void ClientLogic::loginBySid(const std::string& sid)
{
    m_loginSid = sid;
}

void ClientLogic::_loginBySid(ClientLogic* session, const std::string& sid)
{
    if (session != NULL)
    {
        session->loginBySid(sid);
    }
}

void ClientLogic::_logOut(ClientLogic* session)
{
    if (session != NULL)
    {
        session->logOut();
    }
}

void ClientLogic::logOut()
{
    // TODO(login): leave player battles, reset the tutorial, a fresh login scene.
}

void ClientLogic::realLoginBySid()
{
    if (m_loginSid.empty())
    {
        return;
    }
    engine::HttpForm form;
    form.add("sid", m_loginSid).add("plantform", kPlatform).add("langurage", kLanguage);
    sendRequest("http://" + s_myDomain + "/magic.asmx/loginBySid", engine::HttpRequest::kHttpPost,
                form.str(), std::string(), this, HTTPRESPONSE_SEL(ClientLogic::onLoginResult));
    m_loginSid.clear();
    engine::logInfo("login by session id sent");
}

void ClientLogic::onLoginResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    if (!parseAnswer(response, doc))
    {
        return;
    }
    const TiXmlNode* text = doc.RootElement()->FirstChild();
    if (text != nullptr)
    {
        m_uid = text->ValueStr();
    }
}
