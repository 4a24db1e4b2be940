#ifndef GAME_SHARED_ITEM_H
#define GAME_SHARED_ITEM_H

#include <map>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <tinyxml.h>

#include "SerializableObj.h"

// One stack of items in a bag, or one gem set into equipment.
class Item : public SerializableObj
{
public:
    Item();

    std::string getName() const override { return "Item"; }
    SerializableObjPtr create() const override { return boost::make_shared<Item>(); }
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    // Reads "itemIndex" and "num", then adds the gem effects of a
    // "gemEffects" child; an id already held keeps its value.
    void fillData(TiXmlElement* element);

    static bool registerCreator();
    static bool m_initCreator_;

    int itemIndex; // item data id
    int num;       // how many the stack holds
    int m_extra;
    std::map<int, int> m_gemEffects; // gem effect id -> value
};

typedef boost::shared_ptr<Item> ItemPtr;
typedef std::vector<ItemPtr> ItemPtrVr;

#endif
