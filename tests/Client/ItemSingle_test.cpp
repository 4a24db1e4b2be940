/*
 * Loads the item cell from its layout and checks what it shows and remembers as items, locks and
 * resets are applied. The fixture writes a two-row item table before loading the resources, so the
 * expected grades and pictures come from those rows. Each test then drives a cell through its
 * setters and reads back its fields and child nodes, or the log where a call changes nothing on
 * the cell.
 */
#include "GameRes.h"
#include "ItemScene/ItemSingle.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

class ItemSingleTest : public ::testing::Test
{
protected:
    ItemSingleTest()
    {
        // The stream is a temporary, closed at the end of this statement, so the table is complete
        // on disk before loadRes runs. Row 1 has an icon and grade 4; row 2 has no icon and a
        // grade out of range.
        std::ofstream(data.writableCopy("item.xml"), std::ios::binary | std::ios::trunc)
            << "<items><item id=\"1\" icon=\"item/potion.png\" star=\"4\"/>"
               "<item id=\"2\" star=\"9\"/></items>";
        GameRes::loadRes(true);
        engine::NodeLoader* loader = ItemSingleLoader::loader();
        // The loader must be registered under the layout's class name before load() is called.
        engine::NodeLoaderLibrary::getInstance().registerNodeLoader("ItemSingle", loader);
        loader->release();
    }

    static ItemSingle* load() { return layoutbound::load<ItemSingle>("ccb/ItemSingle.ccbi"); }

    // Declared before data, so it is built first and destroyed last.
    engine::TestDriver driver;
    ScopedGameData data;
};

TEST_F(ItemSingleTest, ANewCellShowsNothing)
{
    ItemSingle* cell = load();
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(0, cell->getItemSingleId());
    EXPECT_FALSE(cell->getIcon()->isVisible());
    EXPECT_FALSE(cell->getNum()->isVisible());
    EXPECT_EQ(0, ItemSingle::create()->getItemSingleId());
}

TEST_F(ItemSingleTest, AnItemShowsIconCountAndTheFrameOfItsGrade)
{
    ItemSingle* cell = load();
    ASSERT_NE(nullptr, cell);
    cell->setItemSingle(1, 1);
    EXPECT_EQ(1, cell->getItemSingleId());
    EXPECT_TRUE(cell->getIcon()->isVisible());
    // The picture name drops the folder: "item/potion.png" reads back as "potion.png".
    EXPECT_EQ("potion.png", cell->getIcon()->getPictureName());
    EXPECT_TRUE(cell->getNum()->isVisible());
    EXPECT_EQ("1", cell->getNum()->getString());
    EXPECT_EQ("n_daojukuang4.png", cell->getIconFrame()->getPictureName());

    // A grade outside 1 to 5 and no icon keep what the cell showed.
    cell->setItemSingle(2, 30);
    // Id and count still change, to 2 and 30; only the two pictures stay.
    EXPECT_EQ(2, cell->getItemSingleId());
    EXPECT_EQ("30", cell->getNum()->getString());
    EXPECT_EQ("potion.png", cell->getIcon()->getPictureName());
    EXPECT_EQ("n_daojukuang4.png", cell->getIconFrame()->getPictureName());
}

TEST_F(ItemSingleTest, AnItemWithoutARowChangesNothingAndIsLogged)
{
    ItemSingle* cell = load();
    ASSERT_NE(nullptr, cell);
    cell->setItemSingle(1, 3);
    // The table has no row 77, so the whole earlier state stays, count included.
    cell->setItemSingle(77, 5);
    EXPECT_EQ(1, cell->getItemSingleId());
    EXPECT_EQ(3, cell->getItemSingleNum());
    EXPECT_EQ("3", cell->getNum()->getString());
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("no item 77"));
}

TEST_F(ItemSingleTest, TheLockShowsExactlyWhenLocked)
{
    ItemSingle* cell = load();
    ASSERT_NE(nullptr, cell);
    cell->setlockItemSingleSlot(7, true);
    EXPECT_EQ(7, cell->getItemSingleSlot());
    EXPECT_TRUE(cell->getLock()->isVisible());
    cell->setlockItemSingleSlot(2, false);
    EXPECT_EQ(2, cell->getItemSingleSlot());
    EXPECT_FALSE(cell->getLock()->isVisible());
}

// Loading hides the purchase mark and keeps the lock as the layout has it;
// emptying shows the lock and forgets item, count and slot.
TEST_F(ItemSingleTest, LoadingAndEmptyingTheCell)
{
    ItemSingle* cell = load();
    ASSERT_NE(nullptr, cell);
    EXPECT_FALSE(cell->getLockSelected()->isVisible());
    EXPECT_FALSE(cell->getLock()->isVisible());
    cell->setItemSingle(1, 3);
    // Hides the lock, so that its return below can only come from the reset.
    cell->setlockItemSingleSlot(9, false);
    cell->setItemSingleLockSelected(true);
    EXPECT_TRUE(cell->getLockSelected()->isVisible());
    cell->resetItemSingle();
    EXPECT_EQ(0, cell->getItemSingleId());
    EXPECT_EQ(0, cell->getItemSingleNum());
    EXPECT_EQ(0, cell->getItemSingleSlot());
    EXPECT_FALSE(cell->getIcon()->isVisible());
    EXPECT_FALSE(cell->getNum()->isVisible());
    EXPECT_TRUE(cell->getLock()->isVisible());
    EXPECT_FALSE(cell->getLockSelected()->isVisible());
    // The frame falls back from grade 4 to grade 1.
    EXPECT_EQ("n_daojukuang1.png", cell->getIconFrame()->getPictureName());
}

// The hit box is the content box around the anchor point; a cell outside a
// bag screen takes a tap without acting on it.
TEST_F(ItemSingleTest, TheHitBoxIsTheContentBoxAroundTheAnchor)
{
    ItemSingle* cell = load();
    ASSERT_NE(nullptr, cell);
    const engine::Rect box = cell->rect();
    // With a 96 by 96 box anchored at its middle, the origin is -96 / 2 = -48.
    EXPECT_FLOAT_EQ(-48, box.origin.x);
    EXPECT_FLOAT_EQ(-48, box.origin.y);
    EXPECT_FLOAT_EQ(96, box.size.width);
    EXPECT_FLOAT_EQ(96, box.size.height);
    cell->setItemSingle(1, 3);
    cell->onItemSingleSelected();
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("not on a bag screen"));
}

} // namespace
