#include "ItemScene/ItemScene.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

class BagSlotsTest : public SessionFixture
{
protected:
    void answerSlots(const std::string& slots)
    {
        UserDataAnswer answer = UserDataAnswer::hero();
        answer.set("itemAvailableSlot", slots);
        login(answer);
    }
};

// The count lives for the whole process and only ever grows: each case
// starts from wherever it is.
TEST_F(BagSlotsTest, TheUserDataAnswerOnlyEverRaisesTheUnlockedSlots)
{
    ASSERT_GE(ItemScene::getItemAvailableSlot(), ItemScene::START_SLOTS);
    const int before = ItemScene::getItemAvailableSlot();
    answerSlots(std::to_string(before + 10));
    EXPECT_EQ(before + 10, ItemScene::getItemAvailableSlot());
    answerSlots(std::to_string(before + 5));
    EXPECT_EQ(before + 10, ItemScene::getItemAvailableSlot());
    answerSlots("");
    EXPECT_EQ(before + 10, ItemScene::getItemAvailableSlot());
    answerSlots("-3");
    EXPECT_EQ(before + 10, ItemScene::getItemAvailableSlot());
    ItemScene::setItemAvailableSlot(before + 11);
    EXPECT_EQ(before + 11, ItemScene::getItemAvailableSlot());
}

// Free slots count stacks, not items, and go below zero when the bag holds
// more stacks than are unlocked.
TEST(BagSlots, TheFreeSlotsAreTheUnlockedOnesLessTheStacks)
{
    const int unlocked = ItemScene::getItemAvailableSlot();
    struct Case
    {
        int stacks;
        int free;
    };
    const Case cases[] = {{0, unlocked}, {unlocked - 1, 1}, {unlocked, 0}, {unlocked + 2, -2}};
    for (const Case& c : cases)
    {
        ItemManagerPtr bag = boost::make_shared<ItemManager>();
        for (int id = 1; id <= c.stacks; ++id)
        {
            bag->addItem(id, 1);
        }
        EXPECT_EQ(c.free, ItemScene::getFreeSlots(bag)) << c.stacks << " stacks";
        // More of an item already held takes no slot.
        if (c.stacks > 0)
        {
            bag->addItem(1, 5);
            EXPECT_EQ(c.free, ItemScene::getFreeSlots(bag)) << c.stacks << " stacks";
        }
    }
    EXPECT_EQ(unlocked, ItemScene::getFreeSlots(ItemManagerPtr()));
}

// A purchase answer may set the count to anything: the difference saturates.
TEST(BagSlots, TheFreeSlotsSaturateAtTheIntMinimum)
{
    const int before = ItemScene::getItemAvailableSlot();
    ItemManagerPtr bag = boost::make_shared<ItemManager>();
    bag->addItem(1, 1);
    bag->addItem(2, 1);
    ItemScene::assignItemAvailableSlot(INT_MIN);
    EXPECT_EQ(INT_MIN, ItemScene::getFreeSlots(bag));
    ItemScene::assignItemAvailableSlot(INT_MIN + 3);
    EXPECT_EQ(INT_MIN + 1, ItemScene::getFreeSlots(bag));
    ItemScene::assignItemAvailableSlot(before);
}

// Room below zero refuses every grant of one or more, but never a grant of
// none.
TEST(BagSlots, AGrantOfNothingFitsAnyRoomAndAnyOtherNeedsAsMuchRoom)
{
    struct Case
    {
        int room;
        int granted;
        bool fits;
    };
    const Case cases[] = {
        {-2, 0, true}, {-2, 1, false}, {-2, 3, false}, {INT_MIN, 0, true},
        {0, 0, true},  {0, 1, false},  {0, 3, false},  {INT_MIN, 1, false},
        {3, 0, true},  {3, 1, true},   {3, 3, true},   {3, 4, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.fits, ItemScene::hasRoomFor(c.room, c.granted))
            << c.granted << " into " << c.room;
    }
}

} // namespace
