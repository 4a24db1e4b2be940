#ifndef GAME_SHARED_IEQUIPMENTHOLDER_H
#define GAME_SHARED_IEQUIPMENTHOLDER_H

#include <string>

// What a piece of equipment needs of the hero that wears it: the hero's base
// values, which the bonus grows from, and the operations that put the bonus
// on.
class IEquipmentHolder
{
public:
    // Base attack (the creature data's "ad").
    virtual int getBaseAd() const = 0;
    // Base maximum hit points (the creature data's "hp").
    virtual int getBaseMaxHp() const = 0;
    // Adds the decimal value to the named property.
    virtual void addProperty(const std::string& name, const std::string& value) = 0;
    // With -1, restores full hit points.
    virtual void recover(int value) = 0;

protected:
    ~IEquipmentHolder() {}
};

#endif
