#include "ClientLogic.h"
#include "CommonUI/ItemTips.h"
#include "GameRes.h"
#include "GemScene/GemMaterials.h"
#include "GemScene/GemScene.h"
#include "GemScene/GemSingle.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

const char* const kItems = "<items>"
                           "<item id=\"7\" name=\"Ruby shard\" icon=\"item/shard.png\" star=\"2\"/>"
                           "<item id=\"8\" name=\"Flux\" icon=\"item/flux.png\" star=\"1\"/>"
                           "</items>";

class GemWidgetsTest : public ::testing::Test
{
protected:
    GemWidgetsTest()
    {
        std::ofstream(data.writableCopy("item.xml"), std::ios::binary | std::ios::trunc) << kItems;
        GameRes::loadRes(true);
        ClientLogic::registerLayoutLoaders();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        screen = GemScene::create();
        scene->addChild(screen);
        driver.frame();
    }

    // A slot with its four members bound as its layout binds them.
    GemMaterials* slot()
    {
        GemMaterials* s = GemMaterials::create();
        s->onAssignMember(s, "gemMaterialsIcon", engine::Sprite::create());
        s->onAssignMember(s, "gemMaterialsIconFrame", engine::Sprite::create());
        s->onAssignMember(s, "gemMaterialsNum", engine::Label::create());
        s->onAssignMember(s, "gemMaterialsMask", engine::Sprite::create());
        s->onNodeLoaded(s, nullptr);
        screen->addChild(s);
        return s;
    }

    engine::TestDriver driver;
    ScopedGameData data;
    engine::Scene* scene = nullptr;
    GemScene* screen = nullptr;
};

TEST_F(GemWidgetsTest, TheCountShadesTooFewAndClearsEnough)
{
    struct Case
    {
        const char* text;
        bool enough;
        engine::Color3B colour;
        int mask;
    };
    const Case cases[] = {
        {"3/5", false, engine::Color3B(255, 0, 0), GemMaterials::SHADE_OPACITY},
        {"5/5", true, engine::Color3B(255, 255, 255), 0},
    };
    GemMaterials* s = slot();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        s->setGemMaterials(7, "item/shard.png", 3, c.text, c.enough);
        EXPECT_EQ(7, s->getItemId());
        EXPECT_EQ(c.text, s->getNum()->getString());
        EXPECT_EQ(c.colour, s->getNum()->getColor());
        EXPECT_EQ(c.mask, s->getMask()->getOpacity());
        EXPECT_EQ("daojuwaikuang3.png", s->getIconFrame()->getPictureName());
    }
}

TEST_F(GemWidgetsTest, EmptyTextAndOtherStarsKeepWhatIsShown)
{
    GemMaterials* s = slot();
    s->setGemMaterials(7, "item/shard.png", 4, "1/2", false);
    for (int star : {0, 6})
    {
        s->setGemMaterials(8, "", star, "", true);
        EXPECT_EQ("1/2", s->getNum()->getString()) << star;
        EXPECT_EQ("daojuwaikuang4.png", s->getIconFrame()->getPictureName()) << star;
        EXPECT_EQ(8, s->getItemId());
    }
}

TEST_F(GemWidgetsTest, ALoadedSlotHidesItsFourPartsUntilShown)
{
    GemMaterials* s = slot();
    const engine::Node* parts[] = {s->getIcon(), s->getIconFrame(), s->getNum(), s->getMask()};
    for (const engine::Node* part : parts)
    {
        EXPECT_FALSE(part->isVisible());
    }
    s->setGemMaterialsVisible(true);
    for (const engine::Node* part : parts)
    {
        EXPECT_TRUE(part->isVisible());
    }
}

TEST_F(GemWidgetsTest, ATappedMaterialOpensTheTooltipAndTheLastOneIsRemembered)
{
    GemMaterials* empty = slot();
    empty->onGemMaterialsSelected();
    EXPECT_EQ(nullptr, screen->getItemTips());

    GemMaterials* first = slot();
    GemMaterials* second = slot();
    first->setGemMaterials(7, "", 2, "1/1", true);
    second->setGemMaterials(8, "", 1, "0/1", false);
    first->onGemMaterialsSelected();
    ItemTips* earlier = screen->getItemTips();
    ASSERT_NE(nullptr, earlier);
    EXPECT_EQ(engine::Point(480, 320), earlier->getPosition());
    second->onGemMaterialsSelected();
    ItemTips* later = screen->getItemTips();
    ASSERT_NE(nullptr, later);
    EXPECT_NE(earlier, later);
    // The earlier one stays on the screen until a touch closes it.
    EXPECT_EQ(screen, earlier->getParent());
    EXPECT_EQ("Flux", later->getName()->getString());
    screen->setItemTipsClosed();
    EXPECT_EQ(nullptr, later->getParent());
}

TEST_F(GemWidgetsTest, AListRowShowsItsItemInTheStarsLook)
{
    GemSingle* row = GemSingle::create();
    row->onAssignMember(row, "gemSingleIcon", engine::Sprite::create());
    row->onAssignMember(row, "gemSingleIconFrame", engine::Sprite::create());
    row->onAssignMember(row, "gemSingleName", engine::Label::create());
    screen->addChild(row);
    row->setVisible(false);
    row->setGemSingle(7, "item/shard.png", 3, "Ruby shard");
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(7, row->getItemId());
    EXPECT_EQ("Ruby shard", row->getName()->getString());
    EXPECT_EQ(engine::Color3B(28, 134, 238), row->getName()->getColor());
    EXPECT_EQ("daojuwaikuang3.png", row->getIconFrame()->getPictureName());
    // Another star and an empty name keep what the row shows.
    row->setGemSingle(8, "", 6, "");
    EXPECT_EQ(8, row->getItemId());
    EXPECT_EQ("Ruby shard", row->getName()->getString());
    EXPECT_EQ(engine::Color3B(28, 134, 238), row->getName()->getColor());
    EXPECT_EQ("daojuwaikuang3.png", row->getIconFrame()->getPictureName());
}

} // namespace
