/*
 * Checks the card collection and the widgets it creates. The first tests work on bare CardData
 * records: adding, removing and finding by slot number, telling equipped cards, and the leadership
 * and price lookups. The fixture tests need loaded game data and layout loaders, since they build
 * real card widgets and portraits. Records are shared by pointer, so a widget or portrait can
 * change the record that the collection and the test also hold.
 */
#include "CardMenu/CardManager.h"
#include "ClientLogic.h"
#include "CommonUI/SmallHead.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "Role.h"
#include "engine/app/TestDriver.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace
{

// The shipped creatures used here: the Footman (1001) has rank 1, the Stone
// Wall (1004) rank 2, the Knight (1006) rank 3, the Dragon (1008) rank 5.
const int kFootman = 1001;
const int kKnight = 1006;
// An index without a creature in the loaded data, used where no widget can be built.
const int kNoCreature = 99999;

// The defaults of star 1 and level 1 describe a fresh card.
CardDataPtr cardOf(int slot, int cardIndex, int star = 1, int level = 1)
{
    CardDataPtr card = boost::make_shared<CardData>();
    card->slot = slot;
    card->cardIndex = cardIndex;
    card->start = star;
    card->level = level;
    return card;
}

std::vector<int> slotsOf(const CardManager& cards)
{
    std::vector<int> out;
    for (const CardDataPtr& c : cards.getCards())
    {
        out.push_back(c->slot);
    }
    return out;
}

// Slot numbers are not forced to be unique. With 3, 7, 7 stored, removing 7 drops the earlier one
// and lookup then finds the later; removing an unknown slot, or removing from an empty collection,
// does nothing.
TEST(CardManager, MovesOnlyTheFirstCardOfASlot)
{
    CardManager cards;
    CardDataPtr first = cardOf(7, kFootman);
    CardDataPtr again = cardOf(7, kKnight);
    cards.AddLocalCard(cardOf(3, kFootman));
    cards.AddLocalCard(first);
    cards.AddLocalCard(again);

    cards.MoveLocalCard(8);
    EXPECT_EQ((std::vector<int>{3, 7, 7}), slotsOf(cards));
    cards.MoveLocalCard(7);
    EXPECT_EQ((std::vector<int>{3, 7}), slotsOf(cards));
    EXPECT_EQ(again, cards.FindLocalCard(7));
    cards.MoveLocalCard(7);
    cards.MoveLocalCard(3);
    EXPECT_TRUE(cards.getCards().empty());
    cards.MoveLocalCard(3);
    EXPECT_TRUE(cards.getCards().empty());
}

// CAPACITY does not limit AddLocalCard(): one card more than that is stored and can still be
// found.
TEST(CardManager, NeverRefusesACardPastTheCapacity)
{
    CardManager cards;
    for (int slot = 1; slot <= CardManager::CAPACITY + 1; ++slot)
    {
        cards.AddLocalCard(cardOf(slot, kFootman));
    }
    EXPECT_EQ(CardManager::CAPACITY + 1, static_cast<int>(cards.getCards().size()));
    EXPECT_TRUE(cards.FindLocalCard(CardManager::CAPACITY + 1));
}

TEST(CardManager, AnEquippedCardIsKnownByItsSlot)
{
    CardManager cards;
    RolePtr role = boost::make_shared<Role>();
    CardDataPtr listed = cardOf(21, kKnight);
    cards.AddLocalCard(listed);
    // The role's record is another object with the same slot.
    role->SetEquipCard(2, cardOf(21, kFootman));
    role->SetEquipCard(0, CardDataPtr());

    struct Case
    {
        const char* what;
        RolePtr role;
        CardDataPtr card;
        bool equipped;
    };
    // Equipped cards are matched by slot number, not by pointer or card index: the role holds a
    // Footman record with slot 21, yet the listed Knight with slot 21 counts. A null role or card
    // gives false.
    const Case cases[] = {
        {"same slot, other record", role, listed, true},
        {"slot not equipped", role, cardOf(22, kKnight), false},
        {"no role", RolePtr(), listed, false},
        {"no card", role, CardDataPtr(), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equipped, cards.IsCardBeEquiped(c.role, c.card)) << c.what;
    }
}

TEST(CardManager, LeadershipCostsByRank)
{
    // Pairs of rank and cost. Rank 2 costs 2 and rank 3 costs 5; the other ranks tried, 0
    // included, cost 1.
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 5}, {4, 1}, {5, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c[1], CardManager::GetLeaderShipByRank(c[0])) << "rank " << c[0];
    }
}

TEST(CardManager, FindsThePriceRecordOfADrawKind)
{
    ScopedGameData data;
    RandomCardDataPtr silver = CardManager::FindRandomCardData(2);
    ASSERT_TRUE(silver);
    EXPECT_EQ(2, silver->id);
    EXPECT_EQ(11, silver->spendItem);
    EXPECT_EQ(60, silver->spendCurrencyNum);
    // An unknown draw kind gives an empty pointer, which callers have to test before reading a
    // price.
    EXPECT_FALSE(CardManager::FindRandomCardData(0));
    EXPECT_FALSE(CardManager::FindRandomCardData(99));
}

class CardWidgetsTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the loaders are registered once the driver and
    // the game data exist.
    CardWidgetsTest() { ClientLogic::registerLayoutLoaders(); }

    engine::TestDriver driver;
    ScopedGameData data;
};

// The order of the checks matters: the portrait at the end writes star 3 into the shared record,
// so the widget's star 1 has to be read before it is created.
TEST_F(CardWidgetsTest, TheCardWidgetShowsTheCardAndKeepsItsStar)
{
    CardManager cards;
    // Star 1 below the Knight's rank 3: only the portrait raises it.
    CardDataPtr knight = cardOf(12, kKnight, 1, 6);
    CreatureCard* widget = cards.CreateCreCardByData(knight, true);
    ASSERT_NE(nullptr, widget);
    // One reference for the caller besides the pool's.
    EXPECT_EQ(2u, widget->retainCount());
    EXPECT_EQ(knight, widget->getCardData());
    ASSERT_TRUE(widget->getCreature());
    const CreaturePtr& creature = widget->getCreature();
    EXPECT_EQ(1, creature->m_star);
    EXPECT_EQ(1, knight->start);
    EXPECT_EQ(6, creature->m_level);
    EXPECT_EQ(6, creature->m_power);
    EXPECT_EQ(creature->getMaxHp(), creature->getHp());
    EXPECT_TRUE(widget->isFlip());

    RolePtr role = boost::make_shared<Role>();
    EXPECT_FALSE(cards.IsCardBeEquiped(role, widget));
    role->SetEquipCard(3, cardOf(12, kFootman));
    EXPECT_TRUE(cards.IsCardBeEquiped(role, widget));
    widget->setCardData(CardDataPtr());
    EXPECT_FALSE(cards.IsCardBeEquiped(role, widget));
    // The cast picks the widget overload; a bare nullptr could also turn into an empty
    // CardDataPtr.
    EXPECT_FALSE(cards.IsCardBeEquiped(role, static_cast<const CreatureCard*>(nullptr)));
    widget->release();

    // The portrait of the same card raises the star, in the record too.
    SmallHead* head = cards.CreateSmallHeadByData(knight, false);
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(3, head->getCreature()->m_star);
    EXPECT_EQ(6, head->getCreature()->m_power);
    EXPECT_EQ(3, knight->start);
}

TEST_F(CardWidgetsTest, NoWidgetForACardWithoutCreatureData)
{
    CardManager cards;
    EXPECT_EQ(nullptr, cards.CreateCreCardByData(cardOf(1, kNoCreature), false));
    EXPECT_EQ(nullptr, cards.CreateCreCardByData(CardDataPtr(), false));
}

} // namespace
