#pragma once

#include "CombatTypes.h"
#include "SerializableObj.h"
#include <map>
#include <string>

// An ability of a role or creature: actions run by a cast, priced in mana.
// On a stream only the id travels; the reader imports the rest from skill.xml.
class Skill : public SerializableObj
{
public:
    // Values of cast_type.
    enum
    {
        CAST_NONE = 0,
        CAST_MONSTER = 1,
        CAST_ROLE = 2,
        CAST_CREATURE = 3,
        CAST_SKILL = 8,
        CAST_ITEM = 16,
        CAST_STONE = 32,
        CAST_SOMMON = 64,
        CAST_UNKNOWN = 0x11111111
    };

    Skill();

    std::string getName() const override { return "Skill"; }
    SerializableObjPtr create() const override { return boost::make_shared<Skill>(); }
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    // Fills the skill from a skill.xml row; false for a null row or an
    // unknown action element.
    bool import(TiXmlElement* row);

    // Whether the creature can pay the skill now.
    bool canCast(Creature* creature);
    bool canCast(const CreaturePtr& creature);
    // Pays and runs the skill at the given target.
    void cast(const CreaturePtr& caster, int targetKind, int targetId);
    void onEquip(Creature* creature);
    void onUnequip(Creature* creature);

    // Sum of the costs over every colour.
    int getTotalCost() const;

    // "monster" -> 1 ... ; unknown text -> CAST_UNKNOWN.
    static int castTypeFromText(const std::string& text);
    // "red" -> 0x1 ... ; unknown text -> 0.
    static int costColourFromText(const std::string& text);

    static bool registerCreator();
    static bool m_initCreator_;

    int id;
    std::string m_name;
    int cast_type;
    int ragion_type;
    std::string m_pic;
    std::string desc;
    int m_castAp;
    int m_castAd;
    int beginAnimation;
    int fireAnimation;
    int hitAnimation;
    std::string beginsoundeff;
    std::string firesoundeff;
    std::string hitsoundeff;
    SkillActionPtrVr m_equipActions;
    SkillActionPtrVr m_actions;
    std::map<int, int> m_costs;

private:
    // Imports the skill.xml row of the id into a fresh skill; throws when
    // the data has no such row.
    void reloadFromData(int skillId);
    void runEquipActions(Creature* creature, bool undo);
    void announceCast(Battle* battle, int casterOid);
    void announceMana(Battle* battle, int roleOid, const std::map<int, int>& mana);
    // The first role of the creature's side, or null.
    static Role* firstRoleOf(Creature* creature);
};
