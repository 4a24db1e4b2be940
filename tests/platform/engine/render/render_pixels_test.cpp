/*
 * Draws small scenes with the SDL renderer into an off-screen target and checks single pixels or
 * counts of lit ones. Most tests share a fixture that installs the renderer, starts an empty scene
 * and runs frames through a test driver; they add nodes, run a frame and only then read colours
 * back. Pictures are written as PNG files into a temporary directory and loaded by path like real
 * art. Points are in design units with y upwards and are turned into pixel rows in one helper. The
 * last tests need no shared scene: they cover text clean-up, scaling into a frame of another
 * shape, and the look of placeholder pictures.
 */
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/app/View.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/PlaceholderArt.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/SdlText.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/MenuItemLabel.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "support/ScopedTempDir.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace engine;

namespace
{

const int WIDTH = 960;
const int HEIGHT = 640;
const Color4B BLACK(0, 0, 0, 255);
const Color4B RED(255, 0, 0, 255);
const Color4B GREEN(0, 255, 0, 255);
const Color4B BLUE(0, 0, 255, 255);
const Color4B WHITE(255, 255, 255, 255);

// Each channel within a rounding step or two.
::testing::AssertionResult near(const Color4B& want, const Color4B& got)
{
    // Alpha is not compared, so the alpha of an expected colour has no effect on the result.
    const int slack = 3;
    if (std::abs(want.r - got.r) <= slack && std::abs(want.g - got.g) <= slack &&
        std::abs(want.b - got.b) <= slack)
    {
        return ::testing::AssertionSuccess();
    }
    // The casts make the channels print as numbers, since a byte-sized channel would be streamed
    // as a character.
    return ::testing::AssertionFailure()
           << "want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ") got ("
           << int(got.r) << "," << int(got.g) << "," << int(got.b) << ")";
}

// Draws the running scene off-screen at the design size, so that one
// design unit is one pixel.
class RenderPixelsTest : public ::testing::Test
{
protected:
    // The renderer is made current before the scene is created and run, so whatever asks for the
    // current renderer from then on finds this one.
    RenderPixelsTest()
        : m_renderer(SdlRenderer::createOffscreen(WIDTH, HEIGHT))
    {
        Renderer::setCurrent(m_renderer.get());
        m_scene = Scene::create();
        Director::getInstance().runWithScene(m_scene);
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the renderer
    // still exists.
    ~RenderPixelsTest() override { Renderer::setCurrent(nullptr); }

    // A fatal assertion can't be used in a constructor, so the check waits until here. If it
    // fails, the test body is skipped and no pixel is read through a null renderer.
    void SetUp() override { ASSERT_NE(nullptr, m_renderer); }

    // The colour at a design point (y upwards): the pixel whose middle it
    // is nearest.
    Color4B at(float x, float y) const
    {
        // Pixel rows count from the top: design y = 0 is row 639 and y = 639 is row 0.
        return m_renderer->getPixel(static_cast<int>(x), HEIGHT - 1 - static_cast<int>(y));
    }

    // Pixels in a design rectangle (whole units) that are not black.
    int litPixels(int x0, int y0, int x1, int y1) const
    {
        // The upper bounds are exclusive, so a full-screen count takes WIDTH and HEIGHT as they
        // are. Unlike the colour comparison there is no slack: a channel value of 1 already counts
        // as lit, which makes the count strict about stray pixels.
        int lit = 0;
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                Color4B c = at(static_cast<float>(x), static_cast<float>(y));
                if (c.r > 0 || c.g > 0 || c.b > 0)
                {
                    ++lit;
                }
            }
        }
        return lit;
    }

    // A PNG picture of w x h pixels, each pixel from the function (x, y
    // from the top-left).
    std::string picture(const std::string& name, int w, int h,
                        const std::function<Color4B(int, int)>& pixel)
    {
        // This format has its bytes in the order r, g, b, a on any machine.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                Color4B c = pixel(x, y);
                // The pitch is in bytes and may be more than four times the width, so the row is
                // found on a byte pointer before the cast to whole pixels.
                Uint32* row =
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
                row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            }
        }
        std::string path = m_dir.path() + name;
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return path;
    }

    std::string plain(const std::string& name, int w, int h, const Color4B& c)
    {
        return picture(name, w, h, [c](int, int) { return c; });
    }

    // Left half red, right half green.
    std::string halves(const std::string& name, int w, int h)
    {
        // For an odd width the middle column is green, as w / 2 rounds down.
        return picture(name, w, h, [w](int x, int) { return x < w / 2 ? RED : GREEN; });
    }

    void frame() { m_driver.frame(); }

    // Members are destroyed in reverse order, so the renderer, declared first, outlasts the driver
    // and the temporary directory.
    SdlRendererPtr m_renderer;
    TestDriver m_driver;
    ScopedTempDir m_dir;
    Scene* m_scene = nullptr;
};

// The layer covers x from 100 to 299 and y from 50 to 149. The cases take its four corner pixels
// and then the pixel just past each side, and the total rules out anything drawn elsewhere.
TEST_F(RenderPixelsTest, ColourLayerFillsExactlyItsRectangle)
{
    LayerColor* layer = LayerColor::create(RED, 200, 100);
    layer->setPosition(100, 50);
    m_scene->addChild(layer);
    frame();
    struct Case
    {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {100, 50, true},  {299, 50, true},   {100, 149, true}, {299, 149, true},
        {99, 100, false}, {300, 100, false}, {200, 49, false}, {200, 150, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(near(c.inside ? RED : BLACK, at(c.x, c.y))) << c.x << "," << c.y;
    }
    EXPECT_EQ(200 * 100, litPixels(0, 0, WIDTH, HEIGHT));
}

// The parent's scale of 2 also applies to the child's position: 300 + 2 * 5 = 310 and 200 + 2 * 5
// = 210, with a size of 20, so green runs from 310 to 329 and from 210 to 229. The probes sit on
// both sides of those edges.
TEST_F(RenderPixelsTest, ZOrderAndParentTransformsPlaceChildren)
{
    Node* parent = Node::create();
    parent->setPosition(300, 200);
    parent->setScale(2);
    m_scene->addChild(parent);
    LayerColor* child = LayerColor::create(GREEN, 10, 10);
    child->setPosition(5, 5);
    parent->addChild(child);

    // Siblings: the higher z order on top, whatever the order added in.
    LayerColor* top = LayerColor::create(BLUE, 40, 40);
    // Blue covers x from 600 to 639 and red from 620 to 659. Blue was added first but has the
    // higher z order, so the shared strip at 630 must be blue and red shows only beyond it, at
    // 650.
    top->setPosition(600, 300);
    m_scene->addChild(top, 2);
    LayerColor* under = LayerColor::create(RED, 40, 40);
    under->setPosition(620, 300);
    m_scene->addChild(under, 1);

    // A child with a negative z order is drawn before its parent.
    LayerColor* back = LayerColor::create(WHITE, 20, 20);
    back->setPosition(100, 400);
    LayerColor* behind = LayerColor::create(RED, 30, 30);
    // The red child is larger than its white parent, 30 against 20. White must hide it at (110,
    // 410), while at (125, 425), outside the parent, red still shows because nothing clips it.
    back->addChild(behind, -1);
    m_scene->addChild(back);
    frame();

    EXPECT_TRUE(near(GREEN, at(310, 210)));
    EXPECT_TRUE(near(GREEN, at(329, 229)));
    EXPECT_TRUE(near(BLACK, at(309, 215)));
    EXPECT_TRUE(near(BLACK, at(330, 215)));
    EXPECT_TRUE(near(BLUE, at(630, 310)));
    EXPECT_TRUE(near(RED, at(650, 310)));
    EXPECT_TRUE(near(WHITE, at(110, 410)));
    EXPECT_TRUE(near(RED, at(125, 425)));
}

// Blending is source times alpha plus ground times the rest. Blue at 128 over white leaves 255 *
// 127 / 255 = 127 in red and green and a full 255 in blue. The red sprite at the same opacity lies
// over black and gives 128.
TEST_F(RenderPixelsTest, OpacityAndTintBlendAsAsked)
{
    LayerColor* white = LayerColor::create(WHITE, 100, 100);
    m_scene->addChild(white);
    LayerColor* half = LayerColor::create(Color4B(0, 0, 255, 128), 50, 50);
    white->addChild(half);

    Sprite* tinted = Sprite::create(plain("white.png", 20, 20, WHITE));
    ASSERT_NE(nullptr, tinted);
    tinted->setPosition(300, 300);
    tinted->setColor(Color3B(255, 0, 0));
    tinted->setOpacity(128);
    m_scene->addChild(tinted);

    LayerColor* ground = LayerColor::create(Color4B(0, 0, 100, 255), 40, 40);
    ground->setPosition(480, 280);
    m_scene->addChild(ground);
    Sprite* glow = Sprite::create(plain("glow.png", 20, 20, WHITE));
    glow->setPosition(500, 300);
    glow->setColor(Color3B(100, 0, 0));
    // Additive blending: the source is added and the ground is kept whole, so (100, 0, 0) on (0,
    // 0, 100) gives (100, 0, 100). Ordinary blending of this opaque sprite would have lost the
    // blue.
    glow->setBlendFunc(BlendFunc(BLEND_SRC_ALPHA, BLEND_ONE));
    m_scene->addChild(glow);
    frame();

    EXPECT_TRUE(near(Color4B(127, 127, 255, 255), at(20, 20)));
    EXPECT_TRUE(near(WHITE, at(80, 80)));
    EXPECT_TRUE(near(Color4B(128, 0, 0, 255), at(300, 300)));
    EXPECT_TRUE(near(Color4B(100, 0, 100, 255), at(500, 300)));
    // Inside the ground but outside the glow, which spans 490 to 509, so it shows the ground
    // colour untouched.
    EXPECT_TRUE(near(Color4B(0, 0, 100, 255), at(485, 285)));
}

TEST_F(RenderPixelsTest, SpriteShowsItsFrameRectangleFlippedAndTurned)
{
    std::string file = halves("halves.png", 16, 8);
    // The right half only.
    Sprite* part = Sprite::create(file, Rect(8, 0, 8, 8));
    // Scaled by 4, the 8 x 8 part spans 84 to 115 about its centre. The whole picture would span
    // 68 to 131 and be red at 80 and 90, so black and green there show that just the chosen
    // rectangle is drawn.
    part->setPosition(100, 100);
    part->setScale(4);
    m_scene->addChild(part);
    Sprite* flipped = Sprite::create(file);
    // The flip mirrors the picture inside its own box and doesn't move it: the box still runs from
    // 200 to 263, with green now on the left up to 231 and red from 232.
    flipped->setFlipX(true);
    flipped->setAnchorPoint(Point(0, 0));
    flipped->setPosition(200, 100);
    flipped->setScale(4);
    m_scene->addChild(flipped);
    // A quarter turn clockwise: the left half goes on top.
    Sprite* turned = Sprite::create(file);
    // Turned about its centre, the 64 x 32 picture stands 64 high from 68 to 132, which is why the
    // probes are above and below y = 100.
    turned->setRotation(90);
    turned->setPosition(400, 100);
    turned->setScale(4);
    m_scene->addChild(turned);
    frame();

    EXPECT_TRUE(near(GREEN, at(90, 100)));
    EXPECT_TRUE(near(GREEN, at(110, 100)));
    EXPECT_TRUE(near(BLACK, at(80, 100)));
    EXPECT_TRUE(near(GREEN, at(210, 110)));
    EXPECT_TRUE(near(RED, at(250, 110)));
    EXPECT_TRUE(near(RED, at(400, 125)));
    EXPECT_TRUE(near(GREEN, at(400, 75)));
}

// The first count shows that text was really drawn. Its equality with the count for the whole
// screen shows that the label's box encloses every lit pixel.
TEST_F(RenderPixelsTest, LabelWritesTextInsideItsBoxAndNoneOutside)
{
    Label* label = Label::create("Hello", "Arial", 40);
    label->setPosition(480, 320);
    m_scene->addChild(label);
    frame();
    Rect box = label->boundingBox();
    int x0 = static_cast<int>(box.getMinX()), x1 = static_cast<int>(box.getMaxX());
    int y0 = static_cast<int>(box.getMinY()), y1 = static_cast<int>(box.getMaxY());
    EXPECT_GT(litPixels(x0, y0, x1, y1), 100);
    EXPECT_EQ(litPixels(x0, y0, x1, y1), litPixels(0, 0, WIDTH, HEIGHT));
}

// The content is moved by -50, so it covers x from 350 and y from 250, more than the view on every
// side. The unclipped run proves that green does reach the probes just outside the view, so black
// there in the clipped run is the work of the clipping.
TEST_F(RenderPixelsTest, ClippedScrollViewDrawsNothingOutsideItsView)
{
    for (bool clipping : {true, false})
    {
        // Both runs use the same scene, and a view left from the first would spoil the pixel count
        // of the second.
        m_scene->removeAllChildren();
        ScrollView* view = ScrollView::create(Size(100, 100));
        view->setPosition(400, 300);
        view->setClippingToBounds(clipping);
        view->setContentSize(Size(400, 400));
        view->getContainer()->addChild(LayerColor::create(GREEN, 400, 400));
        view->setContentOffset(Point(-50, -50));
        m_scene->addChild(view);
        frame();
        EXPECT_TRUE(near(GREEN, at(400, 300))) << clipping;
        EXPECT_TRUE(near(GREEN, at(499, 399))) << clipping;
        EXPECT_TRUE(near(clipping ? BLACK : GREEN, at(399, 350))) << clipping;
        EXPECT_TRUE(near(clipping ? BLACK : GREEN, at(450, 400))) << clipping;
        // Unclipped, the layer reaches the top of the screen.
        EXPECT_EQ(clipping ? 100 * 100 : 400 * (HEIGHT - 250), litPixels(0, 0, WIDTH, HEIGHT))
            << clipping;
    }
}

// Neither file is written, so both sprites fall back to placeholders and creation still succeeds.
// The expected look is asked for by bare file name while the sprites use a full path, so the look
// must not depend on the directory.
TEST_F(RenderPixelsTest, MissingPictureDrawsItsPlaceholder)
{
    Sprite* missing = Sprite::create(m_dir.path() + "ui/no-such-picture.png");
    ASSERT_NE(nullptr, missing);
    missing->setPosition(200, 200);
    m_scene->addChild(missing);
    Sprite* stone = Sprite::create(m_dir.path() + "red.png");
    stone->setPosition(400, 200);
    m_scene->addChild(stone);
    frame();

    const Size& size = missing->getContentSize();
    PlaceholderArt box = PlaceholderArt::forPicture("no-such-picture.png");
    // The corner pixel belongs to the outline, and four units further in the fill has begun. The
    // size comes from the sprite, so the test doesn't fix the size of a placeholder.
    EXPECT_TRUE(near(box.getOutline(), at(200 - size.width / 2, 200 - size.height / 2)));
    EXPECT_TRUE(near(box.getFill(), at(200 - size.width / 2 + 4, 200 - size.height / 2 + 4)));
    EXPECT_TRUE(near(BLACK, at(200 - size.width / 2 - 1, 200)));
    // Its name is written on it.
    int written = 0;
    // Looks at the 56 x 56 square around the sprite's centre and counts the pixels that differ
    // from the fill; these are the lettering.
    for (int y = 172; y < 228; ++y)
    {
        for (int x = 172; x < 228; ++x)
        {
            written +=
                near(box.getFill(), at(static_cast<float>(x), static_cast<float>(y))) ? 0 : 1;
        }
    }
    EXPECT_GT(written, 20);

    // A stone: its colour in the middle, its shape's corners left clear.
    PlaceholderArt red = PlaceholderArt::forPicture("red.png");
    EXPECT_TRUE(near(red.getFill(), at(400, 200)));
    EXPECT_TRUE(near(BLACK, at(400 - 31, 200 - 31)));
}

// The border stays 4 pixels wide at a panel size of 100 x 60, so green starts at 104 and ends at
// 195 across and at 155 upwards. Stretching the picture as a whole would have made the left border
// about 33 wide, and (104, 130) would be red.
TEST_F(RenderPixelsTest, NineSlicesKeepTheCornersAndStretchTheMiddle)
{
    const int side = 12, border = 4;
    std::string file = picture("frame.png", side, side,
                               [=](int x, int y)
                               {
                                   bool edge = x < border || y < border || x >= side - border ||
                                               y >= side - border;
                                   return edge ? RED : GREEN;
                               });
    Scale9Sprite* panel = Scale9Sprite::create(file);
    ASSERT_NE(nullptr, panel);
    // The insets name the middle rectangle of the source picture, here (4, 4, 4, 4), rather than
    // the widths of the four borders.
    panel->setCapInsets(Rect(border, border, side - 2 * border, side - 2 * border));
    panel->setPreferredSize(Size(100, 60));
    panel->setAnchorPoint(Point(0, 0));
    panel->setPosition(100, 100);
    m_scene->addChild(panel);
    frame();
    EXPECT_TRUE(near(RED, at(100, 100)));
    EXPECT_TRUE(near(RED, at(103, 130)));
    EXPECT_TRUE(near(GREEN, at(104, 130)));
    EXPECT_TRUE(near(GREEN, at(195, 155)));
    EXPECT_TRUE(near(RED, at(196, 155)));
    EXPECT_TRUE(near(RED, at(150, 159)));
    EXPECT_TRUE(near(BLACK, at(150, 160)));
}

TEST_F(RenderPixelsTest, ProgressBarShowsItsPart)
{
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(plain("bar.png", 100, 20, WHITE)));
    bar->setType(ProgressTimer::Type::BAR);
    // The midpoint fixes the edge the bar grows from, here the left, and the change rate lets only
    // the width follow the percentage. At 30 of 100 the bar covers x from 100 to 129 at its full
    // height of 20, as the exact count confirms.
    bar->setMidpoint(Point(0, 0.5f));
    bar->setBarChangeRate(Point(1, 0));
    bar->setPercentage(30);
    bar->setAnchorPoint(Point(0, 0));
    bar->setPosition(100, 100);
    m_scene->addChild(bar);
    frame();
    EXPECT_TRUE(near(WHITE, at(100, 110)));
    EXPECT_TRUE(near(WHITE, at(129, 110)));
    EXPECT_TRUE(near(BLACK, at(131, 110)));
    EXPECT_EQ(30 * 20, litPixels(0, 0, WIDTH, HEIGHT));
}

TEST_F(RenderPixelsTest, RenderTextureKeepsWhatWasDrawnIntoIt)
{
    RenderTexture* target = RenderTexture::create(40, 40);
    ASSERT_NE(nullptr, target);
    LayerColor* square = LayerColor::create(BLUE, 20, 20);
    // Drawing into the texture has to happen between begin and end. The square is not in the
    // scene, so blue on the screen can come only from the texture.
    target->begin();
    target->drawNode(square);
    target->end();
    Sprite* copy = Sprite::createWithTexture(target->getSprite()->getTexture());
    copy->setAnchorPoint(Point(0, 0));
    copy->setPosition(300, 300);
    m_scene->addChild(copy);
    // Two frames are run to show that the texture keeps its content after the frame that first
    // used it.
    frame();
    frame();
    EXPECT_TRUE(near(BLUE, at(300, 300)));
    EXPECT_TRUE(near(BLUE, at(319, 319)));
    // The square fills just the lower left quarter of the 40 x 40 texture. Blue at the copy's own
    // corner and nothing at (320, 320) shows that the picture is not upside down and that the rest
    // of the texture adds no lit pixels.
    EXPECT_TRUE(near(BLACK, at(320, 320)));
    EXPECT_EQ(20 * 20, litPixels(0, 0, WIDTH, HEIGHT));
}

TEST_F(RenderPixelsTest, CrossFadeShowsBothScenesHalfway)
{
    m_scene->addChild(LayerColor::create(RED));
    // Gets the red scene on stage first, so that the fade has something to start from.
    frame();
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(BLUE));
    Director::getInstance().replaceScene(next, TransitionType::CROSS_FADE, 1.0f);
    m_driver.advance(0.5f);
    Color4B mid = at(480, 320);
    // Halfway through the one-second fade each scene gives about half its colour. The wider slack
    // allows for the fade not being at exactly one half.
    EXPECT_NEAR(128, mid.r, 10);
    EXPECT_NEAR(128, mid.b, 10);
    // Brings the total to 1.1 seconds, past the end of the fade, when the old scene may no longer
    // show at all.
    m_driver.advance(0.6f);
    EXPECT_TRUE(near(BLUE, at(480, 320)));
}

// At 100 a second, 0.2 seconds allow the full 20 particles. They travel at most 40 * 0.2 = 8 units
// in any direction, and half their size adds 3, so they stay well within the square of 50 units
// either way that is searched.
TEST_F(RenderPixelsTest, ParticlesAreDrawnInTheirColour)
{
    ParticleSystem* sparks = ParticleSystem::createWithTotalParticles(20);
    sparks->setEmissionRate(100);
    sparks->setLife(1);
    sparks->setStartSize(6);
    sparks->setStartColor(Color4F(1, 0, 0, 1));
    // The same as the start colour, so a particle's age can't change the colour looked for.
    sparks->setEndColor(Color4F(1, 0, 0, 1));
    sparks->setSpeed(40);
    sparks->setAngleVar(180);
    sparks->setPosition(480, 320);
    m_scene->addChild(sparks);
    m_driver.advance(0.2f);
    int red = 0;
    for (int y = 270; y < 370; ++y)
    {
        for (int x = 430; x < 530; ++x)
        {
            Color4B c = at(static_cast<float>(x), static_cast<float>(y));
            red += c.r > 200 && c.g == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0);
    // Equal counts mean that each lit pixel on the screen is red and lies inside the searched
    // square.
    EXPECT_EQ(red, litPixels(0, 0, WIDTH, HEIGHT));
}

TEST_F(RenderPixelsTest, PasswordIsDrawnAsStarsAndADisabledLabelItemInGrey)
{
    EditBox* password = EditBox::create(Size(200, 40), nullptr);
    password->setInputFlag(EditBox::InputFlag::PASSWORD);
    // Six characters in seven bytes, as the accented letter takes two. It must match the six stars
    // of the other box, so the mask is counted in characters and not in bytes.
    password->setText("s3cr\xc3\xa9t");
    password->setPosition(300, 500);
    m_scene->addChild(password);
    EditBox* stars = EditBox::create(Size(200, 40), nullptr);
    stars->setText("******");
    stars->setPosition(300, 400);
    m_scene->addChild(stars);

    MenuItemLabel* item =
        MenuItemLabel::create(LayerColor::create(WHITE, 20, 20), nullptr, nullptr);
    item->setPosition(600, 300);
    m_scene->addChild(item);
    // The item's label is a plain white layer, which makes the grey put on it by disabling
    // directly readable; enabling it again must bring back the full white.
    item->setEnabled(false);
    frame();
    // The same text drawn: as many pixels lit (rounding may shift it by one).
    int masked = litPixels(200, 480, 400, 520);
    int plainStars = litPixels(200, 380, 400, 420);
    EXPECT_GT(masked, 0);
    EXPECT_NEAR(plainStars, masked, plainStars / 20);
    EXPECT_TRUE(near(Color4B(126, 126, 126, 255), at(600, 300)));
    item->setEnabled(true);
    frame();
    EXPECT_TRUE(near(WHITE, at(600, 300)));
}

// Valid UTF-8 passes unchanged, and each byte that can't be decoded becomes one question mark:
// four for the GBK text, two for a three-byte character cut short after its second byte, one for
// 0xff, which doesn't occur in UTF-8.
TEST(SdlTextTest, TextThatIsNotUtf8IsDrawnWithReplacements)
{
    struct Case
    {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", "plain"},           {"\xe4\xbd\xa0\xe5\xa5\xbd", "\xe4\xbd\xa0\xe5\xa5\xbd"},
        {"\xc4\xe3\xba\xc3", "????"}, // GBK bytes
        {"cut \xe4\xbd", "cut ??"},   {"\xff", "?"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.out, SdlText::sanitize(c.in)) << c.in;
    }
}

// The scale is the smaller of 480 / 960 and 480 / 640, so 0.5. The 320 rows of the picture leave
// 160, or 80 above and 80 below, and white runs from row 80 to row 399. Rows here are raw pixel
// rows counted from the top.
TEST(RenderShowAllTest, DesignAreaIsScaledWholeIntoTheFrameWithBorders)
{
    SdlRendererPtr renderer = SdlRenderer::createOffscreen(480, 480);
    ASSERT_NE(nullptr, renderer);
    Renderer::setCurrent(renderer.get());
    {
        // The inner block destroys the driver before the current renderer is cleared and the
        // renderer itself goes away.
        TestDriver driver;
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(WHITE));
        Director::getInstance().runWithScene(scene);
        driver.frame();
        // 960 x 640 at half size: 480 x 320, centred top to bottom.
        EXPECT_TRUE(near(BLACK, renderer->getPixel(240, 79)));
        EXPECT_TRUE(near(WHITE, renderer->getPixel(240, 80)));
        EXPECT_TRUE(near(WHITE, renderer->getPixel(240, 399)));
        EXPECT_TRUE(near(BLACK, renderer->getPixel(240, 400)));
    }
    Renderer::setCurrent(nullptr);
}

TEST(PlaceholderArtTest, StonesHaveLooksOfTheirOwnAndBoxesShowTheirName)
{
    const char* stones[] = {"red",     "yellow",  "blue",    "green",   "purple",
                            "hui",     "test7",   "tongpei", "MatchS3", "MatchS4",
                            "MatchS5", "MatchS6", "MatchS7", "MatchS8"};
    std::vector<PlaceholderArt> looks;
    for (const char* name : stones)
    {
        PlaceholderArt art = PlaceholderArt::forPicture(std::string("battle/") + name + ".png");
        EXPECT_TRUE(art.isStone()) << name;
        // Each new look is compared with all the earlier ones, so every pair is covered. Two
        // stones may share a shape or a colour; only a match in all four properties fails.
        for (const PlaceholderArt& other : looks)
        {
            bool same = other.getShape() == art.getShape() &&
                        other.getPoints() == art.getPoints() && other.getFill() == art.getFill() &&
                        other.getLabel() == art.getLabel();
            EXPECT_FALSE(same) << name;
        }
        looks.push_back(art);
    }
    // The lit variant keeps the shape of the plain stone, which is the first in the list, and
    // differs in its fill.
    PlaceholderArt lit = PlaceholderArt::forPicture("red_l.png");
    EXPECT_TRUE(lit.isLit());
    EXPECT_EQ(looks[0].getShape(), lit.getShape());
    EXPECT_FALSE(looks[0].getFill() == lit.getFill());

    // A name that is no stone gets a box, labelled with the file name without its directory and
    // extension.
    PlaceholderArt box = PlaceholderArt::forPicture("ui/commonui/locked.png");
    EXPECT_FALSE(box.isStone());
    EXPECT_EQ(PlaceholderArt::Shape::BOX, box.getShape());
    EXPECT_EQ("locked", box.getLabel());
    // The same name, the same colour; another name, most likely another.
    EXPECT_TRUE(box.getFill() == PlaceholderArt::forPicture("other/locked.png").getFill());
    EXPECT_FALSE(box.getFill() == PlaceholderArt::forPicture("ui/commonui/reward5.png").getFill());
}

} // namespace
