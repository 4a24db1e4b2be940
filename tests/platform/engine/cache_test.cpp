/*
 * Runs the texture cache and the sprite frame cache on small files that the fixture writes below a
 * temporary resource root. Pictures are bare PNG headers built in memory, and sprite sheets are
 * plist texts in three layouts, loaded either from a file or straight from text. Textures come
 * first in the chain: a sheet's frames point at a texture, and a sprite takes its size from a
 * texture or a frame. The caches are singletons reached through the fixture, so the tests count
 * entries and compare pointers to see what is shared, kept or dropped.
 */
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "support/ScopedTempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

using namespace engine;

namespace
{

// Builds just the 29 leading bytes of a PNG: 16 of signature and chunk start, 8 of size, 5 of
// format. There is no pixel data, which is enough because the tests look at the size alone.
std::string png(unsigned int w, unsigned int h)
{
    // The length is passed because the text holds zero bytes; without it the string would end
    // after the 8 signature bytes.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the highest byte first, so a width of 160 becomes 00 00 00 a0. Width
    // fills bytes 16 to 19 and height bytes 20 to 23.
    for (unsigned int v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            s.push_back(static_cast<char>((v >> shift) & 0xff));
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

// In this layout rectangles and sizes are brace strings. The first frame is rotated and trimmed:
// 74 by 70 on the sheet, 80 by 76 before trimming, so a test can tell the two sizes apart.
const char* kSheetFormat2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>beAttackB_1.png</key><dict>
      <key>frame</key><string>{{2,4},{74,70}}</string>
      <key>offset</key><string>{1,-1}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{80,76}</string>
    </dict>
    <key>beAttackB_2.png</key><dict>
      <key>frame</key><string>{{80,4},{74,70}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{74,70}</string>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>beAttackB.png</string>
  </dict>
</dict></plist>)";

// This layout spells a frame out as separate numbers. It names no picture, so the test has to hand
// the texture in.
const char* kSheetFormat0 = R"(<plist><dict>
  <key>frames</key><dict>
    <key>a.png</key><dict>
      <key>x</key><integer>3</integer><key>y</key><integer>5</integer>
      <key>width</key><integer>10</integer><key>height</key><integer>12</integer>
      <key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>
      <key>originalWidth</key><integer>10</integer><key>originalHeight</key><integer>12</integer>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>0</integer></dict>
</dict></plist>)";

// This layout uses brace strings again but under other keys, and its 30 by 40 rectangle differs
// from the 32 by 42 source size.
const char* kSheetFormat3 = R"(<plist><dict>
  <key>frames</key><dict>
    <key>b.png</key><dict>
      <key>textureRect</key><string>{{1,2},{30,40}}</string>
      <key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSourceSize</key><string>{32,42}</string>
      <key>textureRotated</key><false/>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>3</integer></dict>
</dict></plist>)";

class CacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resource root belongs to a singleton that outlives the test, so it is kept here and
        // put back in TearDown, before the members, and with them the temporary folder object, are
        // destroyed.
        m_savedRoot = FileUtils::getInstance().getResourceRoot();
        // A folder of its own: ctest runs the cases of this fixture in parallel.
        m_root = m_dir.path();
        // Paths are joined by plain concatenation, so m_root has to end in a slash.
        mkdir((m_root + "effect").c_str(), 0777);
        FileUtils::getInstance().setResourceRoot(m_root);
        write("effect/beAttackB.png", png(160, 80));
        write("effect/beAttackB.plist", kSheetFormat2);
        write("scene/BJ1.jpg", "not a picture");
    }
    void TearDown() override { FileUtils::getInstance().setResourceRoot(m_savedRoot); }
    // Creates the last folder of the path if needed; a failing mkdir is ignored, which lets
    // several files share a folder. Deeper levels must exist already. The temporary stream closes
    // at the end of its statement, so the data is written out before the next line runs.
    void write(const std::string& name, const std::string& data)
    {
        std::string path = m_root + name;
        mkdir(path.substr(0, path.find_last_of('/')).c_str(), 0777);
        std::ofstream(path, std::ios::binary) << data;
    }
    TextureCache& textures() { return TextureCache::getInstance(); }
    SpriteFrameCache& frames() { return SpriteFrameCache::getInstance(); }

    TestDriver m_driver;
    ScopedTempDir m_dir;
    std::string m_root;
    std::string m_savedRoot;
};

TEST_F(CacheTest, PngHeaderGivesTheSize)
{
    Texture2D* t = textures().addImage("effect/beAttackB.png");
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(Size(160, 80), t->getContentSize());
    EXPECT_EQ(m_root + "effect/beAttackB.png", t->getPath());
    EXPECT_EQ(t, textures().addImage("effect/beAttackB.png")) << "loaded once";
    // The cache finds the same texture under the full path as under the relative name it was
    // loaded with.
    EXPECT_EQ(t, textures().textureForKey(m_root + "effect/beAttackB.png"));
}

TEST_F(CacheTest, HeaderCases)
{
    struct Case
    {
        std::string bytes;
        bool ok;
    };
    // The refused cases are a zero width, a width one above the largest signed 32-bit number, a
    // header cut one byte before the end of the height, and a wrong signature. The last is 36
    // bytes long, so its length is not the reason.
    const Case cases[] = {
        {png(1, 1), true},
        {png(0, 5), false},
        {png(0x80000000u, 5), false},
        {png(4, 4).substr(0, 23), false},
        {"GIF89a" + std::string(30, '\0'), false},
    };
    for (const Case& c : cases)
    {
        Size size;
        EXPECT_EQ(c.ok,
                  Texture2D::readPngSize(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                         c.bytes.size(), size));
    }
}

TEST_F(CacheTest, MissingOrUnreadablePictureIsLoggedAndStandsIn)
{
    Texture2D* missing = textures().addImage("nothing/here.png");
    ASSERT_NE(nullptr, missing);
    // A missing picture still yields a texture, of a fixed size, so callers need no null check
    // while placeholders are on.
    EXPECT_EQ(TextureCache::MISSING_PICTURE_SIZE, missing->getContentSize());
    EXPECT_TRUE(Logger::getInstance().hasLine("picture missing: " + m_root + "nothing/here.png"));
    Texture2D* odd = textures().addImage("scene/BJ1.jpg");
    ASSERT_NE(nullptr, odd);
    EXPECT_TRUE(Logger::getInstance().hasLine("picture not readable: " + m_root + "scene/BJ1.jpg"));

    textures().setPlaceholdersForMissing(false);
    EXPECT_EQ(nullptr, textures().addImage("nothing/else.png"));
    // The failed load leaves no entry behind under its name.
    EXPECT_EQ(nullptr, textures().textureForKey("nothing/else.png"));
    EXPECT_EQ(nullptr, textures().addImage(""));
}

TEST_F(CacheTest, PvrPremultipliedFollowsTheSetting)
{
    write("ui/sheet.pvr.ccz", "CCZ!");
    Texture2D::setPVRImagesHavePremultipliedAlpha(true);
    EXPECT_TRUE(textures().addImage("ui/sheet.pvr.ccz")->hasPremultipliedAlpha());
    Texture2D::setPVRImagesHavePremultipliedAlpha(false);
    // A new name is needed here: asking for the first one again would return the texture already
    // held, with the flag it got when it was loaded.
    write("ui/other.pvr.ccz", "CCZ!");
    EXPECT_FALSE(textures().addImage("ui/other.pvr.ccz")->hasPremultipliedAlpha());
}

TEST_F(CacheTest, RemoveUnusedKeepsWhatSpritesShow)
{
    Sprite* shown = Sprite::create("effect/beAttackB.png");
    // This reference keeps the sprite alive across the frame below, which ends the temporary
    // references left by the create and load calls.
    shown->retain();
    textures().addImage("nothing/here.png");
    m_driver.frame();
    textures().removeUnusedTextures();
    // The picture the sprite shows stays; the placeholder loaded beside it has no user and goes.
    EXPECT_EQ(1u, textures().getTextureCount());
    EXPECT_NE(nullptr, textures().textureForKey("effect/beAttackB.png"));
    shown->release();
    textures().removeUnusedTextures();
    EXPECT_EQ(0u, textures().getTextureCount());
}

TEST_F(CacheTest, SheetFramesAreReadOnceAndRemovedWithTheSheet)
{
    ASSERT_TRUE(frames().addSpriteFramesWithFile("effect/beAttackB.plist"));
    EXPECT_TRUE(frames().isSheetLoaded("effect/beAttackB.plist"));
    SpriteFrame* f = frames().spriteFrameByName("beAttackB_1.png");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(Rect(2, 4, 74, 70), f->getRect());
    EXPECT_TRUE(f->isRotated());
    EXPECT_EQ(Point(1, -1), f->getOffset());
    EXPECT_EQ(Size(80, 76), f->getOriginalSize());
    EXPECT_EQ(Size(160, 80), f->getTexture()->getContentSize());
    EXPECT_EQ(nullptr, frames().spriteFrameByName("beAttackB_3.png"));

    ASSERT_TRUE(frames().addSpriteFramesWithFile("effect/beAttackB.plist"));
    // Loading the sheet a second time succeeds and still leaves two frames, not four.
    EXPECT_EQ(2u, frames().getFrameCount());

    // This frame shares the sheet's texture but was added by hand. Removal goes by the names the
    // sheet lists, so it survives the next line.
    frames().addSpriteFrame(SpriteFrame::create(f->getTexture(), Rect(0, 0, 5, 5)), "single.png");
    frames().removeSpriteFramesFromFile("effect/beAttackB.plist");
    EXPECT_EQ(nullptr, frames().spriteFrameByName("beAttackB_1.png"));
    EXPECT_NE(nullptr, frames().spriteFrameByName("single.png"));
    EXPECT_FALSE(frames().isSheetLoaded("effect/beAttackB.plist"));
    frames().removeSpriteFrameByName("single.png");
    EXPECT_EQ(0u, frames().getFrameCount());
}

TEST_F(CacheTest, OtherSheetFormats)
{
    Texture2D* t = textures().addImage("effect/beAttackB.png");
    ASSERT_TRUE(frames().addSpriteFramesWithText(kSheetFormat0, "x.plist", t));
    // The second text is read although it comes under the same sheet name as the first; both
    // frames are found below.
    ASSERT_TRUE(frames().addSpriteFramesWithText(kSheetFormat3, "x.plist", t));
    EXPECT_EQ(Rect(3, 5, 10, 12), frames().spriteFrameByName("a.png")->getRect());
    EXPECT_EQ(Rect(1, 2, 30, 40), frames().spriteFrameByName("b.png")->getRect());
    EXPECT_EQ(Size(32, 42), frames().spriteFrameByName("b.png")->getOriginalSize());
}

TEST_F(CacheTest, BrokenSheetsAreRefused)
{
    Texture2D* t = textures().addImage("effect/beAttackB.png");
    // Each text fails one level deeper: nothing at all, an unclosed root, a root that is no
    // dictionary, and a frames entry that is no dictionary.
    const char* broken[] = {"", "<plist>", "<plist><array/></plist>",
                            "<plist><dict><key>frames</key><array/></dict></plist>"};
    for (const char* text : broken)
        EXPECT_FALSE(frames().addSpriteFramesWithText(text, "x.plist", t)) << text;
    EXPECT_FALSE(frames().addSpriteFramesWithFile("effect/none.plist"));
    EXPECT_TRUE(Logger::getInstance().hasLine("sprite sheet missing: effect/none.plist"));
}

TEST_F(CacheTest, SpriteFromFrameShowsItsUntrimmedSize)
{
    frames().addSpriteFramesWithFile("effect/beAttackB.plist");
    Sprite* s = Sprite::createWithSpriteFrameName("beAttackB_1.png");
    ASSERT_NE(nullptr, s);
    // The sprite reports the 80 by 76 source size, not the 74 by 70 area cut from the sheet.
    EXPECT_EQ(Size(80, 76), s->getContentSize());
    EXPECT_TRUE(s->isFrameDisplayed(frames().spriteFrameByName("beAttackB_1.png")));
    EXPECT_EQ(nullptr, Sprite::createWithSpriteFrameName("none.png"));
}

} // namespace
