/*
 * Keeps one battle side: roles in a list whose position is their index, creatures in a map keyed
 * by slot, and side-wide effects keyed by effect id. A dead creature can stay in its slot until
 * cleanupDieCreature removes it or a summon replaces it, so slot lookups, counts and random picks
 * filter out the dead. Each round, resetRound clears the roles' used flags, runs the creatures'
 * round step, ages the effects and then removes the dead. rebindBattle points the roles and
 * creatures at their battle.
 */
#include "Team.h"

#include "Battle.h"
#include "BoardRandom.h"
#include "GameRes.h"
#include "Role.h"
#include "SerializableObjFactory.h"
#include "SkillEffect.h"
#include "StreamOperators.h"
#include <cassert>
#include <vector>

bool Team::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Team);
}

// Initialising this static hands a Team to the factory at load time.
bool Team::m_initCreator_ = Team::registerCreator();

Team::Team()
    : m_side(0)
{
    initTeam();
}

Team::Team(int side)
    : m_side(side)
{
    initTeam();
}

void Team::writeTo(OutputStream& os) const
{
    // readFrom must read the same three fields in this order; m_teamEffects is not streamed.
    os << m_side << m_roles << m_creatures;
}

void Team::readFrom(InputStream& is)
{
    is >> m_side >> m_roles >> m_creatures;
}

bool Team::addRole(const RolePtr& role)
{
    if (!role)
        return false;
    role->m_side = m_side;
    m_roles.push_back(role);
    return true;
}

RolePtr Team::getRoleByIndex(int index)
{
    if (index < 0)
        return RolePtr();
    // index counts down to 0 along the walk: 1 stops at the second role, and an index past the end
    // yields null.
    for (std::list<RolePtr>::iterator it = m_roles.begin(); it != m_roles.end(); ++it, --index)
    {
        if (index == 0)
            return *it;
    }
    return RolePtr();
}

int Team::getRoleCount() const
{
    return static_cast<int>(m_roles.size());
}

RolePtr Team::findRole(int oid)
{
    for (std::list<RolePtr>::iterator it = m_roles.begin(); it != m_roles.end(); ++it)
    {
        if (*it && (*it)->m_oid == oid)
            return *it;
    }
    return RolePtr();
}

RolePtr Team::findRoleByPID(int pid)
{
    for (std::list<RolePtr>::iterator it = m_roles.begin(); it != m_roles.end(); ++it)
    {
        if (*it && (*it)->m_playerId == pid)
            return *it;
    }
    return RolePtr();
}

int Team::getNextAvalableRoleIndex()
{
    int index = 0;
    // index also counts null entries, so the result fits getRoleByIndex.
    for (std::list<RolePtr>::iterator it = m_roles.begin(); it != m_roles.end(); ++it, ++index)
    {
        if (*it && !(*it)->m_moved)
            return index;
    }
    return -1;
}

CreaturePtr Team::findCreature(int oid, bool includeDead)
{
    // Roles are tried first and returned whether dead or not; includeDead applies to the slot
    // creatures only.
    if (RolePtr role = findRole(oid))
        return role;
    for (std::map<int, CreaturePtr>::iterator it = m_creatures.begin(); it != m_creatures.end();
         ++it)
    {
        const CreaturePtr& creature = it->second;
        if (creature && creature->m_oid == oid && (includeDead || !creature->isDie()))
            return creature;
    }
    return CreaturePtr();
}

CreaturePtr Team::getCreatureByIndex(int slot)
{
    std::map<int, CreaturePtr>::iterator it = m_creatures.find(slot);
    // A dead creature still in the slot reads as empty, which lets sommon reuse the slot.
    if (it == m_creatures.end() || !it->second || it->second->isDie())
        return CreaturePtr();
    return it->second;
}

namespace
{

// Collects shared pointers in slot order, so a caller's list stays valid if the map changes
// meanwhile.
std::vector<CreaturePtr> livingCreatures(const std::map<int, CreaturePtr>& creatures)
{
    std::vector<CreaturePtr> living;
    for (std::map<int, CreaturePtr>::const_iterator it = creatures.begin(); it != creatures.end();
         ++it)
    {
        if (it->second && !it->second->isDie())
            living.push_back(it->second);
    }
    return living;
}

} // namespace

int Team::getCreatureCount()
{
    return static_cast<int>(livingCreatures(m_creatures).size());
}

CreaturePtr Team::getFirstCreature()
{
    std::vector<CreaturePtr> living = livingCreatures(m_creatures);
    return living.empty() ? CreaturePtr() : living.front();
}

CreaturePtr Team::getRandomCreature()
{
    std::vector<CreaturePtr> living = livingCreatures(m_creatures);
    if (living.empty())
        return CreaturePtr();
    // With living creatures in slots 0, 2 and 3, a draw of 7 gives 7 % 3 = 1, the one in slot 2.
    // The empty check above prevents a division by zero.
    long pick = BoardRandom::getInstance().draw() % static_cast<long>(living.size());
    return living[pick];
}

bool Team::sommon(const CreaturePtr& creature, Role*, int slot)
{
    // The slot comes from a client: one outside the four is refused, not asserted.
    if (!creature || slot < 0 || slot > 3)
        return false;
    if (getCreatureByIndex(slot))
        return false;
    creature->m_side = m_side;
    creature->m_slot = slot;
    m_creatures[slot] = creature;
    return true;
}

void Team::removeCreature(int slot)
{
    m_creatures.erase(slot);
}

void Team::cleanupDieCreature()
{
    for (std::map<int, CreaturePtr>::iterator it = m_creatures.begin(); it != m_creatures.end();)
    {
        // erase returns the following entry, so the iterator is stepped by hand only when nothing
        // was erased.
        if (!it->second || it->second->isDie())
            it = m_creatures.erase(it);
        else
            ++it;
    }
}

void Team::broadcast(const GameEventPtr& event)
{
    // A copy: a controller may change the side while it handles the event.
    std::list<RolePtr> roles = m_roles;
    for (std::list<RolePtr>::iterator it = roles.begin(); it != roles.end(); ++it)
    {
        if (*it)
            (*it)->notify(event);
    }
}

void Team::resetRound()
{
    for (std::list<RolePtr>::iterator it = m_roles.begin(); it != m_roles.end(); ++it)
    {
        if (!*it)
            continue;
        (*it)->m_moved = false;
        (*it)->m_agiActionUsed = false;
    }
    // A copy keeps this loop valid if onNextRound adds or removes creatures.
    std::map<int, CreaturePtr> creatures = m_creatures;
    for (std::map<int, CreaturePtr>::iterator it = creatures.begin(); it != creatures.end(); ++it)
    {
        if (it->second)
            it->second->onNextRound();
    }
    effectNextRound();
    // Runs last so that creatures killed by the steps above also leave their slots.
    cleanupDieCreature();
}

void Team::onEndTurn()
{
    std::list<RolePtr> roles = m_roles;
    for (std::list<RolePtr>::iterator it = roles.begin(); it != roles.end(); ++it)
    {
        // Roles get onNextRound here, at the end of a turn; slot creatures get it in resetRound.
        if (*it)
            (*it)->onNextRound();
    }
}

void Team::effectNextRound()
{
    for (std::map<int, SkillEffectPtr>::iterator it = m_teamEffects.begin();
         it != m_teamEffects.end(); ++it)
    {
        if (it->second)
            it->second->timePass(1);
    }
    for (std::map<int, SkillEffectPtr>::iterator it = m_teamEffects.begin();
         it != m_teamEffects.end();)
    {
        // An ended effect stays as long as removePassMutiple returns true.
        if (it->second && it->second->isEnd() && !it->second->removePassMutiple())
            it = m_teamEffects.erase(it);
        else
            ++it;
    }
}

void Team::addTeamEffect(int effectId, Creature* caster, bool creaturesOnly, int raceOnly,
                         int raceExcept)
{
    // A new id gets a null entry here, filled just below; a known id reuses its effect object,
    // which then takes the new caster's values.
    SkillEffectPtr& effect = m_teamEffects[effectId];
    if (!effect)
    {
        effect.reset(new SkillEffect);
        TiXmlElement* row = GameRes::resFindEffectData(effectId);
        if (!row)
        {
            assert(false);
            return;
        }
        effect->import(row);
    }
    // A null caster leaves the stored id and figures as they were.
    if (caster)
    {
        effect->m_casterId = caster->m_oid;
        effect->m_casterAd = caster->getDamage(0, 1.0f);
        effect->m_casterAp = caster->getAp();
    }
    effect->onActive(0, SkillEffectPtr());

    if (!creaturesOnly)
    {
        std::list<RolePtr> roles = m_roles;
        for (std::list<RolePtr>::iterator it = roles.begin(); it != roles.end(); ++it)
        {
            if (*it)
                (*it)->addEffect(effectId, caster, SkillEffectPtr());
        }
    }
    std::vector<CreaturePtr> living = livingCreatures(m_creatures);
    for (size_t i = 0; i < living.size(); ++i)
    {
        const CreaturePtr& creature = living[i];
        // 0 turns a race filter off. A raceOnly of 2 skips a creature of type 3; a raceExcept of 2
        // skips one of type 2.
        if (raceOnly != 0 && creature->m_type != raceOnly)
            continue;
        if (raceExcept != 0 && creature->m_type == raceExcept)
            continue;
        creature->addEffect(effectId, caster, SkillEffectPtr());
    }
}

void Team::addAuraEffect(const CreaturePtr& creature)
{
    if (!creature)
        return;
    // A copy protects the loop if addEffect changes the side's effects.
    std::map<int, SkillEffectPtr> effects = m_teamEffects;
    for (std::map<int, SkillEffectPtr>::iterator it = effects.begin(); it != effects.end(); ++it)
    {
        const SkillEffectPtr& aura = it->second;
        if (!aura || !aura->isAura())
            continue;
        CreaturePtr caster;
        // Without a battle no caster is found, so no aura is passed on.
        if (creature->m_battle)
            caster = creature->m_battle->findCreature(aura->m_casterId, false);
        // An effect needs its caster; an aura whose caster has left the
        // battle is not passed on.
        if (!caster)
            continue;
        // The last argument hands over the side's own effect object; addTeamEffect passes a null
        // one.
        creature->addEffect(it->first, caster.get(), aura);
    }
}

void Team::rebindBattle(Battle* battle)
{
    // A team read from a stream may hold empty entries; they are skipped.
    for (std::map<int, CreaturePtr>::iterator it = m_creatures.begin(); it != m_creatures.end();
         ++it)
    {
        if (it->second)
            it->second->m_battle = battle;
    }
    for (std::list<RolePtr>::iterator it = m_roles.begin(); it != m_roles.end(); ++it)
    {
        if (*it)
            (*it)->m_battle = battle;
    }
}

void Team::initTeam()
{
}
