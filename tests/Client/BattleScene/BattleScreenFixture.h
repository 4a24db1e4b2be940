#ifndef GAME_TESTS_CLIENT_BATTLESCENE_BATTLESCREENFIXTURE_H
#define GAME_TESTS_CLIENT_BATTLESCENE_BATTLESCREENFIXTURE_H

#include "Battle.h"
#include "BattleScene.h"
#include "BejeweledBoardC.h"
#include "CBBInit.h"
#include "GameRes.h"
#include "LocalNetWork.h"
#include "NTF_BattleBegin.h"
#include "REQ_BackControl.h"
#include "REQ_CancleSkill.h"
#include "REQ_ChangeTurn.h"
#include "REQ_SelectTargetOk.h"
#include "REQ_UseSkill.h"
#include "Role.h"
#include "ServerLogic.h"
#include "Skill.h"
#include "Team.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// A battle of the player's hero (side 1, object id 2, played from this
// phone, no own hero as in the debug menu's games) against a computer's
// hero (side 2, object id 1),
// shown on the battle screen over a board of seven rows without runs. The
// requests the screen sends reach the in-process server and are recorded.
class BattleScreenFixture : public SessionFixture
{
protected:
    static const int N = CBejeweledBoardC::BOARD_SIZE;
    static const int kPastTheTutorial = 1000;

    void SetUp() override
    {
        SessionFixture::SetUp();
        battle = boost::make_shared<Battle>(1, session().m_playerId);
        battle->m_team1 = boost::make_shared<Team>(1);
        battle->m_team2 = boost::make_shared<Team>(2);
        hero = boost::make_shared<Role>();
        hero->m_pic = "role/hero";
        hero->m_party = 2;
        hero->m_playerId = session().m_playerId;
        enemy = boost::make_shared<Role>();
        enemy->m_pic = "role/enemy";
        enemy->m_party = 4;
        enemy->m_power = 1;
        // The computer's hero joins first, as on the in-process server.
        battle->addRole(2, enemy);
        battle->addRole(1, hero);
        ServerLogicPtr server = static_cast<LocalNetWork&>(*app->getNetWork()).serverLogic;
        server->installRemoteEventHandle(useSkills.callback());
        server->installRemoteEventHandle(hostings.callback());
        server->installRemoteEventHandle(turnEnds.callback());
        server->installRemoteEventHandle(cancels.callback());
        server->installRemoteEventHandle(picks.callback());
        // Past the tutorial: no overlay takes the touches.
        Tutorial::setTutorialStep(kPastTheTutorial);
        engine::Logger::getInstance().clear();
    }

    static SkillPtr dataSkill(int id)
    {
        SkillPtr skill = boost::make_shared<Skill>();
        skill->import(GameRes::resFindSkillData(id));
        return skill;
    }

    // No runs anywhere, and none after swapping (2, 3) with (3, 3).
    static CBBInitPtr calmBoard()
    {
        static const int kTypes[N][N] = {{1, 2, 3, 4, 1, 2, 3}, {4, 1, 2, 3, 4, 1, 2},
                                         {3, 4, 1, 2, 3, 4, 1}, {2, 3, 4, 1, 2, 3, 4},
                                         {1, 2, 3, 4, 1, 2, 3}, {4, 1, 2, 3, 4, 1, 2},
                                         {3, 4, 1, 2, 3, 4, 1}};
        CBBInitPtr init = boost::make_shared<CBBInit>();
        for (int y = 0; y < N; ++y)
        {
            for (int x = 0; x < N; ++x)
            {
                init->m_mxTID[y][x] = kTypes[y][x];
                init->m_mxOID[y][x] = 100 + y * N + x;
            }
        }
        return init;
    }

    // Built off stage, then on stage once the cross-fade has ended.
    void showBattle()
    {
        NTF_BattleBegin notice;
        notice.battle = battle;
        notice.board = calmBoard();
        session().handelBattleBegin(&notice);
        driver.frames(30);
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        ASSERT_NE(nullptr, scene);
        for (engine::Node* child : scene->getChildren())
        {
            if (BattleScene* shown = dynamic_cast<BattleScene*>(child))
            {
                layer = shown;
            }
        }
        ASSERT_NE(nullptr, layer);
        ASSERT_TRUE(layer->m_pBoard->m_qeNventCache.empty());
        engine::AudioEngine::getInstance().clear();
    }

    void deliver(GameEvent& event) { app->receiveServerEvent(&event); }

    // Where a touch on the board's cell lands.
    engine::Point cellAt(int x, int y) const
    {
        return layer->m_pBoard->convertToWorldSpace(CBejeweledBoardC::getPoint(x, y));
    }
    static engine::Point centreOf(const engine::Node* node)
    {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    }
    bool queueEmpty() const { return layer->m_pBoard->m_qeNventCache.empty(); }
    std::vector<std::string> played() const
    {
        return engine::AudioEngine::getInstance().getPlayedEffects();
    }

    BattlePtr battle;
    RolePtr hero;
    RolePtr enemy;
    BattleScene* layer = nullptr;
    testsupport::EventRecorder<REQ_UseSkill> useSkills;
    testsupport::EventRecorder<REQ_BackControl> hostings;
    testsupport::EventRecorder<REQ_ChangeTurn> turnEnds;
    testsupport::EventRecorder<REQ_CancleSkill> cancels;
    testsupport::EventRecorder<REQ_SelectTargetOk> picks;
};

#endif
