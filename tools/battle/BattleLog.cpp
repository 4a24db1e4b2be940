#include "BattleLog.h"

#include "Battle.h"
#include "CBBInit.h"
#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "EV_ManaChange.h"
#include "EV_PropertyChange.h"
#include "EV_RoleDie.h"
#include "EventCallback.h"
#include "GameApp.h"
#include "GameRes.h"
#include "NTF_AddEffect.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_RemoveEffect.h"
#include "NTF_SelectTarget.h"
#include "NTF_Sommon.h"
#include "NTF_TrigerEffect.h"
#include "NTF_UseSkill.h"
#include "RSP_JoinBattle.h"
#include "RSP_RoleReady.h"
#include "Role.h"
#include "Team.h"

#include <sstream>
#include <tinyxml.h>

namespace
{

std::string rowName(TiXmlElement* row, const std::string& kind, int id)
{
    const char* name = row ? row->Attribute("m_name") : NULL;
    return name ? std::string(name) : kind + " " + std::to_string(id);
}

} // namespace

BattleLog::BattleLog(std::ostream& out)
    : m_out(out)
    , m_heroOid(0)
    , m_ended(false)
    , m_winnerOid(0)
    , m_turns(0)
    , m_events(0)
{
}

void BattleLog::install(GameApp& app)
{
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onJoin));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onRoleReady));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onBegin));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onTurn));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onMove));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onMana));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onSkill));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onSelectTarget));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onAttack));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onSommon));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onAddEffect));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onRemoveEffect));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onTrigerEffect));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onProperty));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onCreatureDie));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onRoleDie));
    app.installRemoteEventHandle(EventCallback(this, &BattleLog::onEnd));
}

std::ostream& BattleLog::line()
{
    ++m_events;
    return m_out;
}

std::string BattleLog::who(int oid) const
{
    std::map<int, std::string>::const_iterator it = m_names.find(oid);
    return (it == m_names.end() ? std::string() : it->second) + "#" + std::to_string(oid);
}

std::string BattleLog::skillName(int skillId)
{
    return rowName(GameRes::resFindSkillData(skillId), "skill", skillId);
}

std::string BattleLog::effectName(int effectId)
{
    return rowName(GameRes::resFindEffectData(effectId), "effect", effectId);
}

void BattleLog::onJoin(RSP_JoinBattle* e)
{
    line() << "joined battle " << e->battleId << "\n";
}

void BattleLog::onRoleReady(RSP_RoleReady* e)
{
    if (e->side == 1 && m_heroOid == 0)
    {
        m_heroOid = e->roleOid;
    }
    line() << "ready: hero #" << e->roleOid << " on side " << e->side << "\n";
}

void BattleLog::onBegin(NTF_BattleBegin* e)
{
    std::ostringstream sides;
    if (e->board)
    {
        m_board.deal(*e->board);
    }
    if (e->battle)
    {
        const TeamPtr teams[2] = {e->battle->m_team1, e->battle->m_team2};
        for (int s = 0; s < 2; ++s)
        {
            if (!teams[s])
            {
                continue;
            }
            sides << (s ? " against" : "") << " side " << (s + 1) << ":";
            for (std::list<RolePtr>::const_iterator it = teams[s]->m_roles.begin();
                 it != teams[s]->m_roles.end(); ++it)
            {
                if (*it)
                {
                    m_names[(*it)->m_oid] = (*it)->m_name;
                    sides << " " << who((*it)->m_oid) << " (" << (*it)->m_hp << " hp)";
                }
            }
        }
    }
    line() << "battle begins:" << sides.str() << "\n";
}

void BattleLog::onTurn(NTF_ChangeTurn* e)
{
    ++m_turns;
    line() << "turn " << m_turns << ": " << who(e->roleOid) << " moves\n";
}

void BattleLog::onMove(NTF_BBAnalysis* e)
{
    line() << "move: " << m_board.play(e->analysis) << "\n";
}

void BattleLog::onMana(EV_ManaChange* e)
{
    std::ostringstream mana;
    for (std::map<int, int>::const_iterator it = e->mana.begin(); it != e->mana.end(); ++it)
    {
        if (it->first != 0)
        {
            mana << " " << BoardView::colourName(it->first) << " " << it->second;
        }
    }
    line() << "mana: " << who(e->roleOid) << " now has" << mana.str() << "\n";
}

void BattleLog::onSkill(NTF_UseSkill* e)
{
    line() << "skill: " << who(e->casterOid) << " casts " << skillName(e->skillId) << "\n";
}

void BattleLog::onSelectTarget(NTF_SelectTarget* e)
{
    line() << "target: " << who(e->roleOid) << " picks a target for " << skillName(e->skillId)
           << "\n";
}

void BattleLog::onAttack(EV_Attack* e)
{
    std::string how;
    if (e->kind == 1)
    {
        how = " with " + skillName(e->sourceId);
    }
    else if (e->kind == 2)
    {
        how = " through " + effectName(e->sourceId);
    }
    if (e->amount < 0)
    {
        line() << "heal: " << who(e->attackerOid) << " heals " << who(e->targetOid) << " by "
               << -e->amount << how << " (hp " << e->targetHp << ")\n";
        return;
    }
    line() << "hit: " << who(e->attackerOid) << " hits " << who(e->targetOid) << " for "
           << e->amount << how << " (hp " << e->targetHp << ", shield " << e->targetShield << ")\n";
}

void BattleLog::onSommon(NTF_Sommon* e)
{
    if (e->creature)
    {
        m_names[e->creature->m_oid] = e->creature->m_name;
        line() << "summon: " << who(e->creature->m_oid) << " (" << e->creature->m_hp
               << " hp) enters slot " << e->slot << " for " << who(e->ownerOid) << "\n";
        return;
    }
    line() << "summon: slot " << e->slot << " for " << who(e->ownerOid) << "\n";
}

void BattleLog::onAddEffect(NTF_AddEffect* e)
{
    line() << "effect: " << who(e->targetOid) << " gets " << effectName(e->effectId) << " from "
           << who(e->sourceOid) << "\n";
}

void BattleLog::onRemoveEffect(NTF_RemoveEffect* e)
{
    line() << "effect: " << who(e->oid) << " loses "
           << (e->count > 0 ? "a stack of " : std::string()) << effectName(e->effectId) << "\n";
}

void BattleLog::onTrigerEffect(NTF_TrigerEffect* e)
{
    line() << "effect: " << effectName(e->effectId) << " fires on " << who(e->oid) << "\n";
}

void BattleLog::onProperty(EV_PropertyChange* e)
{
    line() << "change: " << who(e->oid) << " " << e->name << " = " << e->value << "\n";
}

void BattleLog::onCreatureDie(EV_CreatureDie* e)
{
    line() << "death: " << who(e->oid) << " falls\n";
}

void BattleLog::onRoleDie(EV_RoleDie* e)
{
    line() << "death: hero " << who(e->oid) << " falls\n";
}

void BattleLog::onEnd(NTF_BattleEnd* e)
{
    m_ended = true;
    m_winnerOid = e->winnerOid;
    if (e->winnerOid)
    {
        line() << "winner: " << who(e->winnerOid) << " after " << m_turns << " turns\n";
    }
    else
    {
        line() << "battle over: no winner after " << m_turns << " turns\n";
    }
}
