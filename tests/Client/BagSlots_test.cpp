#include "ItemScene/ItemScene.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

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

} // namespace
