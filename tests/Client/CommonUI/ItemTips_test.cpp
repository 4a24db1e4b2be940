/*
 * Checks how the item tooltip fills its labels and frame from a small item table, and how a touch
 * closes it when an equipment or gem screen holds it. The fixture writes the table, loads the game
 * data and registers the layout loaders before a tooltip is made. Most tests get theirs from
 * filled, which loads the layout and applies one item. In the touch tests, counters that claim
 * nothing show whether the tap went on past the tooltip.
 */
#include "ClientLogic.h"
#include "CommonUI/ItemTips.h"
#include "EquipmentScene/EquipmentScene.h"
#include "GameRes.h"
#include "GemScene/GemScene.h"
#include "engine/app/Director.h"
#include "engine/app/Platform.h"
#include "engine/app/TestDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Expected once for each setItemTips call, even when the item is unknown.
const char* const kSound = "soundeff/soundeff_0003.wav";

// Items that leave out one text or another, and grades outside the ladder.
const char* const kItems =
    "<items>"
    "<item id=\"1\" name=\"Potion\" icon=\"item/potion.png\" intro=\"Heals.\" usage=\"Drink.\" "
    "howtoget=\"Shop.\" price=\"20\" star=\"3\"/>"
    "<item id=\"2\" name=\"Named\" intro=\"Only a name.\" star=\"2\"/>"
    "<item id=\"3\" usage=\"Use it.\" howtoget=\"Find it.\" price=\"0\"/>"
    "<item id=\"4\" name=\"Grade 0\" star=\"0\"/>"
    "<item id=\"5\" name=\"Grade 6\" star=\"6\"/>"
    "<item id=\"6\"/>"
    "</items>";

// What the layout shows before any item.
const char* const kLayoutText = "-";
const char* const kLayoutFrame = "daojuwaikuang1.png";

// A frame looked up under its full path is named by it.
std::string baseName(const std::string& path)
{
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so a bare name comes back
    // whole.
    return path.substr(path.find_last_of('/') + 1);
}

// A delegate that counts the touches offered to it and claims none.
class TouchCounter : public engine::TouchDelegate
{
public:
    // The counters live on a test's stack and must leave the dispatcher before they die, or it
    // would go on offering touches to a dead object.
    ~TouchCounter() override { engine::TouchDispatcher::getInstance().removeDelegate(this); }
    bool onTouchBegan(engine::Touch*, engine::TouchEvent*) override
    {
        ++touches;
        // Left unclaimed, the touch goes on to the next delegate, so two counters can both count
        // one tap.
        return false;
    }
    int touches = 0;
};

class ItemTipsTest : public ::testing::Test
{
protected:
    ItemTipsTest()
    {
        // The stream is a temporary, closed at the end of this statement, so the whole table is on
        // disk before loadRes reads it.
        std::ofstream(data.writableCopy("item.xml"), std::ios::binary | std::ios::trunc) << kItems;
        GameRes::loadRes(true);
        ClientLogic::registerLayoutLoaders();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        driver.frame();
        engine::AudioEngine::getInstance().clear();
    }

    // Hands on a null from Load for the test to assert on. Filling plays one sound, which counts
    // in effects().
    static ItemTips* filled(int itemId)
    {
        ItemTips* tips = ItemTips::Load();
        if (tips != nullptr)
        {
            tips->setItemTips(itemId);
        }
        return tips;
    }

    std::vector<std::string> effects() const
    {
        return engine::AudioEngine::getInstance().getPlayedEffects();
    }

    // Members are built in this order before the constructor's body runs, so the data copy is
    // ready when item.xml is written.
    engine::TestDriver driver;
    ScopedGameData data;
    engine::Scene* scene = nullptr;
};

TEST_F(ItemTipsTest, LoadsItsLayoutWithEveryMember)
{
    ItemTips* tips = ItemTips::Load();
    ASSERT_NE(nullptr, tips);
    EXPECT_NE(nullptr, tips->getIcon());
    EXPECT_NE(nullptr, tips->getIconFrame());
    EXPECT_NE(nullptr, tips->getName());
    EXPECT_NE(nullptr, tips->getIntro());
    EXPECT_NE(nullptr, tips->getUsage());
    EXPECT_NE(nullptr, tips->getHowToGet());
    EXPECT_NE(nullptr, tips->getPrice());
    // A member that fails to bind raises a platform message box, so an empty list means that
    // binding went without complaint.
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
}

// An empty text, a price of zero or none, and a grade of 0, 6 or none each leave what the layout
// had. The name label starts out empty, which is why items 3 and 6 expect "" there and "-" in the
// other labels.
TEST_F(ItemTipsTest, EmptyTextsZeroPriceAndOtherGradesKeepTheLayout)
{
    struct Case
    {
        int item;
        const char* name;
        const char* usage;
        const char* howToGet;
        const char* price;
        engine::Color3B nameColour;
        const char* frame;
    };
    // The colour a name keeps when the grade sets none, as for items 3 to 6.
    const engine::Color3B white(255, 255, 255);
    const Case cases[] = {
        {1, "Potion", "Drink.", "Shop.", "20", engine::Color3B(28, 134, 238), "daojuwaikuang3.png"},
        {2, "Named", kLayoutText, kLayoutText, kLayoutText, engine::Color3B(0, 255, 0),
         "daojuwaikuang2.png"},
        {3, "", "Use it.", "Find it.", kLayoutText, white, kLayoutFrame},
        {4, "Grade 0", kLayoutText, kLayoutText, kLayoutText, white, kLayoutFrame},
        {5, "Grade 6", kLayoutText, kLayoutText, kLayoutText, white, kLayoutFrame},
        {6, "", kLayoutText, kLayoutText, kLayoutText, white, kLayoutFrame},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.item);
        ItemTips* tips = filled(c.item);
        ASSERT_NE(nullptr, tips);
        EXPECT_EQ(c.name, tips->getName()->getString());
        EXPECT_EQ(c.usage, tips->getUsage()->getString());
        EXPECT_EQ(c.howToGet, tips->getHowToGet()->getString());
        EXPECT_EQ(c.price, tips->getPrice()->getString());
        EXPECT_EQ(c.nameColour, tips->getName()->getColor());
        EXPECT_EQ(c.frame, baseName(tips->getIconFrame()->getPictureName()));
    }
    // The table gives item/potion.png, but the icon reports its picture without the folder.
    EXPECT_EQ("potion.png", filled(1)->getIcon()->getPictureName());
}

TEST_F(ItemTipsTest, EveryCallSoundsAndAnUnknownItemChangesNothing)
{
    ItemTips* tips = filled(1);
    ASSERT_NE(nullptr, tips);
    // Item 6 has no texts, so nothing is overwritten and Potion and 20 stay from item 1. A tooltip
    // that is filled again keeps the old text wherever the new item has none.
    tips->setItemTips(6);
    tips->setItemTips(999);
    // One sound from filled and one from each of the two calls above, the unknown 999 included.
    EXPECT_EQ((std::vector<std::string>{kSound, kSound, kSound}), effects());
    EXPECT_EQ("Potion", tips->getName()->getString());
    EXPECT_EQ("20", tips->getPrice()->getString());
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("no item 999"));
}

// A screen that holds a tooltip, in a form each test can open and ask about.
struct Holder
{
    const char* name;
    std::function<engine::Layer*()> create;
    // Only tells the screen which tooltip it holds; the test still adds the tooltip as a child
    // itself.
    std::function<void(engine::Layer*, ItemTips*)> keep;
    std::function<ItemTips*(engine::Layer*)> kept;
};

// The downcasts hold because a row's keep and kept are given only the layer that the same row's
// create made.
const Holder kHolders[] = {
    {"equipment", [] { return static_cast<engine::Layer*>(EquipmentScene::create()); },
     [](engine::Layer* l, ItemTips* t) { static_cast<EquipmentScene*>(l)->setItemTips(t); },
     [](engine::Layer* l) { return static_cast<EquipmentScene*>(l)->getItemTips(); }},
    {"gems", [] { return static_cast<engine::Layer*>(GemScene::create()); },
     [](engine::Layer* l, ItemTips* t) { static_cast<GemScene*>(l)->setItemTips(t); },
     [](engine::Layer* l) { return static_cast<GemScene*>(l)->getItemTips(); }},
};

TEST_F(ItemTipsTest, ATouchAnywhereClosesTheHoldersTooltipAndGoesOn)
{
    // Inside the tooltip, and far outside it.
    const engine::Point touches[] = {engine::Point(480, 320), engine::Point(20, 20)};
    for (const Holder& holder : kHolders)
    {
        for (const engine::Point& at : touches)
        {
            SCOPED_TRACE(std::string(holder.name) + " at " + std::to_string(at.x));
            engine::Layer* screen = holder.create();
            scene->addChild(screen);
            ItemTips* tips = filled(1);
            ASSERT_NE(nullptr, tips);
            tips->setPosition(engine::Point(480, 320));
            holder.keep(screen, tips);
            screen->addChild(tips);
            TouchCounter sameRank;
            TouchCounter behind;
            // Both counters must see the tap: the tooltip closes on it without claiming it.
            engine::TouchDispatcher::getInstance().addTargetedDelegate(&sameRank, 11, true);
            engine::TouchDispatcher::getInstance().addTargetedDelegate(&behind, 12, true);

            driver.tap(at);
            EXPECT_EQ(nullptr, holder.kept(screen));
            // Read before the next frame, since the tooltip has left its parent and the test holds
            // no reference of its own.
            EXPECT_EQ(nullptr, tips->getParent());
            EXPECT_EQ(1, sameRank.touches);
            EXPECT_EQ(1, behind.touches);
            driver.frame();
            // Clears the screen away so that the next round's tap meets only its own holder.
            screen->removeFromParentAndCleanup(true);
        }
    }
}

// A plain layer is neither of the two holders, so the tooltip stays where it is and still lets the
// tap through.
TEST_F(ItemTipsTest, OnAnyOtherParentTheTooltipStays)
{
    engine::Layer* other = engine::Layer::create();
    scene->addChild(other);
    ItemTips* tips = filled(1);
    ASSERT_NE(nullptr, tips);
    other->addChild(tips);
    TouchCounter behind;
    engine::TouchDispatcher::getInstance().addTargetedDelegate(&behind, 12, true);
    driver.tap(engine::Point(480, 320));
    EXPECT_EQ(other, tips->getParent());
    EXPECT_EQ(1, behind.touches);
}

TEST_F(ItemTipsTest, TheEquipmentScreenClosesEveryPopupItKeeps)
{
    EquipmentScene* screen = EquipmentScene::create();
    scene->addChild(screen);
    ItemTips* tips = filled(2);
    engine::Node* gemTips = engine::Node::create();
    engine::Node* gemReplace = engine::Node::create();
    screen->setItemTips(tips);
    screen->setGemTips(gemTips);
    screen->setGemReplace(gemReplace);
    screen->addChild(tips);
    screen->addChild(gemTips);
    screen->addChild(gemReplace);
    // The two nodes are asked for their parent after the screen has let them go, so the test needs
    // references of its own; the releases below balance them.
    gemTips->retain();
    gemReplace->retain();

    screen->setAllTipsClosed();
    EXPECT_EQ(nullptr, screen->getItemTips());
    EXPECT_EQ(nullptr, screen->getGemTips());
    EXPECT_EQ(nullptr, screen->getGemReplace());
    // Zero also shows that the screen has no children besides the three popups added here.
    EXPECT_EQ(0u, screen->getChildrenCount());
    EXPECT_EQ(nullptr, gemTips->getParent());
    EXPECT_EQ(nullptr, gemReplace->getParent());
    gemTips->release();
    gemReplace->release();
    // Nothing open: nothing to do.
    screen->setAllTipsClosed();
}

} // namespace
