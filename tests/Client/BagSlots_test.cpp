#include "ItemScene/ItemScene.h"
#include "support/SessionFixture.h"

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

} // namespace
