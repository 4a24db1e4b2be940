/*
 * Gives each hero that enters a scene a new walk and moves it on request. Every walk is set up
 * with m_operator, and a start event notified there becomes a create and a start request sent
 * through the server's normal client entry. The roles hold the walks; the service keeps weak
 * pointers, which it needs to detach the walks when it is destroyed.
 */
#include "SceneSvr.h"

#include "Battle.h"
#include "BattleMode.h"
#include "BattleSvr.h"
#include "REQ_CreateBattle.h"
#include "REQ_EnterScene.h"
#include "REQ_SceneMove.h"
#include "REQ_StartBattle.h"
#include "RSP_EnterScene.h"
#include "Role.h"
#include "SEV_StartPveBattle.h"
#include "SceneData.h"
#include "ServerLogic.h"

SceneSvr::SceneSvr()
{
}

SceneSvr::~SceneSvr()
{
    for (size_t i = 0; i < m_walks.size(); ++i)
    {
        if (SceneDataPtr walk = m_walks[i].lock())
        {
            // Walks still alive hold a raw pointer to m_operator, which is about to go. One that
            // points at another operator by now is left as it is.
            if (walk->m_operator == &m_operator)
            {
                walk->m_operator = NULL;
            }
        }
    }
}

void SceneSvr::onInstall()
{
    ServerLogic* logic = App();
    logic->installRemoteEventHandle(EventCallback(this, &SceneSvr::handle_REQ_EnterScene));
    logic->installRemoteEventHandle(EventCallback(this, &SceneSvr::handle_REQ_SceneMove));
    // This handler goes on the service's own operator, not the server's, so it hears what the
    // walks notify rather than client requests.
    m_operator.install(EventCallback(this, &SceneSvr::onPlayerStartBattle));
}

void SceneSvr::handle_REQ_EnterScene(REQ_EnterScene* e)
{
    RolePtr role = App()->findPlayerRole(e->m_playerId);
    if (!role)
    {
        return;
    }
    SceneDataPtr scene(new SceneData);
    scene->init(&m_operator);
    // Replacing the role's walk before the sweep lets the old one expire in time to be dropped, if
    // nothing else holds it. The sweep keeps m_walks from growing with every entry.
    role->m_scene = scene;
    std::vector<boost::weak_ptr<SceneData>> live;
    for (size_t i = 0; i < m_walks.size(); ++i)
    {
        if (!m_walks[i].expired())
        {
            live.push_back(m_walks[i]);
        }
    }
    live.push_back(scene);
    m_walks.swap(live);

    boost::shared_ptr<RSP_EnterScene> answer(new RSP_EnterScene);
    answer->scene = scene;
    role->notify(answer);
}

void SceneSvr::handle_REQ_SceneMove(REQ_SceneMove* e)
{
    RolePtr role = App()->findPlayerRole(e->m_playerId);
    if (!role || !role->m_scene)
    {
        return;
    }
    // The map is not walked from inside a battle.
    if (inBattle(e->m_playerId))
    {
        return;
    }
    // The local pointer keeps the walk alive during the move, even if something the move sets off
    // replaces role->m_scene.
    SceneDataPtr scene = role->m_scene;
    scene->move(role.get(), LinkDir_Forward);
}

void SceneSvr::onPlayerStartBattle(SEV_StartPveBattle* e)
{
    const int playerId = e->m_playerId;
    if (inBattle(playerId))
    {
        return;
    }
    // receiveClientEvent takes a raw pointer and handles the request before it returns. So the
    // local shared pointer is enough to own it, and the create request is done before the start
    // request goes in.
    boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
    create->m_playerId = playerId;
    create->roleDataId = e->monsterId;
    create->mode = BattleMode_Monster;
    create->level = MONSTER_LEVEL;
    create->power = MONSTER_POWER;
    App()->receiveClientEvent(create.get());

    boost::shared_ptr<REQ_StartBattle> start(new REQ_StartBattle);
    start->m_playerId = playerId;
    start->reserved = 0;
    start->stageCode = STAGE_CODE;
    App()->receiveClientEvent(start.get());
}

bool SceneSvr::inBattle(int playerId) const
{
    const BattleSvrPtr& battles = App()->getBattleSvr();
    if (!battles)
    {
        return false;
    }
    BattlePtr battle = battles->findBattleWithPlayer(playerId);
    // A battle that is created but not yet running does not count, so it blocks neither walking
    // nor a new start.
    return battle && battle->m_running && !battle->m_ended;
}
