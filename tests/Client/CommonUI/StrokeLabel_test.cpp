/*
 * Checks how a stroke label turns its text into one outlined image, by recording the draw calls
 * instead of comparing pixels. The fixture makes a recording renderer the current one before a
 * label exists, so the render done during creation is caught too. Each render target opens a new
 * record, each text drawn inside it is added there, and drawn() hands the records that hold text
 * to the tests. The tests set these records against the label's child nodes and sizes. The failure
 * switch of the render texture is static state, so the fixture resets it after every test.
 */
#include "CommonUI/StrokeLabel.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/textures/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using engine::Color3B;
using engine::TextHAlignment;
using engine::TextVAlignment;

// Keeps every text drawn into a render texture: its centre there, its
// colour and its blend function.
class RecordingRenderer : public engine::Renderer
{
public:
    struct Text
    {
        std::string text;
        engine::Point centre;
        Color3B color;
        engine::BlendFunc blend;
    };
    struct Render
    {
        std::vector<Text> texts;
    };

    void beginFrame() override {}
    void endFrame() override {}
    void fillRect(const engine::DrawState&, const engine::Rect&) override {}
    void drawPicture(const engine::DrawState&, const engine::PictureQuad&) override {}
    bool hasPicture(const engine::Texture2D*) override { return false; }
    // Text drawn outside a render texture is ignored, so showing a label on the screen would not
    // add to its records. The middle of the box goes through the state's transform, which gives
    // one point in the target whatever the box's size or origin.
    void drawText(const engine::DrawState& state, const engine::TextBlock& block) override
    {
        if (!m_inTarget)
        {
            return;
        }
        const engine::Point middle(block.box.origin.x + block.box.size.width / 2,
                                   block.box.origin.y + block.box.size.height / 2);
        // back() needs an open record: m_inTarget is set only by beginTarget, which appends one in
        // the same call.
        renders.back().texts.push_back(
            Text{block.text, state.transform.apply(middle), state.color, state.blend});
    }
    void drawPoints(const engine::DrawState&, const engine::Texture2D*,
                    const std::vector<engine::PointSprite>&) override
    {
    }
    void pushClip(const engine::DrawState&, const engine::Rect&) override {}
    void popClip() override {}
    void beginGroup() override {}
    void endGroup(uint8_t) override {}
    void beginTarget(const engine::Texture2D*) override
    {
        m_inTarget = true;
        renders.emplace_back();
    }
    void endTarget() override { m_inTarget = false; }
    void forgetTexture(const engine::Texture2D*) override {}

    // Renders that drew something (a new render texture is cleared first).
    std::vector<Render> drawn() const
    {
        // Empty records are left out, so the tests can count real drawings and index them from 0.
        std::vector<Render> out;
        for (const Render& r : renders)
        {
            if (!r.texts.empty())
            {
                out.push_back(r);
            }
        }
        return out;
    }

    std::vector<Render> renders;

private:
    bool m_inTarget = false;
};

const Color3B kWhite(255, 255, 255);
const Color3B kGold(255, 209, 37);

class StrokeLabelTest : public ::testing::Test
{
protected:
    StrokeLabelTest() { engine::Renderer::setCurrent(&m_renderer); }
    // Runs before the members are destroyed, so the renderer is no longer the current one when
    // m_renderer goes.
    ~StrokeLabelTest() override
    {
        engine::RenderTexture::setForceFailure(false);
        engine::Renderer::setCurrent(nullptr);
    }

    static StrokeLabel* make(const char* text, float fontSize, float stroke,
                             const Color3B& strokeColor = Color3B(0, 0, 0))
    {
        return StrokeLabel::create(text, "Arial", fontSize, stroke, strokeColor,
                                   TextHAlignment::CENTER, TextVAlignment::TOP);
    }

    engine::TestDriver m_driver;
    RecordingRenderer m_renderer;
};

TEST_F(StrokeLabelTest, RendersTwentyFourAdditiveOutlineCopiesAndTheFillOnTop)
{
    // 4 characters of 10 points: 40 x 20, with outline 2 an image of 44 x 24.
    StrokeLabel* label = make("Gold", 20, 2, kWhite);
    ASSERT_NE(nullptr, label);
    // The label was rendered once when it was made; the new fill colour causes the second render,
    // the one looked at below.
    label->setColor(kGold);

    const std::vector<RecordingRenderer::Render> renders = m_renderer.drawn();
    ASSERT_EQ(2u, renders.size());
    const std::vector<RecordingRenderer::Text>& texts = renders[1].texts;
    ASSERT_EQ(25u, texts.size());
    // 24 steps of 15 degrees make the full circle of 360. Sine goes to x and cosine to y, so copy
    // 0 lies at (22, 14) and copy 6, at 90 degrees, at (24, 12), both 2 points from the centre
    // (22, 12).
    for (std::size_t i = 0; i < 24; ++i)
    {
        SCOPED_TRACE(i);
        const float theta = 15.0f * i * 0.017453292f;
        EXPECT_NEAR(22 + std::sin(theta) * 2, texts[i].centre.x, 1e-3);
        EXPECT_NEAR(12 + std::cos(theta) * 2, texts[i].centre.y, 1e-3);
        EXPECT_EQ(kWhite, texts[i].color);
        EXPECT_EQ(engine::BlendFunc(770, 1), texts[i].blend);
    }
    // The fill must be the last of the 25 texts, or the outline copies would cover it.
    EXPECT_EQ(engine::Point(22, 12), texts[24].centre);
    EXPECT_EQ(kGold, texts[24].color);
    EXPECT_EQ(engine::BlendFunc(), texts[24].blend);
    // The first render had the default fill.
    EXPECT_EQ(kWhite, renders[0].texts[24].color);

    // The inner label is left as it was, apart from its place.
    EXPECT_EQ(kGold, label->getLabel()->getColor());
    EXPECT_EQ(engine::BlendFunc(), label->getLabel()->getBlendFunc());
    // The inner label has no parent, so it serves as a source for drawing and is not shown beside
    // the image.
    EXPECT_EQ(nullptr, label->getLabel()->getParent());
}

TEST_F(StrokeLabelTest, ShowsOneAliasedFlippedImageCentredOnTheNode)
{
    StrokeLabel* label = make("Gold", 20, 2);
    engine::Sprite* image = label->getStrokeSprite();
    ASSERT_NE(nullptr, image);
    ASSERT_EQ(1u, label->getChildrenCount());
    EXPECT_EQ(image, label->getChildren()[0]);
    EXPECT_EQ(engine::Size(44, 24), image->getContentSize());
    EXPECT_EQ(engine::Size(44, 24), label->getContentSize());
    EXPECT_EQ(engine::Point(0, 0), image->getPosition());
    EXPECT_EQ(engine::Point(0.5f, 0.5f), image->getAnchorPoint());
    EXPECT_TRUE(image->isFlipY());
    EXPECT_FALSE(image->isFlipX());
    EXPECT_TRUE(image->getTexture()->isAliasTexParameters());
}

TEST_F(StrokeLabelTest, RendersOnlyOnARealChange)
{
    StrokeLabel* label = make("123", 18, 1);
    engine::Sprite* image = label->getStrokeSprite();
    // The same text and the same colour, white being the default fill: neither may cost a render,
    // so the sprite and the count of one stay.
    label->setString("123");
    label->setColor(kWhite);
    EXPECT_EQ(image, label->getStrokeSprite());
    EXPECT_EQ(1u, m_renderer.drawn().size());

    label->setString("1234");
    // A render puts a new sprite in place of the old one, so a sprite pointer kept from before a
    // change must not be used after it.
    EXPECT_NE(image, label->getStrokeSprite());
    EXPECT_EQ(1u, label->getChildrenCount());
    EXPECT_EQ(2u, m_renderer.drawn().size());
    // One step in a single channel already counts as a change.
    label->setColor(Color3B(255, 255, 254));
    EXPECT_EQ(3u, m_renderer.drawn().size());
}

TEST_F(StrokeLabelTest, ImageSizeIsTheTextGrownByTheOutlineAndTruncated)
{
    struct Case
    {
        const char* text;
        float fontSize;
        float stroke;
        engine::Size image;
    };
    // A character is half the font size wide, and the outline adds its width on both sides. Ten
    // characters at 20.12 give 100.6 + 2 = 102.6 by 20.12 + 2 = 22.12, cut to 102 x 22. The empty
    // text gives 0 + 2 by 18 + 2.
    const Case cases[] = {
        // Outline 0: every copy on the centre, the text's own size.
        {"abcd", 20, 0, engine::Size(40, 20)},
        // 100.6 x 20.12 with outline 1.
        {"abcdefghij", 20.12f, 1, engine::Size(102, 22)},
        // An empty text: one line high, the ring wide.
        {"", 18, 1, engine::Size(2, 20)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        StrokeLabel* label = make(c.text, c.fontSize, c.stroke);
        ASSERT_NE(nullptr, label->getStrokeSprite());
        EXPECT_EQ(c.image, label->getContentSize());
        EXPECT_EQ(c.image, label->getStrokeSprite()->getContentSize());
    }
}

TEST_F(StrokeLabelTest, EmptyTextThenARealTextRendersAgainAtTheNewSize)
{
    StrokeLabel* label = make("", 18, 1);
    label->setString("99");
    // Two characters of 9 points and the outline on both sides: 18 + 2 = 20 wide, where the empty
    // text was 2. The height stays 20.
    EXPECT_EQ(engine::Size(20, 20), label->getContentSize());
}

TEST_F(StrokeLabelTest, AFailedRenderLogsAndShowsTheTextOnce)
{
    // Set before the label is made, since creation already renders.
    engine::RenderTexture::setForceFailure(true);
    StrokeLabel* label = make("Lost", 20, 1);
    ASSERT_NE(nullptr, label);
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("create render texture failed !!!!"));
    // Without an image the inner label itself becomes the only child, so the text stays readable
    // without its outline.
    EXPECT_EQ(nullptr, label->getStrokeSprite());
    ASSERT_EQ(1u, label->getChildrenCount());
    EXPECT_EQ(label->getLabel(), label->getChildren()[0]);

    // Failing again does not add it a second time.
    label->setString("Found");
    EXPECT_EQ(1u, label->getChildrenCount());
    EXPECT_EQ("Found", label->getLabel()->getString());

    // A render that works shows the image instead.
    engine::RenderTexture::setForceFailure(false);
    // The new text brings the render that succeeds; the inner label has to leave the tree again,
    // or the text would show twice.
    label->setString("Back");
    ASSERT_EQ(1u, label->getChildrenCount());
    EXPECT_EQ(label->getStrokeSprite(), label->getChildren()[0]);
    EXPECT_EQ(nullptr, label->getLabel()->getParent());
}

} // namespace
