#pragma once

// A small battle to run skill actions in: one hero on each side, each with a
// controller that records what the side is told, a listener that records
// what the battle posts to its service, and a scripted random source.

#include "ActionFactory.h"
#include "Battle.h"
#include "BattleEventListener.h"
#include "Creature.h"
#include "EVF_BattleEvent.h"
#include "Role.h"
#include "Skill.h"
#include "SkillAction.h"
#include "SkillActionContex.h"
#include "SkillEffect.h"
#include "Team.h"
#include "support/RecordingController.h"
#include "support/ScriptedBoardRandom.h"

#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <vector>

class RecordingBattleListener : public BattleEventListener
{
public:
    void handleBattleEvent(EVF_BattleEvent* event) override { m_events.push_back(event->event); }

    template <class T> std::vector<boost::shared_ptr<T>> eventsOf() const
    {
        std::vector<boost::shared_ptr<T>> found;
        for (const GameEventPtr& event : m_events)
        {
            if (boost::shared_ptr<T> typed = boost::dynamic_pointer_cast<T>(event))
                found.push_back(typed);
        }
        return found;
    }

    std::vector<GameEventPtr> m_events;
};

struct ActionBattle : ::testing::Test
{
    ActionBattle()
        : battle(7, 1)
        , hero(new Role)
        , enemy(new Role)
    {
        battle.m_team1.reset(new Team(1));
        battle.m_team2.reset(new Team(2));
        battle.addRole(1, hero);
        battle.addRole(2, enemy);
        hero->setControl(&heroSide);
        enemy->setControl(&enemySide);
        battle.registEventHandle(&service);
    }

    // A creature placed on a side for its first hero; dead when hp is 0.
    CreaturePtr place(int side, int slot, int hp = 50, int ad = 10)
    {
        CreaturePtr creature(new Creature);
        creature->m_oid = battle.m_idge.nextInt();
        creature->m_maxHp = hp > 0 ? hp : 1;
        creature->m_ad = ad;
        RolePtr owner = battle.getTeam(side)->getRoleByIndex(0);
        EXPECT_TRUE(battle.sommon(creature, owner.get(), slot));
        if (hp <= 0)
            creature->m_hp = 0;
        return creature;
    }

    // An action of the element's kind, imported from the element.
    template <class A> boost::shared_ptr<A> action(const char* xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml);
        TiXmlElement* element = doc.RootElement();
        EXPECT_TRUE(element) << xml;
        if (!element)
            return boost::shared_ptr<A>();
        SkillActionPtr created = ActionFactory::createIns(element->ValueStr());
        EXPECT_TRUE(created) << xml;
        if (!created)
            return boost::shared_ptr<A>();
        created->import(element);
        boost::shared_ptr<A> typed = boost::dynamic_pointer_cast<A>(created);
        EXPECT_TRUE(typed) << xml;
        return typed;
    }

    // Contexts: a skill cast with the given ability power and attack, an
    // effect with the given stacks.
    SkillActionContex skillContext(int ap = 0, int ad = 0)
    {
        skill.id = 21;
        skill.m_castAp = ap;
        skill.m_castAd = ad;
        return SkillActionContex(&skill);
    }
    SkillActionContex effectContext(int stacks, int ap = 0, int ad = 0)
    {
        effect.id = 31;
        effect.m_count = stacks;
        effect.m_casterAp = ap;
        effect.m_casterAd = ad;
        return SkillActionContex(&effect);
    }

    ScopedBoardRandom random;
    Battle battle;
    RolePtr hero;
    RolePtr enemy;
    RecordingController heroSide{1};
    RecordingController enemySide{2};
    RecordingBattleListener service;
    Skill skill;
    SkillEffect effect;
};
