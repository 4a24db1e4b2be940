/*
 * Implements a fighter: its stats, skills and effects, and the exchange of hits. A strike goes
 * from attack through attackOne to the target's beAttack, which works out the loss, may pass
 * shares to other fighters through their own beAttack, and reports the result to the battle with
 * postEvent. Effects sit in m_effects by id, and many numeric fields can be changed as text
 * through propertyField. Hooks and answering hits can re-enter the same object, so several loops
 * walk copies, and flags and a counter end chains that would otherwise go on. Without a battle,
 * hits do nothing and notices are dropped.
 */
#include "Creature.h"

#include "ActionFactory.h"
#include "Battle.h"
#include "BoardRandom.h"
#include "CombatMath.h"
#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "FlagScope.h"
#include "GameRes.h"
#include "NTF_AddEffect.h"
#include "NTF_RemoveEffect.h"
#include "NTF_TrigerEffect.h"
#include "Role.h"
#include "SerializableObjFactory.h"
#include "Skill.h"
#include "SkillAction.h"
#include "SkillActionContex.h"
#include "SkillEffect.h"
#include "StreamOperators.h"
#include "Team.h"
#include "engine/base/Logger.h"
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <tinyxml.h>

bool Creature::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Creature);
}

// The initializer is there for its side effect: static initialization hands the factory a
// default-built creature.
bool Creature::m_initCreator_ = Creature::registerCreator();

Creature::Creature()
    : m_oid(0)
    , m_dataId(0)
    , m_side(0)
    , m_level(1)
    , m_power(0)
    , m_name("Monster")
    , m_type(1)
    , m_star(1)
    , m_rank(0)
    , m_special(0)
    , m_hp(100)
    , m_addHp(0)
    , m_maxHp(100)
    , m_maxHpAdd(0)
    , m_ad(0)
    , m_attackAdd(0)
    , m_ap(0)
    , m_damage_rate(100)
    , m_hpReg(0)
    , m_tramp(0)
    , m_attackable(0)
    , m_isStun(0)
    , m_firstStrick(0)
    , m_damage_take_rate(100)
    , m_magic_risist(0)
    , m_hast(0)
    , m_physicalDamageRate(100)
    , m_fireDamageRate(100)
    , m_fireArmor(0)
    , m_swardStome(0)
    , m_unBreakAble(0)
    , m_mutipleAttack(0)
    , m_stealEffect(0)
    , m_manaMass(0)
    , m_attackCostMastBlood(0)
    , m_lifeDraw(0)
    , m_lifeLink(0)
    , m_soulLink(0)
    , m_deathTouch(0)
    , m_apAdd(0)
    , m_healRate(100)
    , m_aloneDamageRate(0)
    , m_painReflex(0)
    , m_doubleStrick(0)
    , m_skillSteal(0)
    , m_battle(0)
    , m_slot(-1)
{
}

void Creature::writeTo(OutputStream& os) const
{
    // readFrom takes the fields in this same order, so a field added here must be added at the
    // same place there. m_dataId, m_special, the effects and the ability lists are not written,
    // and a creature that is read keeps its own values for them.
    os << m_oid << m_side << m_level << m_power << m_name << m_type << m_rank << m_star << m_hp
       << m_addHp << m_maxHp << m_maxHpAdd << m_ad << m_attackAdd << m_ap << m_apAdd
       << m_damage_rate << m_pic << m_skills;
}

void Creature::readFrom(InputStream& is)
{
    is >> m_oid >> m_side >> m_level >> m_power >> m_name >> m_type >> m_rank >> m_star >> m_hp >>
        m_addHp >> m_maxHp >> m_maxHpAdd >> m_ad >> m_attackAdd >> m_ap >> m_apAdd >>
        m_damage_rate >> m_pic >> m_skills;
}

// Fills the creature from a data row. An attribute that is absent leaves its field as it was, so
// the constructor's defaults stand for a new creature.
void Creature::import(TiXmlElement* row)
{
    if (!row)
        return;
    row->QueryIntAttribute("id", &m_dataId);
    if (const char* text = row->Attribute("m_name"))
        m_name = text;
    row->QueryIntAttribute("hp", &m_maxHp);
    // This is the row's base value only; the growth that getMaxHp adds for m_power reaches m_hp
    // through recover(-1).
    m_hp = m_maxHp;
    row->QueryIntAttribute("rank", &m_rank);
    row->QueryIntAttribute("ad", &m_ad);
    row->QueryIntAttribute("ap", &m_ap);
    row->QueryIntAttribute("type", &m_type);
    row->QueryIntAttribute("special", &m_special);
    if (const char* text = row->Attribute("pic"))
        m_pic = text;
    row->QueryIntAttribute("m_disattackable", &m_attackable);

    if (TiXmlElement* skills = row->FirstChildElement("skills"))
    {
        for (TiXmlElement* e = skills->FirstChildElement(); e; e = e->NextSiblingElement())
        {
            int skillId = 0;
            e->QueryIntAttribute("id", &skillId);
            TiXmlElement* data = GameRes::resFindSkillData(skillId);
            if (!data)
            {
                engine::logWarning("creature %d: skill %d is not in the skill data, skipped",
                                   m_dataId, skillId);
                continue;
            }
            SkillPtr skill(new Skill);
            skill->import(data);
            // Slot 0 asks for the lowest free slot of the five, so once all are held a further
            // skill is not taken.
            equipSkill(skill, 0);
        }
    }
    // m_ability runs from onSommon and m_rageAbility from onRage, each with the creature as both
    // caster and target.
    ActionFactory::importList(row->FirstChildElement("ability"), m_ability);
    ActionFactory::importList(row->FirstChildElement("rageAbility"), m_rageAbility);
    ActionFactory::importList(row->FirstChildElement("deathAbility"), m_deathAbility);
}

void Creature::postEvent(const GameEventPtr& event)
{
    if (m_battle)
        m_battle->broadcast(event);
}

void Creature::die()
{
    // One death, one notice: dying again before coming back to life is silent.
    if (m_deathSent)
        return;
    // Set before the hooks run, so that a hook leading back to die returns at once. beAttack and
    // heal clear it when they find hit points above zero.
    m_deathSent = true;
    // The hooks may remove effects: walk a copy, and only what is still carried.
    EffectMap effects = m_effects;
    for (EffectMap::iterator it = effects.begin(); it != effects.end(); ++it)
    {
        // Comparing pointers, not just ids, also skips an effect that a hook removed and put on
        // anew under the same id.
        if (it->second && findEffect(it->first) == it->second)
            it->second->onCreatureDie(this);
    }
    EV_CreatureDiePtr notice(new EV_CreatureDie);
    notice->oid = m_oid;
    postEvent(notice);
}

int Creature::getDamage(int extra, float scale)
{
    long long growth = 0;
    if (m_power >= 1 && m_rank >= 1)
    {
        // With m_ad 50, m_power 11, m_star 2 and m_rank 1 the factor is 1.0 + 2 - 1 = 2, so the
        // growth is 100. With no extra and no m_attackAdd the attack is then 150, and an
        // m_damage_rate of 200 makes it 300. A power or rank below 1 gives no growth.
        float grown = m_ad * ((m_power - 1) * 0.1f + m_star - m_rank);
        growth = static_cast<long long>(extra) + CombatMath::trunc(grown);
    }
    long long attack = static_cast<long long>(m_ad) + m_attackAdd + growth;
    float scaled = static_cast<float>(static_cast<double>(attack) * m_damage_rate) * scale / 100;
    return CombatMath::saturate(static_cast<long long>(extra) + CombatMath::trunc(scaled));
}

int Creature::getHp()
{
    // The shield counts as hit points here; attack relies on this sum to tell how much of a
    // trampling strike the target can take.
    return CombatMath::saturate(static_cast<long long>(m_hp) + m_addHp);
}

int Creature::getMaxHp()
{
    int growth = 0;
    // The same factor as in getDamage, applied to the base maximum: m_maxHp 100 with m_power 6,
    // m_star 1 and m_rank 1 grows by 100 x 0.5 = 50.
    if (m_power >= 1 && m_rank >= 1)
        growth = CombatMath::trunc(m_maxHp * ((m_power - 1) * 0.1f + m_star - m_rank));
    return CombatMath::saturate(static_cast<long long>(m_maxHp) + m_maxHpAdd + growth);
}

int Creature::getHpReg()
{
    return m_hpReg;
}

int Creature::getHealRate()
{
    return m_healRate;
}

int Creature::getAp()
{
    return CombatMath::saturate(static_cast<long long>(m_ap) + m_apAdd);
}

void Creature::setProperty(const std::string& name, const std::string& value)
{
    if (int* field = propertyField(name))
        *field = pTo_int(value);
}

// An unknown name gives an empty string, which sets it apart from a field that holds 0.
std::string Creature::getProperty(const std::string& name)
{
    int* field = propertyField(name);
    return field ? int_Top(*field) : std::string();
}

// Adds a signed amount given as text. Text without a leading number adds 0, and an unknown name
// changes nothing. The shield is kept from falling below zero, a check that runs whichever field
// was named; setProperty has no such check.
void Creature::addProperty(const std::string& name, const std::string& value)
{
    if (int* field = propertyField(name))
        *field = CombatMath::saturate(static_cast<long long>(*field) + pTo_int(value));
    if (m_addHp < 0)
        m_addHp = 0;
}

int Creature::pTo_int(const std::string& text)
{
    return std::atoi(text.c_str());
}

std::string Creature::int_Top(int value)
{
    // Room enough for the longest value, -2147483648, which takes 11 characters and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void Creature::recover(int mode)
{
    if (mode == -1)
        m_hp = getMaxHp();
}

namespace
{

// Fixed source ids of hits that other hits cause.
const int SOURCE_FIRE_ARMOR = 201;
const int SOURCE_GUARD = 11;
const int SOURCE_SOUL_LINK = 410;
const int SOURCE_PAIN_REFLEX = 507;

// Damage types.
const int DAMAGE_PHYSICAL = 0;
const int DAMAGE_FIRE = 2;
const int DAMAGE_PAIN_REFLEX = 5;

// Effects that announce a rule at work.
const int EFFECT_HASTE = 2;
const int EFFECT_SUMMONED = 4;
const int EFFECT_TRAMPLE = 5;
const int EFFECT_GUARD = 11;
const int EFFECT_IMMUNE = 13;
const int EFFECT_WHOLE_SIDE = 14;
const int EFFECT_STEAL = 17;
const int EFFECT_BLOOD_COST = 20;
const int EFFECT_LIFE_DRAW = 22;
const int EFFECT_DEATH_TOUCH = 23;
const int EFFECT_RESISTANT = 26;
const int EFFECT_NO_PHYSICAL = 31;
const int EFFECT_TO_HERO = 32;

// Two fighters that both strike back answer each other's strikes back; each
// of them strikes back at most this many times within one chain of hits.
const int MAX_STRIKES_BACK = 8;

// value x percent / 100 in ints, taken wide.
int percentOf(long long value, long long percent)
{
    // Multiplying before dividing keeps the fraction until the end: 7 at 50 percent is 350 / 100 =
    // 3, rounded toward zero.
    return CombatMath::saturate(value * percent / 100);
}

TeamPtr sideOf(Battle* battle, int side)
{
    return battle ? battle->getTeam(side) : TeamPtr();
}

// Sides are numbered 1 and 2; any other number has no enemy and gives an empty pointer.
TeamPtr enemySideOf(Battle* battle, int side)
{
    if (side == 1)
        return sideOf(battle, 2);
    if (side == 2)
        return sideOf(battle, 1);
    return TeamPtr();
}

RolePtr firstHeroOf(const TeamPtr& side)
{
    return side ? side->getRoleByIndex(0) : RolePtr();
}

// Runs the actions for the fighter on itself, on a copy of the list.
void runOnSelf(Creature* self, SkillActionPtrVr actions)
{
    for (SkillActionPtrVr::iterator it = actions.begin(); it != actions.end(); ++it)
    {
        if (!*it)
            continue;
        SkillActionContex ctx;
        (*it)->exec(self, ctx, 0, self->m_oid, false);
    }
}

} // namespace

// Takes one hit in a fixed order: answers to the attacker, type and alone rates, shield,
// m_damage_take_rate, guard and soul-link shares, then m_hp, the notice, reflection, and last
// death or a strike back. Fire armour and striking back respond only to sourceKind 0; the
// follow-up hits pass 2, except the strike back, which passes 0 and can be answered. With
// keepAlive this call does not declare the fighter dead. Returns the damage beyond its hit points,
// worked out before the take rate and the shares.
int Creature::beAttack(int attackerId, int damage, int sourceKind, int sourceId, int damageType,
                       bool keepAlive)
{
    if (!m_battle)
        return 0;
    // recover and setProperty can raise m_hp without touching m_deathSent; clearing it here lets
    // the next death be announced.
    if (m_hp > 0)
        m_deathSent = false;
    TeamPtr side = sideOf(m_battle, m_side);

    CreaturePtr attacker = m_battle->findCreature(attackerId, false);
    if (attacker)
    {
        if (m_fireArmor > 0 && sourceKind == 0)
        {
            // The armour answers before the hit lands, so an attacker that dies of it deals no
            // damage and no notice of its hit is sent. Kind 2 keeps the attacker's own fire armour
            // from answering in turn.
            attacker->beAttack(m_oid, m_fireArmor, 2, SOURCE_FIRE_ARMOR, DAMAGE_FIRE, false);
            if (attacker->isDie())
                return 0;
        }
        // Judged on the incoming damage, so a hit that a rate or the shield later swallows still
        // enrages.
        if (damage > 0)
            onRage();
        if (attacker->m_deathTouch != 0)
        {
            trigerEffect(EFFECT_DEATH_TOUCH);
            // For a creature the damage is replaced by 9999, which still passes through the rates,
            // shield and shares below; a hero keeps the damage as it came.
            if (!isRole())
                damage = 9999;
        }
    }

    float alone = 1.0f;
    // The rate is an addition in percent, used while the side's getFirstCreature finds nobody: 50
    // gives a factor of 1.5, so 20 damage becomes 30.
    if (m_aloneDamageRate > 0 && side && !side->getFirstCreature())
        alone = m_aloneDamageRate / 100.0f + 1;

    float typeRate = 1.0f;
    if (damageType == DAMAGE_FIRE)
        typeRate = m_fireDamageRate / 100.0f;
    else if (damageType == DAMAGE_PHYSICAL)
        typeRate = m_physicalDamageRate / 100.0f;
    // Compared as doubles, 1 / 100.0f lies just below 0.01, so a rate of 1 already counts as
    // immune, while 99 / 100.0f lies just above 0.99 and announces nothing. Damage types other
    // than fire and physical keep the rate 1 and reach neither notice.
    if (static_cast<double>(typeRate) <= 0.01)
        trigerEffect(EFFECT_IMMUNE);
    else if (static_cast<double>(typeRate) < 0.99)
        trigerEffect(EFFECT_RESISTANT);
    // A negative rate would turn the hit into a gain of hit points.
    if (typeRate < 0)
        typeRate = 0;

    int hit = CombatMath::trunc(static_cast<float>(damage) * typeRate * alone);

    // What the shield takes, added back into the amount of the notice. With a shield of 30, a hit
    // of 50 leaves hit 20, shield 0 and absorbed 30; a hit of 20 leaves hit 0, shield 10 and
    // absorbed 20.
    int absorbed = m_addHp;
    if (m_addHp > 0)
    {
        if (m_addHp < hit)
        {
            hit -= m_addHp;
            m_addHp = 0;
        }
        else
        {
            m_addHp = CombatMath::saturate(static_cast<long long>(m_addHp) - hit);
            absorbed = hit;
            hit = 0;
        }
    }

    // Negative while the fighter has hit points to spare, which the clamp further down turns into
    // 0.
    int overflow = CombatMath::saturate(static_cast<long long>(hit) - m_hp);
    if (damageType == DAMAGE_FIRE || damageType == DAMAGE_PHYSICAL)
    {
        if (damageType == DAMAGE_PHYSICAL && typeRate <= 0)
            trigerEffect(EFFECT_NO_PHYSICAL);
        // Dividing by the type rate restores the excess to its size before that rate: a hit of 50
        // on 30 hit points at rate 0.5 leaves 20 over, reported as 40. At rate 0 nothing is left
        // over.
        overflow = typeRate > 0 ? CombatMath::trunc(overflow / typeRate) : 0;
    }
    if (overflow < 0)
        overflow = 0;

    int loss = percentOf(hit, m_damage_take_rate);

    // A carrier of the guard effect is not guarded itself, so guards cannot hand a hit back and
    // forth. Otherwise the first guard in slot order takes half, counted from no more than this
    // fighter's maximum: a loss of 9999 on a maximum of 100 sends 50 to the guard and leaves 4999
    // here.
    if (!findEffect(EFFECT_GUARD) && side)
    {
        for (int slot = 0; slot < 4; ++slot)
        {
            CreaturePtr guard = side->getCreatureByIndex(slot);
            if (!guard || !guard->findEffect(EFFECT_GUARD))
                continue;
            guard->trigerEffect(EFFECT_GUARD);
            guard->beAttack(attackerId, std::min(loss, getMaxHp()) / 2, 2, SOURCE_GUARD,
                            DAMAGE_PHYSICAL, false);
            loss /= 2;
            break;
        }
    }

    // Shares from a link and hits passed to a guard are not split again, or linked mates would
    // send each other's shares round without end. With 3 creatures on the side, parts is 4 because
    // the hero counts too: a loss of 40 puts 10 on each mate and leaves 10 here.
    if (sourceId != SOURCE_SOUL_LINK && sourceId != SOURCE_GUARD && m_soulLink > 0 && side)
    {
        int parts = side->getCreatureCount() + 1;
        int share = std::min(loss, getMaxHp()) / parts;
        RolePtr hero = firstHeroOf(side);
        if (hero && hero.get() != this)
            hero->beAttack(attackerId, share, 2, SOURCE_SOUL_LINK, DAMAGE_PHYSICAL, false);
        for (int slot = 0; slot < 4; ++slot)
        {
            CreaturePtr mate = side->getCreatureByIndex(slot);
            if (mate && mate.get() != this)
                mate->beAttack(attackerId, share, 2, SOURCE_SOUL_LINK, DAMAGE_PHYSICAL, false);
        }
        loss /= parts;
    }

    // The result may be negative; saturation only keeps it within the int range.
    m_hp = CombatMath::saturate(static_cast<long long>(m_hp) - loss);

    EV_AttackPtr notice(new EV_Attack);
    notice->attackerOid = attackerId;
    notice->kind = sourceKind;
    notice->sourceId = sourceId;
    notice->amount = CombatMath::saturate(static_cast<long long>(loss) + absorbed);
    notice->targetOid = m_oid;
    notice->targetHp = m_hp;
    notice->targetShield = m_addHp;
    postEvent(notice);

    // A reflection is not reflected again: neither while this fighter's own
    // reflection runs nor when the hit comes from a reflecting fighter.
    bool reflected = m_reflecting || (attacker && attacker->m_reflecting);
    if (m_painReflex > 0 && !reflected)
    {
        // Taken from hit, which is what the shield let through, before the take rate and the
        // shares, and at most the maximum hit points. A hit of 60 with m_painReflex 50 sends 30 to
        // the enemy hero and 30 to each enemy creature, not just to the attacker.
        int share = std::min(hit, getMaxHp());
        int back = CombatMath::trunc(static_cast<float>(share) * m_painReflex / 100);
        TeamPtr enemy = m_battle->getEnemyTeam(m_oid);
        if (enemy)
        {
            FlagScope reflecting(m_reflecting);
            if (RolePtr hero = firstHeroOf(enemy))
                hero->beAttack(m_oid, back, 2, SOURCE_PAIN_REFLEX, DAMAGE_PAIN_REFLEX, false);
            for (int slot = 0; slot < 4; ++slot)
            {
                if (CreaturePtr foe = enemy->getCreatureByIndex(slot))
                    foe->beAttack(m_oid, back, 2, SOURCE_PAIN_REFLEX, DAMAGE_PAIN_REFLEX, false);
            }
        }
    }

    if (!keepAlive && m_hp <= 0)
    {
        die();
    }
    else if (m_swardStome > 0 && sourceKind == 0 && attacker && m_strikesBack < MAX_STRIKES_BACK)
    {
        // Counts only the answers still in progress: the value drops back once this strike and all
        // that it sets off have finished, so a later hit starts afresh.
        ++m_strikesBack;
        attacker->beAttack(m_oid, getDamage(0, 1.0f), 0, 0, DAMAGE_PHYSICAL, false);
        --m_strikesBack;
    }
    return overflow;
}

void Creature::heal(int amount, int healerId, int sourceKind, int sourceId)
{
    int rate = getHealRate();
    if (rate < 0)
        rate = 0;
    int healed = percentOf(amount, rate);
    m_hp = CombatMath::saturate(static_cast<long long>(m_hp) + healed);
    int maxHp = getMaxHp();
    if (m_hp > maxHp)
        m_hp = maxHp;
    // A fighter brought back above zero can have its next death announced.
    if (m_hp > 0)
        m_deathSent = false;

    EV_AttackPtr notice(new EV_Attack);
    notice->attackerOid = healerId;
    notice->kind = sourceKind;
    notice->sourceId = sourceId;
    // A negative amount marks healing in the event that also reports hits. It is the amount before
    // the cut at the maximum: healing 20 at 95 of 100 sets m_hp to 100 and reports -20.
    notice->amount = CombatMath::saturate(-static_cast<long long>(healed));
    notice->targetOid = m_oid;
    notice->targetHp = m_hp;
    notice->targetShield = m_addHp;
    postEvent(notice);
}

void Creature::attack(const CreaturePtr& target, bool keepAlive)
{
    if (m_battle && target)
    {
        int damage = getDamage(0, 1.0f);
        if (!canTramp())
        {
            attackOne(target, keepAlive, damage);
        }
        else
        {
            trigerEffect(EFFECT_TRAMPLE);
            RolePtr enemyHero = firstHeroOf(enemySideOf(m_battle, m_side));
            if (target->isRole())
            {
                attackOne(target, keepAlive, damage);
            }
            else
            {
                // What the target can take goes to it; the rest to its hero.
                int hp = target->getHp();
                if (hp > 0)
                {
                    attackOne(target, keepAlive, damage);
                    // hp was read before the hit and includes the shield. 50 damage on 20 hit
                    // points and a shield of 10 strikes the target with the full 50, then the
                    // enemy hero with 20. attackOne runs for each of the two strikes, so blood
                    // cost, stealing and life draw apply to both.
                    damage = CombatMath::saturate(static_cast<long long>(damage) - hp);
                }
                if (damage > 0 && enemyHero)
                    attackOne(enemyHero, false, damage);
            }
        }
    }
    // Runs even without a target or a battle, so effects that end on attacking are removed in
    // those cases too.
    onAttack();
}

// Carries out one strike: the blood cost falls on the own hero, good effects are stolen, the blow
// lands in one of three ways, the attacker's side heals, and a surviving target receives the
// attack effects. Stealing comes before the blow, so the target meets it without the effects it
// lost. Striking a whole side takes precedence over striking past the target to its hero.
void Creature::attackOne(const CreaturePtr& target, bool keepAlive, int damage)
{
    if (!m_battle || !target)
        return;
    TeamPtr ownSide = sideOf(m_battle, m_side);
    RolePtr ownHero = firstHeroOf(ownSide);

    if (m_attackCostMastBlood > 0)
    {
        trigerEffect(EFFECT_BLOOD_COST);
        if (ownHero)
            ownHero->beAttack(m_oid, m_attackCostMastBlood, 0, 0, DAMAGE_PHYSICAL, false);
    }

    if (m_stealEffect > 0)
    {
        trigerEffect(EFFECT_STEAL);
        // The ids are gathered first because adding and removing would disturb the walk over the
        // map. Effects do not change hands as objects: addEffect builds or refreshes one with the
        // same id on the taker, and the target's own is then removed by force.
        std::vector<int> good;
        for (EffectMap::iterator it = target->m_effects.begin(); it != target->m_effects.end();
             ++it)
        {
            if (it->second && it->second->isGood())
                good.push_back(it->first);
        }
        // A hero's effects go to the own hero; without one, a creature keeps
        // what it takes as its own caster and a hero's effects are only lost.
        for (size_t i = 0; i < good.size(); ++i)
        {
            if (target->isRole())
            {
                if (ownHero)
                    ownHero->addEffect(good[i], ownHero.get(), SkillEffectPtr());
            }
            else
            {
                addEffect(good[i], ownHero ? static_cast<Creature*>(ownHero.get()) : this,
                          SkillEffectPtr());
            }
        }
        for (size_t i = 0; i < good.size(); ++i)
            target->removeEffect(good[i], true);
    }

    TeamPtr targetSide = sideOf(m_battle, target->m_side);
    if (m_mutipleAttack > 0)
    {
        trigerEffect(EFFECT_WHOLE_SIDE);
        // A hero is struck alone. For a creature the blow goes over the four creature slots, and
        // keepAlive holds for the chosen target only.
        if (target == firstHeroOf(targetSide))
        {
            target->beAttack(m_oid, damage, 0, 0, DAMAGE_PHYSICAL, false);
        }
        else if (targetSide)
        {
            for (int slot = 0; slot < 4; ++slot)
            {
                CreaturePtr victim = targetSide->getCreatureByIndex(slot);
                if (victim)
                    victim->beAttack(m_oid, damage, 0, 0, DAMAGE_PHYSICAL,
                                     victim == target ? keepAlive : false);
            }
        }
    }
    else if (m_unBreakAble > 0 && canAttack())
    {
        trigerEffect(EFFECT_TO_HERO);
        // The blow passes over the chosen target and lands on the hero of its side, without
        // keepAlive.
        if (RolePtr hero = firstHeroOf(targetSide))
            hero->beAttack(m_oid, damage, 0, 0, DAMAGE_PHYSICAL, false);
    }
    else
    {
        target->beAttack(m_oid, damage, 0, 0, DAMAGE_PHYSICAL, keepAlive);
    }

    if (m_lifeDraw > 0)
    {
        trigerEffect(EFFECT_LIFE_DRAW);
        // Counted from the damage offered, not from what the target lost, and once even when a
        // whole side was struck: 40 damage with m_lifeDraw 25 heals 10.
        heal(percentOf(damage, m_lifeDraw), m_oid, 0, 0);
    }
    if (m_lifeLink > 0 && ownHero)
        ownHero->heal(percentOf(damage, m_lifeLink), m_oid, 0, 0);

    if (!target->isDie())
    {
        // The keys are the effect ids. A copy is walked, so that an effect's actions changing
        // m_attackEffects cannot break the loop.
        std::map<int, int> effects = m_attackEffects;
        for (std::map<int, int>::iterator it = effects.begin(); it != effects.end(); ++it)
            target->addEffect(it->first, this, SkillEffectPtr());
    }
}

void Creature::onAttack()
{
    EffectMap effects = m_effects;
    for (EffectMap::iterator it = effects.begin(); it != effects.end(); ++it)
    {
        // The reference leads into the local copy, which keeps the effect alive while removeEffect
        // erases the creature's own entry.
        const SkillEffectPtr& effect = it->second;
        if (effect && effect->removeWhenAttack && findEffect(it->first) == effect)
            removeEffect(it->first, true);
    }
}

void Creature::onRage()
{
    // Rage that hurts an enemy may enrage it in turn; a fighter whose rage is
    // running does not rage again until it has finished.
    if (m_raging)
        return;
    FlagScope raging(m_raging);
    runOnSelf(this, m_rageAbility);
}

// Puts the skill into a slot from 1 to 5 and returns that slot, or 0 when nothing was equipped.
// Slot 0 takes the lowest free one, where an entry with an empty pointer counts as free; a named
// slot replaces the skill it holds.
int Creature::equipSkill(const SkillPtr& skill, int slot)
{
    if (!skill)
        return 0;
    if (slot == 0)
    {
        for (int free = 1; free <= 5; ++free)
        {
            std::map<int, SkillPtr>::iterator it = m_skills.find(free);
            if (it == m_skills.end() || !it->second)
            {
                m_skills[free] = skill;
                skill->onEquip(this);
                return free;
            }
        }
        return 0;
    }
    if (slot < 1 || slot > 5)
        return 0;
    // Indexing creates an empty entry for an unused slot, filled below. The old skill's onUnequip
    // runs before the new one's onEquip.
    SkillPtr old = m_skills[slot];
    if (old)
        old->onUnequip(this);
    m_skills[slot] = skill;
    skill->onEquip(this);
    return slot;
}

int Creature::equipSkillById(int skillId, int slot)
{
    if (skillId == 0)
        return 0;
    TiXmlElement* row = GameRes::resFindSkillData(skillId);
    if (!row)
        return 0;
    SkillPtr skill(new Skill);
    skill->import(row);
    return equipSkill(skill, slot);
}

bool Creature::uneuipSkill(int skillId)
{
    for (std::map<int, SkillPtr>::iterator it = m_skills.begin(); it != m_skills.end(); ++it)
    {
        if (!it->second || it->second->id != skillId)
            continue;
        // Slot and skill are copied so that the erase goes by key and does not depend on the
        // iterator, which onUnequip could invalidate by changing the map.
        int slot = it->first;
        SkillPtr skill = it->second;
        skill->onUnequip(this);
        m_skills.erase(slot);
        return true;
    }
    return false;
}

SkillPtr Creature::findSkill(int skillId, bool noSteal)
{
    for (std::map<int, SkillPtr>::iterator it = m_skills.begin(); it != m_skills.end(); ++it)
    {
        if (it->second && it->second->id == skillId)
            return it->second;
    }
    if (!noSteal && m_skillSteal > 0 && m_battle)
    {
        RolePtr enemy = m_battle->getEnemyRole(m_oid, 0);
        // Passing true stops the enemy from looking in its own enemy's skills; two stealing
        // fighters would otherwise ask each other for ever.
        if (enemy && enemy.get() != this)
            return enemy->findSkill(skillId, true);
    }
    return SkillPtr();
}

SkillPtr Creature::getSkillRand()
{
    if (m_skills.empty())
        return SkillPtr();
    // Counts entries, not slot numbers: with skills in slots 1 and 4, an n of 1 leads to slot 4.
    // An entry with an empty pointer can be drawn and is returned as it is.
    long n = BoardRandom::getInstance().draw() % static_cast<long>(m_skills.size());
    std::map<int, SkillPtr>::iterator it = m_skills.begin();
    std::advance(it, n);
    return it->second;
}

// Sorts the castable skills into byCost and returns the number of different costs, not of skills:
// costs 3, 3 and 5 give 2. Entries already in byCost stay and are counted.
int Creature::getAllCanCastSkill(std::map<int, std::list<SkillPtr>>& byCost)
{
    std::map<int, SkillPtr> skills = m_skills;
    for (std::map<int, SkillPtr>::iterator it = skills.begin(); it != skills.end(); ++it)
    {
        if (it->second && it->second->canCast(this))
            byCost[it->second->getTotalCost()].push_back(it->second);
    }
    return static_cast<int>(byCost.size());
}

SkillPtr Creature::getCanCastSkillRand()
{
    std::map<int, std::list<SkillPtr>> byCost;
    if (getAllCanCastSkill(byCost) == 0)
        return SkillPtr();
    // The map is ordered by cost, so its last entry holds the dearest skills and the draw is among
    // those alone: with costs 2, 5 and 5 it decides between the two at 5.
    std::list<SkillPtr>& dearest = byCost.rbegin()->second;
    if (dearest.empty())
        return SkillPtr();
    long n = BoardRandom::getInstance().draw() % static_cast<long>(dearest.size());
    std::list<SkillPtr>::iterator it = dearest.begin();
    std::advance(it, n);
    return *it;
}

// Puts an effect on, or refreshes one already carried: the existing object stays, takes over the
// new caster's values and is activated again. Nothing is added while removeAllEffect is running.
void Creature::addEffect(int effectId, Creature* caster, const SkillEffectPtr& source)
{
    if (!caster)
    {
        assert(false);
        return;
    }
    if (m_clearingEffects)
        return;
    SkillEffectPtr effect = findEffect(effectId);
    if (!effect)
    {
        TiXmlElement* row = GameRes::resFindEffectData(effectId);
        if (!row)
        {
            assert(false);
            return;
        }
        effect.reset(new SkillEffect);
        effect->import(row);
        // Resistance is tested only for an effect not yet carried, and before it enters the map,
        // so a resisted one leaves no trace and sends no notice.
        if (canMagicRisist() && (effect->isBuff & 2) != 0)
            return;
        m_effects[effectId] = effect;
    }
    // The caster's id, ap and damage are stored before onActive, so that the activation can
    // already use them. They are values of this moment and do not follow the caster's later
    // changes.
    effect->m_casterId = caster->m_oid;
    effect->m_casterAp = caster->getAp();
    effect->m_casterAd = caster->getDamage(0, 1.0f);
    effect->onActive(this, source);

    NTF_AddEffectPtr notice(new NTF_AddEffect);
    notice->sourceOid = caster->m_oid;
    notice->targetOid = m_oid;
    notice->effectId = effectId;
    postEvent(notice);

    // Haste frees a creature held back on the round it was summoned.
    if (canHast() && findEffect(EFFECT_SUMMONED))
    {
        trigerEffect(EFFECT_HASTE);
        removeEffect(EFFECT_SUMMONED, true);
    }
}

SkillEffectPtr Creature::findEffect(int effectId)
{
    EffectMap::iterator it = m_effects.find(effectId);
    return it == m_effects.end() ? SkillEffectPtr() : it->second;
}

// Changes no state; it only tells listeners that an effect is at work. A stat that was raised
// without the matching effect therefore acts unannounced.
void Creature::trigerEffect(int effectId)
{
    if (!findEffect(effectId))
        return;
    NTF_TrigerEffectPtr notice(new NTF_TrigerEffect);
    notice->oid = m_oid;
    notice->effectId = effectId;
    postEvent(notice);
}

// Runs onRemove, reports the removal and erases the entry once m_count is zero or less; without
// force, an effect with count left stays on. Returns the entry that follows, so that a walk can go
// on from there, or the end when the id is not carried.
Creature::EffectMap::iterator Creature::removeEffect(int effectId, bool force)
{
    EffectMap::iterator it = m_effects.find(effectId);
    if (it == m_effects.end())
        return it;
    // This pointer keeps the effect alive even if onRemove takes its entry out of the map.
    SkillEffectPtr effect = it->second;
    if (!effect)
        return m_effects.erase(it);
    if (force)
        effect->setEnd();
    effect->onRemove(this);
    // Forced, the whole effect goes, whatever its count said.
    if (force)
        effect->m_count = 0;

    NTF_RemoveEffectPtr notice(new NTF_RemoveEffect);
    notice->oid = m_oid;
    notice->effectId = effect->id;
    notice->count = effect->m_count;
    postEvent(notice);

    // The undone actions may have changed the effects: look the entry up again.
    it = m_effects.find(effectId);
    // The entry is gone or now holds another effect under the same id, which must not be erased in
    // place of this one.
    if (it == m_effects.end() || it->second != effect)
        return m_effects.upper_bound(effectId);
    if (effect->m_count <= 0)
        return m_effects.erase(it);
    return ++it;
}

void Creature::setEffectMutiple(int effectId, int count)
{
    if (SkillEffectPtr effect = findEffect(effectId))
        effect->m_count = count;
}

void Creature::removeAllEffect()
{
    // The undone actions of an effect may put effects on again; while the
    // fighter is cleared they are refused, or two effects that give each
    // other would come back for ever.
    FlagScope clearing(m_clearingEffects);
    // Force brings the count to 0, so each pass erases an entry and the loop ends. Starting from
    // the first entry again allows for removals made by the hooks.
    while (!m_effects.empty())
        removeEffect(m_effects.begin()->first, true);
}

// A living fighter regenerates first, then the effects have their round, and those that have ended
// are removed last, after all of them have acted.
void Creature::onNextRound()
{
    if (!isDie() && getHpReg() > 0)
        heal(getHpReg(), m_oid, 0, 0);
    // The round actions may add or remove effects: walk copies, and only
    // the effects still carried.
    EffectMap effects = m_effects;
    for (EffectMap::iterator it = effects.begin(); it != effects.end(); ++it)
    {
        if (it->second && findEffect(it->first) == it->second)
            it->second->timePass(1);
    }
    // Copied again so that effects put on during the round actions are checked as well. The
    // removal is unforced, so an effect with count left stays carried.
    effects = m_effects;
    for (EffectMap::iterator it = effects.begin(); it != effects.end(); ++it)
    {
        if (it->second && findEffect(it->first) == it->second && it->second->isEnd())
            removeEffect(it->first, false);
    }
}

void Creature::onSommon()
{
    runOnSelf(this, m_ability);
}

namespace
{

typedef int Creature::*PropertyMember;

const std::map<std::string, PropertyMember>& propertyTable()
{
    // Built on the first call and shared by all creatures, since a member pointer names a field
    // without tying it to an object. Fields not listed, among them the base values m_maxHp, m_ad
    // and m_ap, cannot be reached by name.
    static const std::map<std::string, PropertyMember> table = {
        {"m_hp", &Creature::m_hp},
        {"m_addHp", &Creature::m_addHp},
        {"m_maxHpAdd", &Creature::m_maxHpAdd},
        {"m_attackAdd", &Creature::m_attackAdd},
        {"m_damage_rate", &Creature::m_damage_rate},
        {"m_hpReg", &Creature::m_hpReg},
        {"m_tramp", &Creature::m_tramp},
        {"m_attackable", &Creature::m_attackable},
        {"m_isStun", &Creature::m_isStun},
        {"m_firstStrick", &Creature::m_firstStrick},
        {"m_damage_take_rate", &Creature::m_damage_take_rate},
        {"m_magic_risist", &Creature::m_magic_risist},
        {"m_hast", &Creature::m_hast},
        {"m_physicalDamageRate", &Creature::m_physicalDamageRate},
        {"m_fireDamageRate", &Creature::m_fireDamageRate},
        {"m_fireArmor", &Creature::m_fireArmor},
        {"m_swardStome", &Creature::m_swardStome},
        {"m_unBreakAble", &Creature::m_unBreakAble},
        {"m_mutipleAttack", &Creature::m_mutipleAttack},
        {"m_stealEffect", &Creature::m_stealEffect},
        {"m_manaMass", &Creature::m_manaMass},
        {"m_attackCostMastBlood", &Creature::m_attackCostMastBlood},
        {"m_lifeDraw", &Creature::m_lifeDraw},
        {"m_lifeLink", &Creature::m_lifeLink},
        {"m_soulLink", &Creature::m_soulLink},
        {"m_deathTouch", &Creature::m_deathTouch},
        {"m_apAdd", &Creature::m_apAdd},
        {"m_healRate", &Creature::m_healRate},
        {"m_aloneDamageRate", &Creature::m_aloneDamageRate},
        {"m_painReflex", &Creature::m_painReflex},
        {"m_doubleStrick", &Creature::m_doubleStrick},
        {"m_skillSteal", &Creature::m_skillSteal},
    };
    return table;
}

} // namespace

// The result points into this creature and is valid only as long as it lives. An unlisted name
// gives null, which setProperty, getProperty and addProperty test for.
int* Creature::propertyField(const std::string& name)
{
    const std::map<std::string, PropertyMember>& table = propertyTable();
    std::map<std::string, PropertyMember>::const_iterator it = table.find(name);
    return it == table.end() ? 0 : &(this->*(it->second));
}
