#pragma once

// Two heroes with plenty of life in a battle, fighters summoned for them,
// data rows put in place for one test, and readers of what the fighters
// announced.

#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "GameRes.h"
#include "NTF_AddEffect.h"
#include "NTF_RemoveEffect.h"
#include "NTF_TrigerEffect.h"
#include "SkillEffect.h"
#include "support/BattleTestKit.h"
#include "support/RecordingAction.h"

#include <map>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

// Rows of a data table set for the life of the object; the rows they
// replaced come back afterwards.
class ScopedRows
{
public:
    explicit ScopedRows(GameRes::RowMap& table)
        : m_table(table)
    {
    }
    ~ScopedRows()
    {
        for (std::map<int, Saved>::iterator it = m_saved.begin(); it != m_saved.end(); ++it)
        {
            if (it->second.present)
                m_table[it->first] = it->second.row;
            else
                m_table.erase(it->first);
        }
    }
    ScopedRows(const ScopedRows&) = delete;
    ScopedRows& operator=(const ScopedRows&) = delete;

    void set(int id, const std::string& xml)
    {
        remember(id);
        m_docs.emplace_back(new TiXmlDocument);
        m_table[id] = parseElement(*m_docs.back(), xml.c_str());
    }

    void erase(int id)
    {
        remember(id);
        m_table.erase(id);
    }

private:
    void remember(int id)
    {
        if (m_saved.count(id))
            return;
        GameRes::RowMap::iterator it = m_table.find(id);
        Saved saved = {it != m_table.end(), it != m_table.end() ? it->second : nullptr};
        m_saved[id] = saved;
    }

    struct Saved
    {
        bool present;
        TiXmlElement* row;
    };
    GameRes::RowMap& m_table;
    std::map<int, Saved> m_saved;
    std::vector<std::unique_ptr<TiXmlDocument>> m_docs;
};

struct FighterBattle : BattleFixture
{
    FighterBattle()
        : effectRows(GameRes::s_effectRes)
        , skillRows(GameRes::s_skillRes)
    {
        RecordingAction::runs().clear();
        hero1 = addRole(1);
        hero2 = addRole(2);
        for (const RolePtr& hero : {hero1, hero2})
        {
            hero->m_power = 1; // fixed values: attack and life are what is set
            hero->m_maxHp = 1000;
            hero->m_hp = 1000;
        }
    }

    CreaturePtr put(int side, int slot, int ad, int hp) { return addCreature(side, slot, ad, hp); }

    // Gives the fighter a bare effect of that id, for the rules to announce.
    static SkillEffectPtr carry(const CreaturePtr& fighter, int effectId)
    {
        SkillEffectPtr effect(new SkillEffect);
        effect->id = effectId;
        effect->m_duration = -1;
        effect->m_count = 1;
        effect->m_stacks.push_back(-1);
        fighter->m_effects[effectId] = effect;
        return effect;
    }

    static SkillActionPtr recording(const std::string& tag)
    {
        boost::shared_ptr<RecordingAction> action(new RecordingAction);
        action->m_tag = tag;
        return action;
    }

    // Everything broadcast so far reaches the first hero's controller.
    template <class T> std::vector<boost::shared_ptr<T>> seen() const
    {
        return controllers.front().eventsOf<T>();
    }

    void forget()
    {
        for (RecordingController& controller : controllers)
            controller.m_events.clear();
    }

    std::vector<EV_AttackPtr> hitsOn(const CreaturePtr& fighter) const
    {
        std::vector<EV_AttackPtr> found;
        for (const EV_AttackPtr& hit : seen<EV_Attack>())
        {
            if (hit->targetOid == fighter->m_oid)
                found.push_back(hit);
        }
        return found;
    }

    // Amounts of the hits and heals, in order, as "target:amount".
    std::vector<std::string> hitLog() const
    {
        std::vector<std::string> log;
        for (const EV_AttackPtr& hit : seen<EV_Attack>())
            log.push_back(std::to_string(hit->targetOid) + ":" + std::to_string(hit->amount));
        return log;
    }

    std::vector<int> announced(const CreaturePtr& fighter) const
    {
        std::vector<int> ids;
        for (const NTF_TrigerEffectPtr& notice : seen<NTF_TrigerEffect>())
        {
            if (notice->oid == fighter->m_oid)
                ids.push_back(notice->effectId);
        }
        return ids;
    }

    std::vector<int> deaths() const
    {
        std::vector<int> oids;
        for (const EV_CreatureDiePtr& notice : seen<EV_CreatureDie>())
            oids.push_back(notice->oid);
        return oids;
    }

    RolePtr hero1;
    RolePtr hero2;
    ScopedRows effectRows;
    ScopedRows skillRows;
};
