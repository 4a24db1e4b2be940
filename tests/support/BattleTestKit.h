#pragma once

// A battle of two sides for tests: roles with recording controllers, a
// scripted random source, and small helpers to play moves.

#include "Battle.h"
#include "BattleCmd.h"
#include "BattleEventListener.h"
#include "Creature.h"
#include "EVF_BattleEvent.h"
#include "NTF_ChangeTurn.h"
#include "Role.h"
#include "Team.h"
#include "support/RecordingController.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>

// A listener that keeps what the battle posts to it.
struct RecordingListener : BattleEventListener
{
    void handleBattleEvent(EVF_BattleEvent* event) override
    {
        battleIds.push_back(event->battleId);
        events.push_back(event->event);
    }
    std::vector<int> battleIds;
    std::vector<GameEventPtr> events;
};

// A command that does nothing.
struct IdleCmd : BattleCmd
{
    IdleCmd()
        : BattleCmd(0)
    {
    }
    std::string getType() override { return "idle"; }
    bool excute(Battle*, int, int) override { return true; }
};

// Two sides, each with the roles added. Roles are numbered 1, 2, ... in the
// order added; side 1's have the higher battle point and move first. Draws
// come from a script (an empty one draws from a fixed seed).
struct BattleFixture : ::testing::Test
{
    BattleFixture()
        : battle(new Battle(5, 1))
    {
        battle->m_team1.reset(new Team(1));
        battle->m_team2.reset(new Team(2));
    }

    RolePtr addRole(int side)
    {
        RolePtr role(new Role);
        controllers.push_back(RecordingController(side));
        role->setControl(&controllers.back());
        role->m_level = side == 1 ? 2 : 1;
        battle->addRole(side, role);
        return role;
    }

    // A living creature with that attack and life, summoned for the side's first role.
    CreaturePtr addCreature(int side, int slot, int ad, int hp)
    {
        CreaturePtr creature(new Creature);
        creature->m_oid = battle->m_idge.nextInt();
        creature->m_ad = ad;
        creature->m_maxHp = hp;
        RolePtr owner = battle->getTeam(side)->getRoleByIndex(0);
        EXPECT_TRUE(battle->sommon(creature, owner.get(), slot));
        return creature;
    }

    // Object ids of the roles given the turn, as the first role's controller saw them.
    std::vector<int> turns() const
    {
        std::vector<int> oids;
        if (controllers.empty())
            return oids;
        for (const NTF_ChangeTurnPtr& turn : controllers.front().eventsOf<NTF_ChangeTurn>())
            oids.push_back(turn->roleOid);
        return oids;
    }

    // The current role makes a move that changes nothing on the board.
    void move()
    {
        CCAnalysisRequest request;
        battle->runAnalysis(battle->getCurrentRole()->m_playerId, request);
        battle->moveEnd();
    }

    ScopedBoardRandom random;
    BattlePtr battle;
    // One controller per role, with the side number as its player id.
    std::list<RecordingController> controllers;
};
