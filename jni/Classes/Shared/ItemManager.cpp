/*
 * Keeps a bag as a list of stacks and changes their counts. Both addItem versions look for a stack
 * of the id before appending one, which is what keeps ids unique, so code that pushes into m_items
 * directly must do the same. Lookups walk the list from the front.
 */
#include "ItemManager.h"

#include <cassert>
#include <climits>

namespace
{
// Counts come from outside (web answers); a result beyond the int range
// stops at its ends instead of wrapping.
int clampCount(long long count)
{
    if (count > INT_MAX)
    {
        return INT_MAX;
    }
    if (count < INT_MIN)
    {
        return INT_MIN;
    }
    return static_cast<int>(count);
}
} // namespace

void ItemManager::fillData(TiXmlElement* element)
{
    if (element == nullptr)
    {
        return;
    }
    // Cleared only after the null check. Two "Item" children of one id with 3 and 4 then become a
    // single stack of 7.
    m_items.clear();
    for (TiXmlElement* e = element->FirstChildElement("Item"); e != nullptr;
         e = e->NextSiblingElement("Item"))
    {
        ItemPtr item(new Item);
        item->fillData(e);
        addItem(item);
    }
}

ItemPtr ItemManager::findItem(int id) const
{
    for (std::list<ItemPtr>::const_iterator it = m_items.begin(); it != m_items.end(); ++it)
    {
        if ((*it)->itemIndex == id)
        {
            return *it;
        }
    }
    return ItemPtr();
}

int ItemManager::findItemNum(int id) const
{
    ItemPtr item = findItem(id);
    return item ? item->num : 0;
}

void ItemManager::addItem(ItemPtr item)
{
    if (!item)
    {
        assert(false);
        return;
    }
    ItemPtr stack = findItem(item->itemIndex);
    if (stack)
    {
        // Only the count is merged; the added item's m_extra and gem effects are dropped.
        stack->num = clampCount(static_cast<long long>(stack->num) + item->num);
    }
    else
    {
        // The bag keeps the caller's own object, so later changes through either pointer show in
        // both.
        m_items.push_back(item);
    }
}

void ItemManager::addItem(int id, int count)
{
    ItemPtr stack = findItem(id);
    if (stack)
    {
        stack->num = clampCount(static_cast<long long>(stack->num) + count);
        return;
    }
    ItemPtr item(new Item);
    item->itemIndex = id;
    item->num = count;
    m_items.push_back(item);
}

bool ItemManager::reduceItem(int id, int count)
{
    for (std::list<ItemPtr>::iterator it = m_items.begin(); it != m_items.end(); ++it)
    {
        if ((*it)->itemIndex != id)
        {
            continue;
        }
        // Too small a stack is refused whole, with nothing taken.
        if ((*it)->num < count)
        {
            return false;
        }
        (*it)->num = clampCount(static_cast<long long>((*it)->num) - count);
        if ((*it)->num < 1)
        {
            // The erased iterator is not touched again, as the method returns right away.
            m_items.erase(it);
        }
        return true;
    }
    return false;
}

bool ItemManager::SetItemNum(int id, int count)
{
    if (count < 0)
    {
        return false;
    }
    ItemPtr stack = findItem(id);
    if (stack)
    {
        if (count == 0)
        {
            // Removing exactly what is held leaves 0, below the limit of 1, so reduceItem erases
            // the stack.
            reduceItem(id, stack->num);
        }
        else
        {
            stack->num = count;
        }
    }
    else if (count > 0)
    {
        addItem(id, count);
    }
    return true;
}
