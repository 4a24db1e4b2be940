/*
 * Builds single gems by type number and checks their picture, glow, id and state after each
 * setter, without letting any time pass. The picture's file name shows whether a gem is lit, and
 * the glow is found as a child by its tag. Type, id and state are kept apart: a setter may change
 * one and must leave the others as the tests state.
 */
#include "BejeweledC.h"
#include "CBejeweledTable.h"
#include "CommonUI/GameAnimationManager.h"
#include "GameApp.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Sprite.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>

namespace
{

// Stone types of the built-in table: red (square explosion), red of level 2
// and blue of level 2 (neither), the wildcard.
const int kRed = 1;
const int kRedLevel2 = 8;
const int kBlueLevel2 = 10;
const int kWildcard = 14;

// The constructor runs the application before a test asks for a gem. The data is declared before
// the application, so it is in place by then and goes after it.
class BejeweledCTest : public ::testing::Test
{
protected:
    BejeweledCTest() { app.run(); }

    // Gives null when the gem has no child with that tag. A gem that once glowed may keep the node
    // hidden, so callers look at visibility as well.
    static engine::Node* glowOf(CBejeweledC* gem)
    {
        return gem->getChildByTag(GameAnimationManager::LIGHT_EFFECT_TAG);
    }
    static std::string pictureOf(CBejeweledC* gem) { return gem->m_pSprite->getPictureName(); }

    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
};

TEST_F(BejeweledCTest, OnlyASquareExplosionStoneGlowsBehindItsPicture)
{
    const struct
    {
        int type;
        bool glows;
    } cases[] = {{kRed, true}, {kRedLevel2, false}, {kWildcard, false}};
    for (const auto& c : cases)
    {
        CBejeweledC* gem = CBejeweledC::bejeweledWithTOID(c.type, 40, 3, 5);
        ASSERT_NE(nullptr, gem) << c.type;
        EXPECT_EQ(40, gem->m_nOID);
        EXPECT_EQ(3, gem->m_nX);
        EXPECT_EQ(5, gem->m_nY);
        EXPECT_EQ(CBejeweledC::STATE_NORMAL, gem->m_nState);
        EXPECT_FLOAT_EQ(0.8f, gem->m_pSprite->getScale());
        engine::Node* glow = glowOf(gem);
        // Either no glow node or a hidden one counts as not glowing, hence the null check before
        // isVisible.
        EXPECT_EQ(c.glows, glow != nullptr && glow->isVisible()) << c.type;
        if (c.glows)
        {
            // A negative order draws the glow behind the picture.
            EXPECT_EQ(-1, glow->getZOrder());
            EXPECT_FLOAT_EQ(0.6f, glow->getScale());
        }
    }
}

TEST_F(BejeweledCTest, SetStateSwitchesOnlyBetweenNormalAndLit)
{
    CBejeweledC* gem = CBejeweledC::bejeweledWithTOID(kRed, 1);
    ASSERT_NE(nullptr, gem);
    EXPECT_EQ("red.png", pictureOf(gem));
    gem->setState(CBejeweledC::STATE_LIT);
    EXPECT_EQ("red_l.png", pictureOf(gem));
    // Lighting a lit gem again must not change the name a second time.
    gem->setState(CBejeweledC::STATE_LIT);
    EXPECT_EQ("red_l.png", pictureOf(gem));
    // Another value is only stored.
    gem->setState(7);
    EXPECT_EQ(7, gem->m_nState);
    EXPECT_EQ("red_l.png", pictureOf(gem));
    // The switch back goes by the new value alone: it works from the stored 7, although the gem
    // was not in the lit state any more.
    gem->setState(CBejeweledC::STATE_NORMAL);
    EXPECT_EQ("red.png", pictureOf(gem));
}

// With the same type just the id is taken over. The pointer comparison shows that the sprite is
// the old object and was not rebuilt, and so the lit state survives.
TEST_F(BejeweledCTest, SetChangeToItsOwnTypeKeepsPictureAndState)
{
    CBejeweledC* gem = CBejeweledC::bejeweledWithTOID(kRed, 1);
    ASSERT_NE(nullptr, gem);
    gem->setState(CBejeweledC::STATE_LIT);
    engine::Sprite* picture = gem->m_pSprite;
    gem->setChange(kRed, 77);
    EXPECT_EQ(77, gem->m_nOID);
    EXPECT_EQ(picture, gem->m_pSprite);
    EXPECT_EQ(CBejeweledC::STATE_LIT, gem->m_nState);
    EXPECT_EQ("red_l.png", pictureOf(gem));
}

// A new type brings a new unlit picture, so the state has to fall back to normal with it. Were it
// left lit, the state and the picture would disagree.
TEST_F(BejeweledCTest, SetChangeToAnotherTypeRebuildsThePicture)
{
    CBejeweledC* gem = CBejeweledC::bejeweledWithTOID(kRed, 1);
    ASSERT_NE(nullptr, gem);
    gem->setState(CBejeweledC::STATE_LIT);
    gem->setChange(kBlueLevel2, 78);
    EXPECT_EQ(78, gem->m_nOID);
    EXPECT_EQ(kBlueLevel2, gem->m_pTable->m_nTID);
    EXPECT_EQ(CBejeweledC::STATE_NORMAL, gem->m_nState);
    EXPECT_EQ("blue.png", pictureOf(gem));
    // One picture, and no glow left from the square-explosion stone.
    int pictures = 0;
    for (engine::Node* child : gem->getChildren())
    {
        // The glow stays a child of the gem after the change and may be a sprite too, so it is
        // left out of the count. A result of 2 would mean that the old picture was not removed.
        pictures += dynamic_cast<engine::Sprite*>(child) != nullptr && child != glowOf(gem) ? 1 : 0;
    }
    EXPECT_EQ(1, pictures);
    EXPECT_FALSE(glowOf(gem)->isVisible());

    // A type the table lacks leaves the gem as it is.
    gem->setChange(999, 79);
    EXPECT_EQ(kBlueLevel2, gem->m_pTable->m_nTID);
}

// An unknown type gives null and a log line, so callers must check the result. After clear() the
// gem has no table entry and no children.
TEST_F(BejeweledCTest, UnknownTypeGivesNoGemAndAClearedGemIsLeftAlone)
{
    engine::Logger::getInstance().clear();
    EXPECT_EQ(nullptr, CBejeweledC::bejeweledWithTOID(999, 1));
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("no stone type 999: no gem"));

    CBejeweledC* gem = CBejeweledC::bejeweledWithTOID(kRed, 1);
    ASSERT_NE(nullptr, gem);
    gem->clear();
    EXPECT_EQ(nullptr, gem->m_pTable);
    EXPECT_EQ(0u, gem->getChildrenCount());
    // Both setters must leave a gem without a table entry alone: the id stays 1, which also shows
    // that clear() does not reset it.
    gem->setChange(kRedLevel2, 5);
    gem->setState(CBejeweledC::STATE_LIT);
    EXPECT_EQ(1, gem->m_nOID);
    EXPECT_EQ(nullptr, gem->m_pTable);
}

} // namespace
