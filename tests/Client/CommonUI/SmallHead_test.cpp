/*
 * Checks two small widgets, a creature's portrait and a vertical health bar, in a headless engine
 * with the layout loaders registered. The portrait is loaded and then filled by InitHead, which
 * may be called again for another creature; the bar is read from a one-node layout and driven by
 * setPercent.
 */
#include "ClientLogic.h"
#include "CommonUI/HpBar.h"
#include "CommonUI/SmallHead.h"
#include "Creature.h"
#include "engine/app/Platform.h"
#include "engine/app/TestDriver.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{

class PortraitTest : public ::testing::Test
{
protected:
    // The loaders have to be registered before a test loads a widget, as loading looks them up by
    // class name.
    PortraitTest() { ClientLogic::registerLayoutLoaders(); }

    static CreaturePtr creature(int level, int creatureClass, int star)
    {
        CreaturePtr c = boost::make_shared<Creature>();
        c->m_level = level;
        c->m_type = creatureClass;
        c->m_star = star;
        c->m_pic = "card/wolf";
        return c;
    }

    engine::TestDriver driver;
    ScopedGameData data;
};

TEST_F(PortraitTest, SmallHeadLoadsItsLayoutWithEveryMember)
{
    SmallHead* head = SmallHead::Load();
    ASSERT_NE(nullptr, head);
    EXPECT_NE(nullptr, head->getLvBar());
    EXPECT_NE(nullptr, head->getLabLv());
    EXPECT_NE(nullptr, head->getQuanSpr());
    // Until InitHead is called, a head has slot -1 and no creature.
    EXPECT_EQ(-1, head->getCardSlot());
    EXPECT_FALSE(head->getCreature());
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
}

TEST_F(PortraitTest, SmallHeadShowsClassStarPictureAndLevel)
{
    SmallHead* head = SmallHead::Load();
    ASSERT_NE(nullptr, head);
    CreaturePtr wolf = creature(50, 3, 4);
    head->InitHead(wolf, true);
    // The head holds the very creature it was given, not a copy.
    EXPECT_EQ(wolf, head->getCreature());
    EXPECT_EQ("50", head->getLabLv()->getString());
    EXPECT_EQ("LV_lan.png", head->getLvBar()->getPictureName());
    EXPECT_EQ("ziquan.png", head->getQuanSpr()->getPictureName());
    EXPECT_EQ("wolftou.png", head->getPictureName());
    EXPECT_TRUE(head->isFlip());
    EXPECT_TRUE(head->isFlipX());

    head->InitHead(creature(51, 5, 1), false);
    EXPECT_EQ("??", head->getLabLv()->getString());
    EXPECT_EQ("LV_zi.png", head->getLvBar()->getPictureName());
    EXPECT_EQ("baiquan.png", head->getQuanSpr()->getPictureName());
    EXPECT_FALSE(head->isFlipX());

    // Out of range: plate and ring stay.
    head->InitHead(creature(1, 6, 0), false);
    // Class 6 and star 0 have no picture, so those of class 5 and star 1 from the call before
    // remain.
    EXPECT_EQ("LV_zi.png", head->getLvBar()->getPictureName());
    EXPECT_EQ("baiquan.png", head->getQuanSpr()->getPictureName());
}

TEST_F(PortraitTest, HpBarGrowsFromTheBottomWithinItsRange)
{
    engine::LayoutReader* reader =
        new engine::LayoutReader(engine::NodeLoaderLibrary::getInstance());
    // The loader is registered under the name "Bar", while the class it creates is HpBar.
    HpBar* bar = dynamic_cast<HpBar*>(
        reader->readNodeGraphFromText(R"(<layout><node class="Bar"/></layout>)", "ccb/Bar.ccbi"));
    reader->release();
    ASSERT_NE(nullptr, bar);
    engine::ProgressTimer* progress = bar->getProgress();
    ASSERT_NE(nullptr, progress);
    EXPECT_EQ(bar, progress->getParent());
    EXPECT_EQ("xuedi.png", progress->getSprite()->getPictureName());
    EXPECT_EQ(engine::ProgressTimer::Type::BAR, progress->getType());
    // A change rate of (0, 1) alters the height alone, and the midpoint at y 0 keeps the lower
    // edge still.
    EXPECT_EQ(engine::Point(0, 1), progress->getBarChangeRate());
    EXPECT_EQ(engine::Point(0.5f, 0), progress->getMidpoint());
    EXPECT_EQ(engine::Point(0, 0), progress->getAnchorPoint());

    struct Case
    {
        float percent;
        float shown;
    };
    // Values are held between 0 and 100. A NaN is false in every ordered comparison and could slip
    // past a plain range check, so it has a case of its own and must count as 0.
    for (const Case& c : {Case{40, 40}, Case{150, 100}, Case{-5, 0},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0}})
    {
        bar->setPercent(c.percent);
        EXPECT_FLOAT_EQ(c.shown, progress->getPercentage()) << c.percent;
    }
}

} // namespace
