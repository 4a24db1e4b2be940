#pragma once

#include "CombatTypes.h"
#include "SerializableObj.h"
#include <list>
#include <map>
#include <string>

// The fighter of the combat model: a summoned creature, and the base of Role.
// Its 32 named properties are reached by their member names as strings.
class Creature : public SerializableObj
{
public:
    typedef std::map<int, SkillEffectPtr> EffectMap;

    Creature();

    std::string getName() const override { return "Creature"; }
    SerializableObjPtr create() const override { return boost::make_shared<Creature>(); }
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    virtual bool isRole() const { return false; }
    // Fills the fighter from a creature.xml row; a null row does nothing.
    virtual void import(TiXmlElement* row);
    // Broadcasts the event through the battle, when in one.
    virtual void postEvent(const GameEventPtr& event);
    virtual void die();
    virtual int getDamage(int extra, float scale);
    virtual int getHp();
    virtual int getMaxHp();
    virtual int getHpReg();
    virtual int getHealRate();
    virtual int getAp();
    // Named properties: unknown names are ignored (get gives "").
    virtual void setProperty(const std::string& name, const std::string& value);
    virtual std::string getProperty(const std::string& name);
    virtual void addProperty(const std::string& name, const std::string& value);

    // atoi of the text; "%d" of the value.
    static int pTo_int(const std::string& text);
    static std::string int_Top(int value);

    bool isDie() const { return m_hp <= 0; }
    // -1 restores full health; other values do nothing.
    void recover(int mode);
    bool canTramp() const { return m_tramp > 0; }
    bool canMagicRisist() const { return m_magic_risist > 0; }
    bool canAttack() const { return !(m_attackable > 0) && !(m_isStun > 0); }
    bool isStun() const { return m_isStun > 0; }
    bool canFirstStrick() const { return m_firstStrick > 0; }
    bool canHast() const { return m_hast > 0; }

    // Attack, damage, healing and death.
    int beAttack(int attackerId, int damage, int sourceKind, int sourceId, int damageType,
                 bool keepAlive);
    void heal(int amount, int healerId, int sourceKind, int sourceId);
    void attack(const CreaturePtr& target, bool keepAlive);
    void attackOne(const CreaturePtr& target, bool keepAlive, int damage);
    void onAttack();
    void onRage();

    // Skills.
    int equipSkill(const SkillPtr& skill, int slot);
    int equipSkillById(int skillId, int slot);
    bool uneuipSkill(int skillId);
    SkillPtr findSkill(int skillId, bool noSteal);
    SkillPtr getSkillRand();
    int getAllCanCastSkill(std::map<int, std::list<SkillPtr>>& byCost);
    SkillPtr getCanCastSkillRand();

    // Lasting effects.
    void addEffect(int effectId, Creature* caster, const SkillEffectPtr& source);
    SkillEffectPtr findEffect(int effectId);
    void trigerEffect(int effectId);
    EffectMap::iterator removeEffect(int effectId, bool force);
    void setEffectMutiple(int effectId, int count);
    void removeAllEffect();
    void onNextRound();
    void onSommon();

    static bool registerCreator();
    static bool m_initCreator_;

    int m_oid;
    int m_dataId;
    int m_side;
    int m_level;
    int m_power;
    std::string m_name;
    int m_type;
    int m_star;
    int m_rank;
    int m_special;
    int m_hp;
    int m_addHp;
    int m_maxHp;
    int m_maxHpAdd;
    int m_ad;
    int m_attackAdd;
    int m_ap;
    int m_damage_rate;
    int m_hpReg;
    int m_tramp;
    int m_attackable;
    int m_isStun;
    int m_firstStrick;
    int m_damage_take_rate;
    int m_magic_risist;
    int m_hast;
    int m_physicalDamageRate;
    int m_fireDamageRate;
    int m_fireArmor;
    int m_swardStome;
    int m_unBreakAble;
    int m_mutipleAttack;
    int m_stealEffect;
    int m_manaMass;
    int m_attackCostMastBlood;
    int m_lifeDraw;
    int m_lifeLink;
    int m_soulLink;
    int m_deathTouch;
    int m_apAdd;
    int m_healRate;
    int m_aloneDamageRate;
    int m_painReflex;
    int m_doubleStrick;
    int m_skillSteal;
    Battle* m_battle;
    int m_slot;
    std::string m_pic;
    std::map<int, SkillPtr> m_skills;
    EffectMap m_effects;
    std::map<int, int> m_attackEffects;
    SkillActionPtrVr m_ability;
    SkillActionPtrVr m_rageAbility;
    SkillActionPtrVr m_deathAbility;

    // Guards of the hit chain, never transmitted: the death notice has gone
    // out; a pain reflection or the rage of this fighter is running; how many
    // of its strikes back are running.
    bool m_deathSent = false;
    bool m_reflecting = false;
    bool m_raging = false;
    // All effects are being removed: none is taken on until that ends.
    bool m_clearingEffects = false;
    int m_strikesBack = 0;

protected:
    // The named property's field, or null for an unknown name.
    int* propertyField(const std::string& name);
};
