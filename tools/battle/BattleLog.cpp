/*
 * Turns the server events of a battle into readable text and keeps the few facts the host program
 * asks for. install() binds the handlers to the application, and from then on the events drive
 * everything. Events carry object ids, so onBegin and onSommon store names that who() later looks
 * up; an event that comes before its fighter is named shows the bare id. Handlers write through
 * line(), which counts and picks the stream. onEnd raises a flag there, after which text is
 * dropped while the state is still updated.
 */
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

#include <cstdlib>
#include <sstream>
#include <tinyxml.h>

namespace
{

// A missing row and a row without the m_name attribute both fall back to kind and number, as in
// "skill 12", so callers need no check of their own.
std::string rowName(TiXmlElement* row, const std::string& kind, int id)
{
    const char* name = row ? row->Attribute("m_name") : NULL;
    return name ? std::string(name) : kind + " " + std::to_string(id);
}

// How a named property reads: a switch (on above 0) with its two states,
// or an amount with its name.
struct PropertyWords
{
    // Compared letter by letter with the name in the event, so its spelling must stay exactly as
    // the server sends it.
    const char* name;
    const char* on;  // the switch turned on, or the amount's name
    const char* off; // the switch turned off; null for an amount
    // Read only for an amount; a switch returns before it is looked at.
    bool percent;
};

// Searched from the top, and a name that is not listed is still logged under its raw name. A new
// switch needs a text for its off state, as a null there makes it an amount. Mind m_attackable,
// where a value above 0 reads "cannot attack", the reverse of what its name suggests.
const PropertyWords kPropertyWords[] = {
    {"m_hp", "hit points", nullptr, false},
    {"m_damage_rate", "damage dealt", nullptr, true},
    {"m_addHp", "shield", nullptr, false},
    {"m_maxHpAdd", "extra maximum hit points", nullptr, false},
    {"m_hpReg", "hit points regained each round", nullptr, false},
    {"m_attackAdd", "attack bonus", nullptr, false},
    {"m_tramp", "tramples", "no longer tramples", false},
    {"m_attackable", "cannot attack", "can attack again", false},
    {"m_isStun", "is stunned", "is no longer stunned", false},
    {"m_firstStrick", "strikes first", "no longer strikes first", false},
    {"m_damage_take_rate", "damage taken", nullptr, true},
    {"m_magic_risist", "resists magic", "no longer resists magic", false},
    {"m_hast", "has haste", "loses haste", false},
    {"m_physicalDamageRate", "physical damage taken", nullptr, true},
    {"m_fireDamageRate", "fire damage taken", nullptr, true},
    {"m_fireArmor", "fire armour", nullptr, false},
    {"m_swardStome", "strikes back", "no longer strikes back", false},
    {"m_unBreakAble", "attacks the enemy hero", "no longer attacks the enemy hero", false},
    {"m_mutipleAttack", "hits every enemy creature", "no longer hits every enemy creature", false},
    {"m_stealEffect", "steals good effects", "no longer steals good effects", false},
    {"m_manaMass", "hit points lost per mana spent", nullptr, false},
    {"m_attackCostMastBlood", "hit points its hero loses per attack", nullptr, false},
    {"m_lifeDraw", "damage drawn as life", nullptr, true},
    {"m_lifeLink", "damage drawn as life for its hero", nullptr, true},
    {"m_soulLink", "shares damage with its side", "no longer shares damage with its side", false},
    {"m_deathTouch", "kills with every hit", "no longer kills with every hit", false},
    {"m_apAdd", "ability power bonus", nullptr, false},
    {"m_healRate", "healing received", nullptr, true},
    {"m_aloneDamageRate", "extra damage taken alone", nullptr, true},
    {"m_painReflex", "damage dealt back to every enemy", nullptr, true},
    {"m_doubleStrick", "strikes twice", "no longer strikes twice", false},
    {"m_skillSteal", "may cast the enemy hero's skills", "no longer casts the enemy hero's skills",
     false},
};

// The hero's five mana colours, in the order the log names them.
const int kManaColours[] = {Role::MANA_WHITE, Role::MANA_RED, Role::MANA_BLUE, Role::MANA_GREEN,
                            Role::MANA_BLACK};

} // namespace

// The discard stream has a null buffer, which puts it in a failed state, so whatever is written to
// it vanishes. The output stream is kept by reference and must outlive the log; the settings text
// is copied.
BattleLog::BattleLog(std::ostream& out, const std::string& settings, bool showBoard)
    : m_out(out)
    , m_discard(nullptr)
    , m_settings(settings)
    , m_showBoard(showBoard)
    , m_heroOid(0)
    , m_ended(false)
    , m_winnerOid(0)
    , m_turns(0)
    , m_events(0)
{
}

// The callbacks are given this object's address, so the log must stay alive and in place for as
// long as the application can dispatch events. A new handler has to be added here as well, or the
// log will not receive its event.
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

// Counts calls, not events: a battle start calls it twice, or three times with the board shown,
// and a whole board picture counts once. Calls after the end are counted too. The caller supplies
// the newline.
std::ostream& BattleLog::line()
{
    ++m_events;
    return m_ended ? m_discard : m_out;
}

std::string BattleLog::who(int oid) const
{
    // find is used instead of the index operator, which would add an empty name for an unknown id
    // and is not allowed in a const method.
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

// Looks the name up in kPropertyWords and lets the entry decide the form. "m_tramp" with "1" gives
// "tramples" and with "0" "no longer tramples"; "m_lifeDraw" with "30" gives "damage drawn as life
// is now 30%".
std::string BattleLog::propertyChange(const std::string& name, const std::string& value)
{
    for (const PropertyWords& words : kPropertyWords)
    {
        if (name != words.name)
        {
            continue;
        }
        if (words.off)
        {
            // atoi gives 0 for text that is not a number, so such a value reads as switched off.
            return std::atoi(value.c_str()) > 0 ? words.on : words.off;
        }
        // The value is printed as received and is not parsed, so a sign or a fraction stays
        // visible.
        return std::string(words.on) + " is now " + value + (words.percent ? "%" : "");
    }
    return name + " is now " + value;
}

// Describes a hero with the five mana colours either one by one or, when they all agree, in a
// single figure. Both forms are prepared in one loop and the choice is made after it. The hero's
// name must already be in m_names, because who() supplies it.
std::string BattleLog::hero(Role& role) const
{
    std::ostringstream text;
    text << who(role.m_oid) << " (" << role.m_hp << " hp, " << role.m_ad + role.m_attackAdd
         << " attack, mana";
    std::ostringstream each;
    bool same = true;
    for (int colour : kManaColours)
    {
        const std::string amount = std::to_string(role.getCurrentMana(colour)) + "/" +
                                   std::to_string(role.getMaxMana(colour));
        const std::string first = std::to_string(role.getCurrentMana(kManaColours[0])) + "/" +
                                  std::to_string(role.getMaxMana(kManaColours[0]));
        // Current and maximum are compared together as text. Five times "3/10" gives "mana 3/10 of
        // each colour"; a single "2/10" among them makes the log list all five.
        same = same && amount == first;
        // A position of 0 means nothing is written yet, so the first entry gets a blank and later
        // ones a comma. The Role mana constants go into a function that switches on stone colours,
        // so the two sets of numbers must agree.
        each << (each.tellp() > 0 ? ", " : " ") << BoardView::colourName(colour) << " " << amount;
    }
    if (same)
    {
        text << " " << role.getCurrentMana(kManaColours[0]) << "/"
             << role.getMaxMana(kManaColours[0]) << " of each colour)";
    }
    else
    {
        text << each.str() << ")";
    }
    return text.str();
}

bool BattleLog::firstDeath(int oid)
{
    // insert reports true in second only when the id was new, so one call both asks and records.
    // Ids stay in the set for the life of the log.
    return m_dead.insert(oid).second;
}

// Adds no text and does not raise the event count, since only line() does that.
void BattleLog::onJoin(RSP_JoinBattle*)
{
}

void BattleLog::onRoleReady(RSP_RoleReady* e)
{
    // The first ready notice of side 1 settles the hero; the test for 0 keeps later notices from
    // replacing it.
    if (e->side == 1 && m_heroOid == 0)
    {
        m_heroOid = e->roleOid;
    }
}

void BattleLog::onBegin(NTF_BattleBegin* e)
{
    std::ostringstream sides;
    // Done before the picture below, which would otherwise show the board as it was before the
    // deal.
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
            for (const RolePtr& role : teams[s]->m_roles)
            {
                if (role)
                {
                    // Stored before hero() is called on the next line, because hero() goes through
                    // who() and would print only "#1" without it.
                    m_names[role->m_oid] = role->m_name;
                    // Nothing precedes the first hero written, even when the first team is empty.
                    // With one hero on each side the line reads "A#1 (...) against B#2 (...)".
                    sides << (sides.tellp() > 0 ? (s ? " against " : " and ") : "") << hero(*role);
                }
            }
        }
    }
    // Written even when no battle came with the event. The line is then blank, and the settings
    // remain the second line.
    line() << sides.str() << "\n";
    line() << m_settings << "\n";
    if (m_showBoard)
    {
        line() << m_board.picture();
    }
}

void BattleLog::onTurn(NTF_ChangeTurn* e)
{
    // Raised before printing, so the first turn is 1. It counts turn changes of either side, not
    // full rounds, and the final line reports the same number.
    ++m_turns;
    line() << "turn " << m_turns << ": " << who(e->roleOid) << " moves\n";
}

void BattleLog::onMove(NTF_BBAnalysis* e)
{
    // play() changes m_board as well as describing the move, so it must run exactly once for each
    // event. It also runs when line() returns the discard stream, as its result is computed either
    // way.
    line() << "move: " << m_board.play(e->analysis) << "\n";
    if (m_showBoard)
    {
        line() << m_board.picture();
    }
}

void BattleLog::onMana(EV_ManaChange* e)
{
    std::ostringstream mana;
    // The map yields colours by ascending number, which need not be the order hero() uses. The
    // entry under key 0 gets no words.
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
    // The kind tells which table sourceId belongs to: 1 for skills, 2 for effects. For other kinds
    // the id is not used and the line names no source.
    if (e->kind == 1)
    {
        how = " with " + skillName(e->sourceId);
    }
    else if (e->kind == 2)
    {
        how = " through " + effectName(e->sourceId);
    }
    // A negative amount is healing and is printed with its sign turned: -30 reads "heals ... by
    // 30". An amount of 0 counts as a hit for 0.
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
        // The name is stored first, so this line and later events about the creature can show it.
        // A summon without creature data leaves the creature known by its id alone.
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
    // A count above 0 is worded as the loss of one stack, 0 or less as the loss of the whole
    // effect.
    line() << "effect: " << who(e->oid) << " loses "
           << (e->count > 0 ? "a stack of " : std::string()) << effectName(e->effectId) << "\n";
}

void BattleLog::onTrigerEffect(NTF_TrigerEffect* e)
{
    line() << "effect: " << effectName(e->effectId) << " fires on " << who(e->oid) << "\n";
}

void BattleLog::onProperty(EV_PropertyChange* e)
{
    line() << "change: " << who(e->oid) << " " << propertyChange(e->name, e->value) << "\n";
}

// A hero's death comes both as a fighter's and as a hero's; it is told once.
void BattleLog::onCreatureDie(EV_CreatureDie* e)
{
    if (firstDeath(e->oid))
    {
        line() << "death: " << who(e->oid) << " falls\n";
    }
}

void BattleLog::onRoleDie(EV_RoleDie* e)
{
    // Uses the same set as onCreatureDie, so it does not matter which of the two events arrives
    // first.
    if (firstDeath(e->oid))
    {
        line() << "death: " << who(e->oid) << " falls\n";
    }
}

void BattleLog::onEnd(NTF_BattleEnd* e)
{
    m_winnerOid = e->winnerOid;
    if (e->winnerOid)
    {
        line() << "winner: " << who(e->winnerOid) << " after " << m_turns << " turns\n";
    }
    else
    {
        line() << "battle over: no winner after " << m_turns << " turns\n";
    }
    // Set last, because line() looks at the flag: set any earlier, it would send the winner's own
    // line to the discard stream.
    m_ended = true;
}
