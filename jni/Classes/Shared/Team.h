/*
 * Declares the state and operations of one battle side. Roles are found by list position, oid or
 * player id, creatures by slot or oid. These lookups return null when nothing fits, so callers
 * must check the result.
 */
#pragma once

#include "CombatTypes.h"
#include "SerializableObj.h"
#include <list>
#include <map>
#include <string>

// One side of a battle: its roles, the creatures in its four slots and the
// effects on the whole side.
class Team : public SerializableObj
{
public:
    Team();
    explicit Team(int side);

    std::string getName() const override { return "Team"; }
    SerializableObjPtr create() const override { return boost::make_shared<Team>(); }
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    bool addRole(const RolePtr& role);
    RolePtr getRoleByIndex(int index);
    int getRoleCount() const;
    RolePtr findRole(int oid);
    RolePtr findRoleByPID(int pid);
    // Gives -1 when every role has moved or there is none.
    int getNextAvalableRoleIndex();
    CreaturePtr findCreature(int oid, bool includeDead);
    CreaturePtr getCreatureByIndex(int slot);
    int getCreatureCount();
    CreaturePtr getFirstCreature();
    CreaturePtr getRandomCreature();
    // False when the creature is null, the slot is outside 0 to 3, or a living creature holds the
    // slot.
    bool sommon(const CreaturePtr& creature, Role* owner, int slot);
    void removeCreature(int slot);
    void cleanupDieCreature();
    void broadcast(const GameEventPtr& event);
    void resetRound();
    void onEndTurn();
    void effectNextRound();
    void addTeamEffect(int effectId, Creature* caster, bool creaturesOnly, int raceOnly,
                       int raceExcept);
    void addAuraEffect(const CreaturePtr& creature);
    void rebindBattle(Battle* battle);
    void initTeam();

    static bool registerCreator();
    static bool m_initCreator_;

    int m_side;
    // Keyed by slot; may hold dead creatures until the next cleanup.
    std::map<int, CreaturePtr> m_creatures;
    // Keyed by effect id, so a side holds an effect once.
    std::map<int, SkillEffectPtr> m_teamEffects;
    std::list<RolePtr> m_roles;
};
