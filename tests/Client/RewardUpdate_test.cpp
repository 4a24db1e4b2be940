/*
 * Checks how a session applies a single reward to the hero or the card list, and when it announces
 * the change through EV_ReceiveRoleData. Tests read the old values, pass a Reward to
 * getRewardUpdate, then compare the new values and the number of recorded notices.
 */
#include "CardData.h"
#include "ClientLogic.h"
#include "CommonUI/Reward.h"
#include "EV_ReceiveRoleData.h"
#include "ItemManager.h"
#include "Role.h"
#include "engine/base/Logger.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

using testsupport::EventRecorder;

namespace
{

// In these tests type 1 gives experience, 2 gold, 3 an item chosen by id, and 4 a card. RewardCard
// is not filled here, so a type 4 test relies on the one that a new Reward already holds.
RewardPtr reward(int type, int id, int value)
{
    RewardPtr r = boost::make_shared<Reward>();
    r->RewardType = type;
    r->RewardId = id;
    r->RewardValue = value;
    return r;
}

class RewardUpdateTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero());
        // Hooked up after login, so role data sent while logging in is not counted. Clearing the
        // log likewise keeps earlier lines from satisfying a later search.
        session().m_localOperator.install(roleData.callback());
        engine::Logger::getInstance().clear();
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture, so it is unhooked while the session is still
        // there and before the recorder is destroyed.
        session().m_localOperator.uninstall(roleData.callback());
        SessionFixture::TearDown();
    }
    RolePtr hero() { return session().getLocalRole(); }

    EventRecorder<EV_ReceiveRoleData> roleData;
};

TEST_F(RewardUpdateTest, GoldAndItemsGoToTheHeroWithOneNoticeEach)
{
    const int gold = hero()->m_money;
    const int stones = hero()->m_itemManager->findItemNum(13);
    session().getRewardUpdate(reward(2, 0, 50));
    session().getRewardUpdate(reward(3, 13, 2));
    EXPECT_EQ(gold + 50, hero()->m_money);
    EXPECT_EQ(stones + 2, hero()->m_itemManager->findItemNum(13));
    EXPECT_EQ(2u, roleData.seen.size());
}

TEST_F(RewardUpdateTest, ExperienceLevelsUpAndACardIsSharedNotCopied)
{
    const int level = hero()->m_level;
    session().getRewardUpdate(reward(1, 0, 1000000));
    // Only a rise is checked, which leaves the test independent of the exact experience needed per
    // level.
    EXPECT_GT(hero()->m_level, level);

    RewardPtr card = reward(4, 0, 1);
    card->RewardCard->cardIndex = 1001;
    const std::size_t cards = session().GetCardManager()->getCards().size();
    session().getRewardUpdate(card);
    ASSERT_EQ(cards + 1, session().GetCardManager()->getCards().size());
    // Compares pointers: the list holds the reward's own card object, so a later change through
    // either one shows in both.
    EXPECT_EQ(card->RewardCard, session().GetCardManager()->getCards().back());
    EXPECT_EQ(2u, roleData.seen.size());
}

TEST_F(RewardUpdateTest, GoldSaturatesAtTheIntLimit)
{
    hero()->m_money = 2147483600;
    // 2147483600 + 1000 would be 2147484600, which is 953 past the int maximum, so the sum has to
    // be capped rather than wrapped.
    session().getRewardUpdate(reward(2, 0, 1000));
    EXPECT_EQ(2147483647, hero()->m_money);
}

TEST_F(RewardUpdateTest, AnUnknownKindChangesNothingButIsStillAnnounced)
{
    const int gold = hero()->m_money;
    const int exp = hero()->m_exp;
    const std::size_t stacks = hero()->m_itemManager->m_items.size();
    session().getRewardUpdate(reward(9, 13, 50));
    EXPECT_EQ(gold, hero()->m_money);
    EXPECT_EQ(exp, hero()->m_exp);
    EXPECT_EQ(stacks, hero()->m_itemManager->m_items.size());
    // The notice does not depend on the kind being recognised; only an empty reward pointer,
    // tested next, suppresses it.
    EXPECT_EQ(1u, roleData.seen.size());
}

TEST_F(RewardUpdateTest, AnEmptyRewardIsRefusedAndLoggedWithoutANotice)
{
    session().getRewardUpdate(RewardPtr());
    EXPECT_TRUE(roleData.seen.empty());
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("empty reward"));
}

TEST_F(RewardUpdateTest, WithoutAHeroAHeroRewardIsLoggedAndACardStillCounts)
{
    session().m_localRole.reset();
    session().getRewardUpdate(reward(2, 0, 50));
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("no hero"));
    const std::size_t cards = session().GetCardManager()->getCards().size();
    session().getRewardUpdate(reward(4, 0, 1));
    EXPECT_EQ(cards + 1, session().GetCardManager()->getCards().size());
    // One notice is for the gold that found no hero and one for the card, which needs only the
    // card manager.
    EXPECT_EQ(2u, roleData.seen.size());
}

} // namespace
