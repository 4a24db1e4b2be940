/*
 * Checks single items and the bag that holds them, from XML and byte stream to the counts after
 * each change. The bag tests compare its content as a list of id and count pairs, so the order of
 * the stacks counts too. A bag keeps one stack for each id: further items of a known id are added
 * to its count, and a stack whose count reaches zero is removed.
 */
#include "Item.h"
#include "ItemManager.h"

#include <climits>

#include <gtest/gtest.h>

#include "support/RecordBytes.h"

namespace
{
// Flattens the bag into plain pairs, since comparing the shared pointers would compare addresses
// and not contents.
std::vector<std::pair<int, int>> stacks(const ItemManager& bag)
{
    std::vector<std::pair<int, int>> out;
    for (const ItemPtr& item : bag.m_items)
    {
        out.push_back(std::make_pair(item->itemIndex, item->num));
    }
    return out;
}
typedef std::vector<std::pair<int, int>> Stacks;
} // namespace

TEST(Item, StreamsThreeIntsAndTheGemEffectMap)
{
    ItemPtr item(new Item);
    item->itemIndex = 201;
    item->num = 2;
    item->m_extra = -3;
    item->m_gemEffects[5] = 50;
    item->m_gemEffects[1] = 10;

    RecordBytes body;
    // The order on the wire: id, count, extra, then the number of gem effects and their pairs. The
    // map writes its keys in ascending order, so 1 comes before 5 although 5 was inserted first.
    for (int v : {201, 2, -3, 2, 1, 10, 5, 50})
    {
        appendInt(body, v);
    }
    EXPECT_EQ(body, bodyOf(*item));

    ItemPtr back;
    // Reading into an empty pointer has to create the item, which the next check confirms before
    // it is used.
    readBytes(bytesOf(item), back);
    ASSERT_TRUE(back);
    EXPECT_EQ(201, back->itemIndex);
    EXPECT_EQ(2, back->num);
    EXPECT_EQ(-3, back->m_extra);
    EXPECT_EQ(item->m_gemEffects, back->m_gemEffects);
}

TEST(Item, FillDataKeepsTheFirstValueOfEachGemEffect)
{
    TiXmlDocument doc;
    doc.Parse("<Item itemIndex=\"201\" num=\"1\"><gemEffects>"
              "<gemEffect gemEffectId=\"1\" gemEffectAttr=\"10\"/>"
              "<gemEffect gemEffectId=\"1\" gemEffectAttr=\"99\"/>"
              "<gemEffect gemEffectAttr=\"7\"/>"
              "<gemEffect gemEffectId=\"2\"/>"
              "</gemEffects></Item>");
    Item item;
    // Set before the fill to show that gem effects are merged into those already held. Of the two
    // values for id 1 the first, 10, stays; a missing id or attribute counts as 0.
    item.m_gemEffects[3] = 30;
    item.fillData(doc.RootElement());
    EXPECT_EQ(201, item.itemIndex);
    EXPECT_EQ(1, item.num);
    const std::map<int, int> expected = {{0, 7}, {1, 10}, {2, 0}, {3, 30}};
    EXPECT_EQ(expected, item.m_gemEffects);

    doc.Clear();
    doc.Parse("<Item num=\"4\"/>");
    item.fillData(doc.RootElement());
    // The second element has no itemIndex, and the earlier one is kept.
    EXPECT_EQ(201, item.itemIndex);
    EXPECT_EQ(4, item.num);
}

TEST(ItemDeathTest, FillDataOfNullIsAnInvariantFailure)
{
    Item item;
    // The statement runs in a child process, which must die with "false" in its error output.
    EXPECT_DEATH(item.fillData(nullptr), "false");
}

TEST(ItemManager, FillDataMergesStacksOfTheSameItem)
{
    ItemManager bag;
    // This stack is gone after the fill, so fillData replaces the old content. Elements with
    // another tag are skipped, and the two stacks of id 5 join as 2 + 3 in the place of the first.
    bag.addItem(99, 1);
    TiXmlDocument doc;
    doc.Parse("<Items><Item itemIndex=\"5\" num=\"2\"/><Other itemIndex=\"6\" num=\"1\"/>"
              "<Item itemIndex=\"4\" num=\"1\"/><Item itemIndex=\"5\" num=\"3\"/></Items>");
    bag.fillData(doc.RootElement());
    EXPECT_EQ((Stacks{{5, 5}, {4, 1}}), stacks(bag));

    // A null element leaves the bag as it is instead of emptying it.
    bag.fillData(nullptr);
    EXPECT_EQ((Stacks{{5, 5}, {4, 1}}), stacks(bag));
}

TEST(ItemManager, FindAndAdd)
{
    ItemManager bag;
    EXPECT_FALSE(bag.findItem(1));
    EXPECT_EQ(0, bag.findItemNum(1));

    bag.addItem(1, 3);
    ItemPtr more(new Item);
    more->itemIndex = 1;
    more->num = 2;
    bag.addItem(more);
    ItemPtr other(new Item);
    other->itemIndex = 2;
    other->num = 1;
    bag.addItem(other);
    EXPECT_EQ((Stacks{{1, 5}, {2, 1}}), stacks(bag));
    EXPECT_EQ(5, bag.findItemNum(1));
    EXPECT_EQ(other, bag.findItem(2)); // a new id keeps the item itself
}

TEST(ItemManagerDeathTest, AddingAnEmptyItemIsAnInvariantFailure)
{
    ItemManager bag;
    EXPECT_DEATH(bag.addItem(ItemPtr()), "false");
}

// A reduction either happens in full or not at all: taking 4 from a stack of 3 fails and changes
// nothing.
TEST(ItemManager, ReduceItem)
{
    ItemManager bag;
    bag.addItem(1, 3);
    bag.addItem(2, 4);
    EXPECT_FALSE(bag.reduceItem(9, 1));
    EXPECT_FALSE(bag.reduceItem(1, 4));
    EXPECT_EQ((Stacks{{1, 3}, {2, 4}}), stacks(bag));
    EXPECT_TRUE(bag.reduceItem(2, 1));
    EXPECT_EQ((Stacks{{1, 3}, {2, 3}}), stacks(bag));
    EXPECT_TRUE(bag.reduceItem(1, 3));
    EXPECT_EQ((Stacks{{2, 3}}), stacks(bag));
}

TEST(ItemManager, SetItemNum)
{
    ItemManager bag;
    // Setting an absent item to zero succeeds without creating an empty stack, while a negative
    // count is refused.
    EXPECT_TRUE(bag.SetItemNum(1, 0));
    EXPECT_TRUE(bag.m_items.empty());
    EXPECT_FALSE(bag.SetItemNum(1, -1));
    EXPECT_TRUE(bag.m_items.empty());

    EXPECT_TRUE(bag.SetItemNum(1, 4));
    EXPECT_TRUE(bag.SetItemNum(2, 2));
    EXPECT_TRUE(bag.SetItemNum(1, 9));
    EXPECT_EQ((Stacks{{1, 9}, {2, 2}}), stacks(bag));
    EXPECT_FALSE(bag.SetItemNum(2, -1));
    EXPECT_TRUE(bag.SetItemNum(1, 0));
    EXPECT_EQ((Stacks{{2, 2}}), stacks(bag));
}

TEST(ItemManager, CountsStopAtTheIntRange)
{
    ItemManager bag;
    bag.addItem(1, INT_MAX);
    bag.addItem(1, 5);
    EXPECT_EQ(INT_MAX, bag.findItemNum(1));
    bag.addItem(2, INT_MIN);
    bag.addItem(2, -5);
    EXPECT_EQ(INT_MIN, bag.findItemNum(2));
    bag.addItem(3, 4);
    // Taking away a negative count adds to the stack. 4 minus INT_MIN does not fit into an int, so
    // the count stops at INT_MAX.
    EXPECT_TRUE(bag.reduceItem(3, INT_MIN));
    EXPECT_EQ(INT_MAX, bag.findItemNum(3));
}
