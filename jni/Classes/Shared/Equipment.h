#ifndef GAME_SHARED_EQUIPMENT_H
#define GAME_SHARED_EQUIPMENT_H

#include <map>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <tinyxml.h>

#include "IEquipmentHolder.h"
#include "Item.h"
#include "SerializableObj.h"

// One piece of equipment: a part, a level, a smithing power and six gem
// slots. Wearing it adds a bonus to one named property of the hero.
class Equipment : public SerializableObj
{
public:
    enum
    {
        PART_ATTACK = 0,
        PART_LIFE = 1,
        PART_ABILITY = 2,
        GEM_SLOTS = 6
    };

    Equipment();

    std::string getName() const override { return "Equipment"; }
    SerializableObjPtr create() const override { return boost::make_shared<Equipment>(); }
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    bool import(TiXmlElement* element);

    // Puts the bonus on; a life piece also restores the hero to full life.
    void onEquip(IEquipmentHolder* hero);
    // Takes the bonus, as computed from the hero's current base values, off.
    void onUnEquip(IEquipmentHolder* hero);
    void upgrade(IEquipmentHolder* hero, int newLevel);
    void smithing(IEquipmentHolder* hero, int newPower);

    void insertGem(ItemPtr gem, int slot);
    // Gems stay in their slots.
    void extractGem(int slot);

    // The amount the piece adds for a hero of these base values.
    int bonusAmount(int baseAd, int baseMaxHp) const;

    static bool registerCreator();
    static bool m_initCreator_;

    int part;
    int level;
    int power;
    ItemPtr m_gems[GEM_SLOTS];
    bool m_slotFlags[GEM_SLOTS];

private:
    void addBonus(IEquipmentHolder* hero, int sign);
};

typedef boost::shared_ptr<Equipment> EquipmentPtr;
typedef std::vector<EquipmentPtr> EquipmentPtrVr;

#endif
