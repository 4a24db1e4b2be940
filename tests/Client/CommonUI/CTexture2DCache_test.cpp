/*
 * Checks the record that findTexture2D and findFrame keep of what they bring into the engine's
 * caches, and clearGameCache, which drops those entries again. Textures from addImage and frames
 * from a sheet are neither recorded nor dropped. The caches and the record are shared by the whole
 * process, so each test starts from a cleared record and from pictures written into its own
 * resource folder.
 */
#include "CommonUI/CTexture2DCache.h"
#include "engine/app/TestDriver.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "support/ResourceFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

typedef std::vector<std::string> Names;

class TextureRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.writePicture("ui/head.png", 40, 30);
        m_folder.writePicture("ui/other.png", 8, 8);
        // Two cells of 10 by 10 side by side, named cell_1.png and cell_2.png, so the second
        // begins at x 10.
        m_folder.writeSheet("ui/sheet.plist", "cell_", 2, 10, 10);
        // Empties what an earlier test may have recorded, since the tests compare whole name
        // lists.
        clearGameCache();
    }

    static engine::TextureCache& textures() { return engine::TextureCache::getInstance(); }
    static engine::SpriteFrameCache& frames() { return engine::SpriteFrameCache::getInstance(); }

    ResourceFolder m_folder;
    engine::TestDriver m_driver;
};

TEST_F(TextureRecordTest, FindTexture2DRecordsWhatItLoads)
{
    engine::Texture2D* head = findTexture2D("ui/head.png");
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(engine::Size(40, 30), head->getContentSize());
    // The second call returns the same texture and adds no second entry, as the list at the end
    // shows.
    EXPECT_EQ(head, findTexture2D("ui/head.png"));
    // Loaded by someone else: found, not recorded.
    engine::Texture2D* other = textures().addImage("ui/other.png");
    EXPECT_EQ(other, findTexture2D("ui/other.png"));
    EXPECT_EQ(Names{"ui/head.png"}, g_Texture2DCache.getTextureNames());
}

TEST_F(TextureRecordTest, AMissingPictureIsNullAndRecordedAllTheSame)
{
    // Turned off so that a missing picture can come out as null.
    textures().setPlaceholdersForMissing(false);
    EXPECT_EQ(nullptr, findTexture2D("ui/none.png"));
    EXPECT_EQ(Names{"ui/none.png"}, g_Texture2DCache.getTextureNames());
    EXPECT_EQ(nullptr, findFrame("ui/gone.png"));
    EXPECT_TRUE(g_Texture2DCache.getFrameNames().empty());
}

TEST_F(TextureRecordTest, FindFrameOverALoadedTextureRecordsOnlyTheFrame)
{
    engine::Texture2D* head = textures().addImage("ui/head.png");
    // Counted before findFrame, to show later that the frame was built over the texture already
    // there and no other was loaded.
    const std::size_t loaded = textures().getTextureCount();
    engine::SpriteFrame* frame = findFrame("ui/head.png");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(head, frame->getTexture());
    EXPECT_EQ(engine::Rect(0, 0, 40, 30), frame->getRect());
    EXPECT_EQ(frame, frames().spriteFrameByName("ui/head.png"));
    EXPECT_EQ(loaded, textures().getTextureCount());
    EXPECT_EQ(Names{"ui/head.png"}, g_Texture2DCache.getFrameNames());
    EXPECT_TRUE(g_Texture2DCache.getTextureNames().empty());
    EXPECT_EQ(frame, findFrame("ui/head.png"));
    EXPECT_EQ(1u, g_Texture2DCache.getFrameNames().size());
}

TEST_F(TextureRecordTest, FindFrameOfANewPictureRecordsBoth)
{
    // Nothing has loaded this picture yet, so findFrame brings in the texture too and the name
    // goes into both lists.
    ASSERT_NE(nullptr, findFrame("ui/head.png"));
    EXPECT_EQ(Names{"ui/head.png"}, g_Texture2DCache.getFrameNames());
    EXPECT_EQ(Names{"ui/head.png"}, g_Texture2DCache.getTextureNames());
    // A frame of a sheet is the sheet's.
    ASSERT_TRUE(frames().addSpriteFramesWithFile("ui/sheet.plist"));
    EXPECT_EQ(engine::Rect(10, 0, 10, 10), findFrame("cell_2.png")->getRect());
    EXPECT_EQ(1u, g_Texture2DCache.getFrameNames().size());
}

TEST_F(TextureRecordTest, ClearGameCacheDropsOnlyWhatItRecorded)
{
    ASSERT_TRUE(frames().addSpriteFramesWithFile("ui/sheet.plist"));
    engine::Texture2D* other = textures().addImage("ui/other.png");
    findFrame("ui/head.png");
    // SetUp writes no such picture, so the record now holds a name with no file behind it, and
    // clearing has to cope with that.
    findTexture2D("ui/third.png");

    clearGameCache();
    EXPECT_EQ(nullptr, frames().spriteFrameByName("ui/head.png"));
    EXPECT_EQ(nullptr, textures().textureForKey("ui/head.png"));
    EXPECT_EQ(nullptr, textures().textureForKey("ui/third.png"));
    EXPECT_TRUE(g_Texture2DCache.getFrameNames().empty());
    EXPECT_TRUE(g_Texture2DCache.getTextureNames().empty());
    EXPECT_NE(nullptr, frames().spriteFrameByName("cell_1.png"));
    EXPECT_EQ(other, textures().textureForKey("ui/other.png"));

    const std::size_t frameCount = frames().getFrameCount();
    const std::size_t textureCount = textures().getTextureCount();
    // The first clear emptied the record, so a second one must leave both caches at their size.
    clearGameCache();
    EXPECT_EQ(frameCount, frames().getFrameCount());
    EXPECT_EQ(textureCount, textures().getTextureCount());
}

} // namespace
