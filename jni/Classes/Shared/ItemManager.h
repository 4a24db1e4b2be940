#ifndef GAME_SHARED_ITEMMANAGER_H
#define GAME_SHARED_ITEMMANAGER_H

#include <list>

#include <boost/shared_ptr.hpp>
#include <tinyxml.h>

#include "Item.h"

// A hero's item bag: one stack per item id.
class ItemManager
{
public:
    // Replaces the bag with the "Item" children of the element; stacks of
    // the same id are merged. A null element leaves the bag as it is.
    void fillData(TiXmlElement* element);

    ItemPtr findItem(int id) const;
    int findItemNum(int id) const;

    // Adds the item's count to the stack of its id, or appends the item.
    void addItem(ItemPtr item);
    void addItem(int id, int count);
    // False when there is no stack of that id or it holds fewer than count;
    // a stack left below 1 is removed.
    bool reduceItem(int id, int count);
    // False for a negative count; 0 removes the stack.
    bool SetItemNum(int id, int count);

    std::list<ItemPtr> m_items;
};

typedef boost::shared_ptr<ItemManager> ItemManagerPtr;

#endif
