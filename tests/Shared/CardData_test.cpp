/*
 * Checks the default values, the byte stream and the XML import of a card and of a card draw, and
 * how a card's level and star follow from a power value. Import changes just the fields whose
 * attributes are present, so an object can be imported into again without losing the rest.
 */
#include "CardData.h"
#include "RandomCardData.h"

#include <gtest/gtest.h>

#include "SerializableObjFactory.h"
#include "support/RecordBytes.h"

TEST(CardData, DefaultsStreamAsThreeIntsAndSlotAndExpStayBehind)
{
    CardDataPtr card(new CardData);
    EXPECT_EQ(0, card->slot);
    EXPECT_EQ(0, card->cardIndex);
    EXPECT_EQ(1, card->start);
    EXPECT_EQ(1, card->level);
    EXPECT_EQ(0, card->exp);

    RecordBytes body;
    // The ints are cardIndex, start and level, in that order.
    appendInt(body, 0);
    appendInt(body, 1);
    appendInt(body, 1);
    EXPECT_EQ(body, bodyOf(*card));

    card->slot = 7;
    card->cardIndex = 1006;
    card->start = 3;
    card->level = 25;
    card->exp = 40;
    CardDataPtr back;
    readBytes(bytesOf(card), back);
    ASSERT_TRUE(back);
    EXPECT_EQ(1006, back->cardIndex);
    EXPECT_EQ(3, back->start);
    EXPECT_EQ(25, back->level);
    // These were 7 and 40 before writing; the reader gets the defaults, so slot and exp have to be
    // carried some other way.
    EXPECT_EQ(0, back->slot);
    EXPECT_EQ(0, back->exp);
}

TEST(CardData, IsKnownToTheRecordFactory)
{
    SerializableObjPtr obj = SerializableObjFactory::getInstance().createObj("CardData");
    ASSERT_TRUE(boost::dynamic_pointer_cast<CardData>(obj));
    EXPECT_EQ("CardData", obj->getName());
}

TEST(CardData, ImportReadsOnlyThePresentAttributes)
{
    TiXmlDocument doc;
    doc.Parse("<card cardIndex=\"1002\"/>");
    CardData card;
    card.slot = 4;
    card.exp = 9;
    EXPECT_TRUE(card.import(doc.RootElement()));
    EXPECT_EQ(1002, card.cardIndex);
    EXPECT_EQ(4, card.slot);
    EXPECT_EQ(1, card.start);
    EXPECT_EQ(1, card.level);
    EXPECT_EQ(9, card.exp);

    // Parse adds to the nodes a document already has. Without Clear, RootElement would still give
    // the first card.
    doc.Clear();
    doc.Parse("<card slot=\"3\" cardIndex=\"1005\" start=\"2\" level=\"12\" exp=\"77\"/>");
    EXPECT_TRUE(card.import(doc.RootElement()));
    EXPECT_EQ(3, card.slot);
    EXPECT_EQ(1005, card.cardIndex);
    EXPECT_EQ(2, card.start);
    EXPECT_EQ(12, card.level);
    EXPECT_EQ(77, card.exp);
}

TEST(CardDataDeathTest, ImportOfNullIsAnInvariantFailure)
{
    CardData card;
    EXPECT_DEATH(card.import(nullptr), "false");
}

TEST(CardData, UpGrowWithPowerSetsLevelAndStar)
{
    // Power below 1 counts as level 1, and the level itself has no upper limit here. The star is
    // (level - 1) / 10 + 1, at most 5: 10 gives 1, 11 gives 2, and 200 would give 20 but stays at
    // 5.
    const struct
    {
        int power;
        int level;
        int star;
    } cases[] = {{-5, 1, 1},  {0, 1, 1},   {1, 1, 1},   {10, 10, 1}, {11, 11, 2}, {20, 20, 2},
                 {21, 21, 3}, {31, 31, 4}, {41, 41, 5}, {49, 49, 5}, {50, 50, 5}, {200, 200, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.power);
        CardData card;
        // A star of 4 beforehand shows that the old value is replaced, even by a lower one.
        card.start = 4;
        card.UpGrowWithPower(c.power);
        EXPECT_EQ(c.level, card.level);
        EXPECT_EQ(c.star, card.start);
    }
}

TEST(RandomCardData, ImportKeepsNoTicketWhenSpendItemIsAbsent)
{
    RandomCardData draw;
    EXPECT_EQ("RandomCardData", draw.getName());
    EXPECT_EQ(-1, draw.spendItem);

    TiXmlDocument doc;
    doc.Parse("<r id=\"3\" spendCurrency=\"2\" spendCurrencyNum=\"450\"/>");
    EXPECT_TRUE(draw.import(doc.RootElement()));
    EXPECT_EQ(3, draw.id);
    EXPECT_EQ("", draw.name);
    // -1 means that the draw takes no ticket.
    EXPECT_EQ(-1, draw.spendItem);
    EXPECT_EQ(2, draw.spendCurrency);
    EXPECT_EQ(450, draw.spendCurrencyNum);

    doc.Clear();
    doc.Parse("<r id=\"1\" name=\"Common Draw\" spendItem=\"7\"/>");
    EXPECT_TRUE(draw.import(doc.RootElement()));
    EXPECT_EQ("Common Draw", draw.name);
    EXPECT_EQ(7, draw.spendItem);
    // The second element has no spendCurrencyNum, so the 450 of the first import stays.
    EXPECT_EQ(450, draw.spendCurrencyNum);
}

TEST(RandomCardDataDeathTest, ImportOfNullIsAnInvariantFailure)
{
    RandomCardData draw;
    // A null element stops the program instead of making import return false.
    EXPECT_DEATH(draw.import(nullptr), "false");
}
