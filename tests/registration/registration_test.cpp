// This binary names no record or event class: it only links the game's
// objects. Every class that registers itself from a static initialiser must
// still be found by name or id.
#include "EventFactory.h"
#include "GameEvent.h"
#include "SerializableObjFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace
{

TEST(Registration, EveryRecordIsCreatedByItsName)
{
    const char* names[] = {"BBInit", "Battle", "CardData",  "Creature", "Equipment",
                           "Item",   "Role",   "SceneData", "Skill",    "Team"};
    for (const char* name : names)
    {
        SerializableObjPtr record = SerializableObjFactory::getInstance().createObj(name);
        ASSERT_TRUE(record) << name;
        EXPECT_EQ(record->getName(), name);
    }
}

TEST(Registration, EveryEventIdIsCreated)
{
    // Registered ids run from 133 to 182 with four gaps.
    const int gaps[] = {134, 147, 158, 159};
    int found = 0;
    for (int id = 0; id <= 0xffff; ++id)
    {
        GameEventPtr e = EventFactory::getInstance().createEvent(static_cast<unsigned short>(id));
        bool gap = std::find(std::begin(gaps), std::end(gaps), id) != std::end(gaps);
        bool expected = id >= 133 && id <= 182 && !gap;
        EXPECT_EQ(bool(e), expected) << id;
        if (e)
        {
            EXPECT_EQ(e->getId(), id);
            ++found;
        }
    }
    EXPECT_EQ(found, 46);
}

} // namespace
