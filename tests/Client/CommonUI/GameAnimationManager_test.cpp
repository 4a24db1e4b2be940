/*
 * Checks the actions GameAnimationManager builds from rows of animation data, and the helpers that
 * put them on a node: a reusable glow, an effect that plays once, and a text that rises and fades.
 * The fixture writes a small table with its pictures into a resource folder and steps the driver
 * by fractions of a second to see which picture stands when. The manager is one shared instance,
 * so each test has to load the table it wants; the last one loads the shipped data.
 */
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/GameAnimationManager.h"
#include "engine/actions/IntervalAction.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/layout/TimelineManager.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "support/ResourceFolder.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Rows 2, 3, 5 and 6 use the same sheet, so what differs between them comes from type, scale and
// repeat. Row 5 has a type the manager does not know, and no row has the id 999.
const char* kAnimations = R"(<animations>
    <animation id="1" animationType="pngs" name="anim/p" frames="3" interval="100"/>
    <animation id="2" animationType="plist" name="spark" frames="3" interval="100" scalePercent="50" repeat="1"/>
    <animation id="3" animationType="plist" name="spark" frames="3" interval="100" repeat="2"/>
    <animation id="4" animationType="fixAnim" name="attack" duration="400"/>
    <animation id="5" animationType="wobble" name="spark" frames="3" interval="100"/>
    <animation id="6" animationType="plist" name="spark" frames="3" interval="100" scalePercent="0"/>
</animations>)";

const int kPngs = 1;
const int kLoopingPlist = 2;
const int kPlistRepeat2 = 3;
const int kFixAnim = 4;
const int kUnknownType = 5;
const int kPlistScaleZero = 6;
const int kUnknownId = 999;

class GameAnimationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The single pictures count from 0, p0 to p2, while the cells of the sheet below count
        // from 1, spark_1 to spark_3.
        for (int i = 0; i < 3; ++i)
        {
            m_folder.writePicture("anim/p" + std::to_string(i) + ".png", 20, 20);
        }
        m_folder.writeSheet("effect/spark.plist", "spark_", 3, 16, 16);
        m_folder.write("data/animations.xml", kAnimations);
        // load() reads the table just written, so it comes after the files. The cache record is
        // cleared afterwards, so that a test sees only what it adds itself.
        manager().load();
        clearGameCache();
        m_scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(m_scene);
        m_driver.frame();
    }

    static GameAnimationManager& manager() { return GameAnimationManager::getInstance(); }

    // A sprite on stage running the animation of the id.
    engine::Sprite* running(int id, bool* loop = nullptr, float* duration = nullptr)
    {
        // The sprite goes onto the running scene so that the driver's time reaches its action.
        // Both out pointers may be null when a test does not need them.
        engine::Sprite* sprite = engine::Sprite::create();
        m_scene->addChild(sprite);
        engine::IntervalAction* action = manager().getAnimation(id, nullptr, sprite, loop);
        if (duration != nullptr)
        {
            *duration = action->getDuration();
        }
        sprite->runAction(action);
        return sprite;
    }

    ResourceFolder m_folder;
    engine::TestDriver m_driver;
    engine::Scene* m_scene = nullptr;
};

TEST_F(GameAnimationManagerTest, PicturesLastTheirIntervalForPngsAndItsSquareForPlist)
{
    float pngsDuration = 0;
    engine::Sprite* pngs = running(kPngs, nullptr, &pngsDuration);
    float plistDuration = 0;
    engine::Sprite* plist = running(kLoopingPlist, nullptr, &plistDuration);
    // Three pictures at an interval of 100 ms: for pngs 3 x 0.1 = 0.3 s, for plist 3 x 0.1 x 0.1 =
    // 0.03 s.
    EXPECT_FLOAT_EQ(0.3f, pngsDuration);
    EXPECT_FLOAT_EQ(0.03f, plistDuration);

    // The steps add up to 0.005, 0.015, 0.025, 0.125 and 0.225 s. Each stands well inside a
    // picture's span, so rounding cannot tip a check: 0.125 s falls in the second span of the
    // pngs, 0.1 to 0.2 s.
    m_driver.advance(0.005f);
    EXPECT_EQ("p0.png", pngs->getPictureName());
    EXPECT_EQ("spark_1.png", plist->getPictureName());
    m_driver.advance(0.01f);
    EXPECT_EQ("p0.png", pngs->getPictureName());
    EXPECT_EQ("spark_2.png", plist->getPictureName());
    m_driver.advance(0.01f);
    EXPECT_EQ("spark_3.png", plist->getPictureName());
    m_driver.advance(0.1f);
    EXPECT_EQ("p1.png", pngs->getPictureName());
    m_driver.advance(0.1f);
    EXPECT_EQ("p2.png", pngs->getPictureName());
    // The action ended after its 0.03 s although this row sets the loop flag: getAnimation builds
    // one pass, and repeating it is up to the caller.
    EXPECT_EQ(0u, plist->numberOfRunningActions());
}

TEST_F(GameAnimationManagerTest, OnlyAPlistOfRepeat1SetsTheLoopFlag)
{
    struct Case
    {
        int id;
        bool before;
        bool after;
    };
    // The flag is raised but not lowered: the row with repeat 2 leaves true as true. A caller must
    // therefore set it to false before the call to learn anything from it.
    const Case cases[] = {
        {kLoopingPlist, false, true}, {kPlistRepeat2, false, false}, {kPlistRepeat2, true, true},
        {kPngs, false, false},        {kUnknownId, false, false},
    };
    for (const Case& c : cases)
    {
        bool loop = c.before;
        manager().getAnimation(c.id, nullptr, nullptr, &loop);
        EXPECT_EQ(c.after, loop) << "id " << c.id;
    }
    // No flag to set and no sprite to scale.
    EXPECT_NE(nullptr, manager().getAnimation(kLoopingPlist, nullptr, nullptr, nullptr));
}

TEST_F(GameAnimationManagerTest, PlistScalesTheSpriteByItsPercent)
{
    // 50 percent gives 0.5. A row without scalePercent and a row with 0 both leave the sprite at
    // 1.0, so a zero does not make it vanish.
    EXPECT_FLOAT_EQ(0.5f, running(kLoopingPlist)->getScale());
    EXPECT_FLOAT_EQ(1.0f, running(kPlistRepeat2)->getScale());
    EXPECT_FLOAT_EQ(1.0f, running(kPlistScaleZero)->getScale());
}

TEST_F(GameAnimationManagerTest, PlistFramesAreCachedAndRecordedOnlyWhenNew)
{
    running(kLoopingPlist);
    // The sheet provides every frame: nothing of the game's own is recorded.
    EXPECT_TRUE(g_Texture2DCache.getFrameNames().empty());
    EXPECT_TRUE(g_Texture2DCache.getTextureNames().empty());
}

TEST_F(GameAnimationManagerTest, UnknownIdOrTypeIsAnEmptyDelay)
{
    // One id has no row, the other a row of unknown type. Both give a real action of zero length,
    // so the result can be run without a null check.
    for (int id : {kUnknownId, kUnknownType})
    {
        engine::IntervalAction* action = manager().getAnimation(id, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, action) << id;
        EXPECT_FLOAT_EQ(0, action->getDuration()) << id;
    }
}

TEST_F(GameAnimationManagerTest, FixAnimStartsItsTimelineOnlyWithAManager)
{
    // Without a timeline manager the row's duration of 400 has no effect and the action is empty.
    EXPECT_FLOAT_EQ(0, manager().getAnimation(kFixAnim, nullptr, nullptr, nullptr)->getDuration());

    engine::TimelineManager* timelines = engine::TimelineManager::create();
    timelines->setRootNode(m_scene);
    timelines->addTimeline("attack", 0.4f);
    engine::IntervalAction* action = manager().getAnimation(kFixAnim, timelines, nullptr, nullptr);
    EXPECT_FLOAT_EQ(0.4f, action->getDuration());
    EXPECT_EQ("attack", timelines->getLastTimeline());
}

TEST_F(GameAnimationManagerTest, LightEffectOnBackMakesOneGlowAndReusesIt)
{
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(101, 51));
    m_scene->addChild(node);

    manager().LightEffectOnBack(kLoopingPlist, node, 0.6f, -1);
    ASSERT_EQ(1u, node->getChildrenCount());
    engine::Node* glow = node->getChildByTag(GameAnimationManager::LIGHT_EFFECT_TAG);
    ASSERT_NE(nullptr, glow);
    // Half of 101 by 51 is 50.5 by 25.5, so the centre is cut down to whole numbers; an even size
    // would not show this.
    EXPECT_EQ(engine::Point(50, 25), glow->getPosition());
    EXPECT_EQ(-1, glow->getZOrder());
    // The scale given to the call stands, not the 0.5 from the row's scalePercent.
    EXPECT_FLOAT_EQ(0.6f, glow->getScale());
    EXPECT_EQ(1u, glow->numberOfRunningActions());

    manager().HideLightEffect(node);
    EXPECT_FALSE(glow->isVisible());
    // The loop goes on while hidden.
    m_driver.advance(1);
    // One pass lasts 0.03 s, so an action still running after a whole second must be a repeated
    // one.
    EXPECT_EQ(1u, glow->numberOfRunningActions());

    // The glow is found again by its tag, then shown and moved to the new z order; no second child
    // is added.
    manager().LightEffectOnBack(kLoopingPlist, node, 1.0f, 2);
    EXPECT_EQ(1u, node->getChildrenCount());
    EXPECT_EQ(glow, node->getChildByTag(GameAnimationManager::LIGHT_EFFECT_TAG));
    EXPECT_TRUE(glow->isVisible());
    EXPECT_EQ(2, glow->getZOrder());
    // Scale 1.0 leaves the scale as it was.
    EXPECT_FLOAT_EQ(0.6f, glow->getScale());
}

TEST_F(GameAnimationManagerTest, HideLightEffectWithoutAGlowDoesNothing)
{
    engine::Node* node = engine::Node::create();
    engine::Node* other = engine::Node::create();
    // This child carries another tag, so hiding must go by the tag and not take whatever child is
    // there.
    node->addChild(other, 0, 7);
    manager().HideLightEffect(node);
    EXPECT_EQ(1u, node->getChildrenCount());
    EXPECT_TRUE(other->isVisible());
}

TEST_F(GameAnimationManagerTest, LightEffectOfAnUnknownIdLoopsAnEmptyDelay)
{
    engine::Node* node = engine::Node::create();
    m_scene->addChild(node);
    manager().LightEffectOnBack(kUnknownId, node, 1.0f, -1);
    // Repeating an action of zero length must not hang a frame; getting past this line is part of
    // the check.
    m_driver.frames(3);
    EXPECT_EQ(1u, node->getChildrenCount());
}

TEST_F(GameAnimationManagerTest, PlayEffectOnceRemovesItsSpriteAtTheEnd)
{
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(100, 60));
    m_scene->addChild(node);
    manager().PlayEffectOnce(node, kPngs, 5, -10);
    ASSERT_EQ(1u, node->getChildrenCount());
    // The centre of 100 by 60 is (50, 30), and the offset (5, -10) moves it to (55, 20).
    EXPECT_EQ(engine::Point(55, 20), node->getChildren()[0]->getPosition());
    // The row lasts 0.3 s: the sprite is still there at 0.29 s and gone at 0.34 s.
    m_driver.advance(0.29f);
    EXPECT_EQ(1u, node->getChildrenCount());
    m_driver.advance(0.05f);
    EXPECT_EQ(0u, node->getChildrenCount());
}

TEST_F(GameAnimationManagerTest, PlayMovingTextOnceRisesFadesAndGoes)
{
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(100, 60));
    m_scene->addChild(node);
    manager().PlayMovingTextOnce(node, "+25", 0, 10, 24);
    ASSERT_EQ(1u, node->getChildrenCount());
    engine::Label* label = dynamic_cast<engine::Label*>(node->getChildren()[0]);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("+25", label->getString());
    EXPECT_EQ("Wide Latin", label->getFontName());
    EXPECT_FLOAT_EQ(24, label->getFontSize());
    EXPECT_EQ(3, label->getZOrder());
    // The centre (50, 30) with the offset (0, 10) gives the starting point.
    EXPECT_EQ(engine::Point(50, 40), label->getPosition());
    m_driver.advance(0.5f);
    // From 40 to 90 in half a second is 100 units a second, so 0.79 s gives 40 + 79 = 119. The
    // text is still opaque at 0.5 s, nearly clear at 0.79 s and removed by 0.81 s.
    EXPECT_NEAR(90, label->getPositionY(), 1e-3);
    EXPECT_EQ(255, label->getOpacity());
    m_driver.advance(0.29f);
    EXPECT_NEAR(119, label->getPositionY(), 0.5);
    EXPECT_LT(label->getOpacity(), 20);
    m_driver.advance(0.02f);
    EXPECT_EQ(0u, node->getChildrenCount());
}

TEST_F(GameAnimationManagerTest, RemoveChildCallBackTakesTheChildOffItsOwnParent)
{
    engine::Node* node = engine::Node::create();
    engine::Node* parent = engine::Node::create();
    engine::Node* child = engine::Node::create();
    parent->addChild(child);
    // The node passed first is not the child's parent; the child must leave the parent it really
    // has. The two calls after it pass a null child and one without a parent, and neither may
    // fail.
    GameAnimationManager::removeChildCallBack(node, child);
    EXPECT_EQ(0u, parent->getChildrenCount());
    GameAnimationManager::removeChildCallBack(node, nullptr);
    GameAnimationManager::removeChildCallBack(node, child);
    EXPECT_EQ(0u, node->getChildrenCount());
}

TEST(ShippedAnimations, HoldTheEffectsTheScreensName)
{
    engine::TestDriver driver;
    ScopedGameData data;
    // The shared manager may still hold the small table of the tests above, so it is loaded again
    // once the game data is in place.
    GameAnimationManager::getInstance().load();
    struct Case
    {
        int id;
        bool loops;
    };
    // Glows and marks loop; hits, class effects and the level-up play once.
    const Case cases[] = {{12001, true},  {12021, true},  {12024, false}, {12048, false},
                          {12051, false}, {12057, false}, {12061, false}, {12068, true}};
    for (const Case& c : cases)
    {
        const TiXmlElement* row = GameAnimationManager::getInstance().findAnimationData(c.id);
        // Asserted first because the row is dereferenced next, and because an id without a row
        // would still yield an action that is not null.
        ASSERT_NE(nullptr, row) << c.id;
        EXPECT_STREQ("plist", row->Attribute("animationType")) << c.id;
        // Starts at false for every row, as getAnimation would leave an earlier true standing.
        bool loop = false;
        engine::IntervalAction* action =
            GameAnimationManager::getInstance().getAnimation(c.id, nullptr, nullptr, &loop);
        EXPECT_EQ(c.loops, loop) << c.id;
        EXPECT_GT(action->getDuration(), 0) << c.id;
    }
}

} // namespace
