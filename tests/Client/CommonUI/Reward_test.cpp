/*
 * Checks the starting values of a Reward and how reading it from an XML element changes them.
 */
#include "CommonUI/Reward.h"

#include <gtest/gtest.h>

TEST(Reward, StartsEmptyWithADefaultCard)
{
    Reward r;
    EXPECT_EQ(0, r.RewardType);
    EXPECT_EQ(0, r.RewardId);
    EXPECT_EQ(0, r.RewardValue);
    EXPECT_EQ(0, r.RewardClass);
    ASSERT_TRUE(r.RewardCard);
    EXPECT_EQ(0, r.RewardCard->cardIndex);
    EXPECT_EQ(1, r.RewardCard->level);
    // Two rewards must not share one default card, or filling in one would change the other.
    EXPECT_NE(Reward().RewardCard, r.RewardCard);
}

TEST(Reward, FromLocalXmlReadsThePresentAttributes)
{
    Reward r;
    r.RewardValue = 5;
    r.fromLocalXml(nullptr);
    EXPECT_EQ(5, r.RewardValue);

    TiXmlDocument doc;
    doc.Parse("<reward RewardType=\"4\" RewardId=\"1006\" RewardClass=\"1\"/>");
    r.fromLocalXml(doc.RootElement());
    EXPECT_EQ(4, r.RewardType);
    EXPECT_EQ(1006, r.RewardId);
    // RewardValue is not in the element, so the 5 set earlier stays.
    EXPECT_EQ(5, r.RewardValue);
    EXPECT_EQ(1, r.RewardClass);
}
