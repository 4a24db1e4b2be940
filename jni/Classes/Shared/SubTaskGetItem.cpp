/*
 * Compares the local hero's current item count with num each time it is asked, so the done state
 * and the progress text follow the bag.
 */
#include "SubTaskGetItem.h"

#include "GameApp.h"
#include "ItemManager.h"
#include "Role.h"

#include <cstdio>

SubTaskGetItem::SubTaskGetItem()
    : itemID(0)
    , num(0)
{
    m_nType = TYPE_GET_ITEM;
}

void SubTaskGetItem::import(TiXmlElement* element)
{
    if (element == nullptr)
    {
        return;
    }
    element->QueryIntAttribute("itemID", &itemID);
    element->QueryIntAttribute("num", &num);
}

bool SubTaskGetItem::isDone()
{
    // Without a hero held() gives 0, so a num of 0 still counts as done.
    m_isDone = held() >= num;
    return m_isDone;
}

std::string SubTaskGetItem::getOutString()
{
    char text[32];
    std::snprintf(text, sizeof(text), "(%d/%d)", held(), num);
    return text;
}

int SubTaskGetItem::held() const
{
    ClientLogicPtr client = DC();
    RolePtr role = client ? client->getLocalRole() : RolePtr();
    if (!role || !role->m_itemManager)
    {
        return 0;
    }
    return role->m_itemManager->findItemNum(itemID);
}
