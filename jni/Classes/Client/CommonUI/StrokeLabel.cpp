/*
 * Draws outlined text by rendering one label many times into a texture. initWithString creates the
 * inner label and calls updateStroke, which builds the image; setString and setColor change the
 * label and call it again. The inner label is the single store of text and fill colour, so
 * updateStroke must hand it back with its own colour and blend after borrowing it for the outline.
 * Either the image sprite or, when no render texture can be made, the label itself is the child on
 * show.
 */
#include "CommonUI/StrokeLabel.h"

#include "engine/base/Logger.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Texture2D.h"

#include <cmath>

namespace
{
const float kDefaultStrokeSize = 1.0f;
// Steps of 15 up to 359 give the angles 0 to 345, which is 24 copies. An angle of 360 would draw
// the first copy twice and, with additive blending, make that side heavier.
const int kRingStepDegrees = 15;
const int kLastRingDegree = 359;
const float kRadiansPerDegree = 0.017453292f;
const engine::Point kCentred(0.5f, 0.5f);

bool sameColor(const engine::Color3B& a, const engine::Color3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
} // namespace

StrokeLabel::StrokeLabel()
    : m_strokeSize(kDefaultStrokeSize)
    , m_strokeColor(0, 0, 0)
    , m_strokeSprite(nullptr)
    , m_label(nullptr)
{
}

StrokeLabel::~StrokeLabel()
{
    if (m_label != nullptr)
    {
        // Gives back the reference taken in initWithString, which is separate from the one the
        // node holds while the label is its child.
        m_label->release();
        m_label = nullptr;
    }
}

StrokeLabel* StrokeLabel::create(const char* text, const char* fontName, float fontSize,
                                 float strokeSize, const engine::Color3B& strokeColor,
                                 engine::TextHAlignment hAlignment,
                                 engine::TextVAlignment vAlignment)
{
    StrokeLabel* label = new StrokeLabel;
    if (!label->initWithString(text, fontName, fontSize, strokeSize, strokeColor, hAlignment,
                               vAlignment))
    {
        delete label;
        return nullptr;
    }
    // The caller gets no reference of its own: it must add the label to a parent or retain it.
    label->autorelease();
    return label;
}

bool StrokeLabel::initWithString(const char* text, const char* fontName, float fontSize,
                                 float strokeSize, const engine::Color3B& strokeColor,
                                 engine::TextHAlignment hAlignment,
                                 engine::TextVAlignment vAlignment)
{
    m_strokeSize = strokeSize;
    m_strokeColor = strokeColor;
    // No box: the label takes the size of its text and does not wrap.
    m_label =
        engine::Label::create(text, fontName, fontSize, engine::Size(), hAlignment, vAlignment);
    if (m_label == nullptr)
    {
        return false;
    }
    // The label is mostly outside the node tree, so this reference is what keeps it alive between
    // renders.
    m_label->retain();
    updateStroke();
    return true;
}

void StrokeLabel::setString(const std::string& text)
{
    if (m_label == nullptr)
    {
        engine::logError("ERROR:StrokeLabel::setString m_label=NULL");
        return;
    }
    if (text == m_label->getString())
    {
        return;
    }
    m_label->setString(text);
    updateStroke();
}

void StrokeLabel::setColor(const engine::Color3B& color)
{
    if (m_label == nullptr)
    {
        engine::logError("ERROR:StrokeLabel::setColor m_label=NULL");
        return;
    }
    if (sameColor(color, m_label->getColor()))
    {
        return;
    }
    m_label->setColor(color);
    updateStroke();
}

void StrokeLabel::updateStroke()
{
    if (m_strokeSprite != nullptr)
    {
        // The old image goes before the new one is tried, so that the fallback label does not
        // appear on top of outdated text.
        removeChild(m_strokeSprite, true);
        m_strokeSprite = nullptr;
    }
    const float s = m_strokeSize;
    const engine::Size& text = m_label->getContentSize();
    // The outline needs its width on both sides: text of 100 by 20 with a stroke of 2 gives an
    // image of 104 by 24.
    const float w = text.width + 2 * s;
    const float h = text.height + 2 * s;
    // The headless engine has no graphics library whose pending error a
    // render could be mistaken for.
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(w), static_cast<int>(h));
    if (target == nullptr)
    {
        engine::logError("create render texture failed !!!!");
        showLabelItself();
        return;
    }
    // Back to being drawn only into the image.
    if (m_label->getParent() == this)
    {
        removeChild(m_label, true);
    }

    // Saved because the ring below overwrites both. setColor compares against the label's colour
    // and the next render reads the fill from it, so they must be restored.
    const engine::Color3B fill = m_label->getColor();
    const engine::BlendFunc blend = m_label->getBlendFunc();
    m_label->setColor(m_strokeColor);
    // Overlapping copies add up.
    m_label->setBlendFunc(engine::BlendFunc(engine::BLEND_SRC_ALPHA, engine::BLEND_ONE));
    m_label->setAnchorPoint(kCentred);

    target->begin();
    // The first copy straight above the centre, the next ones clockwise.
    for (int degrees = 0; degrees <= kLastRingDegree; degrees += kRingStepDegrees)
    {
        const float theta = degrees * kRadiansPerDegree;
        // With a stroke of 2, angle 0 shifts the copy by (0, 2) and angle 90 by (2, 0).
        m_label->setPosition(w / 2 + std::sin(theta) * s, h / 2 + std::cos(theta) * s);
        target->drawNode(m_label);
    }
    m_label->setColor(fill);
    m_label->setBlendFunc(blend);
    m_label->setPosition(w / 2, h / 2);
    // The fill goes last, with its normal blend, so that it covers the inner part of the ring.
    target->drawNode(m_label);
    target->end();

    engine::Texture2D* image = target->getSprite()->getTexture();
    image->setAliasTexParameters();
    m_strokeSprite = engine::Sprite::createWithTexture(image);
    setContentSize(m_strokeSprite->getContentSize());
    m_strokeSprite->setAnchorPoint(kCentred);
    m_strokeSprite->setPosition(0, 0);
    // The render texture's image is stored upside down.
    m_strokeSprite->setFlipY(true);
    addChild(m_strokeSprite);
}

void StrokeLabel::showLabelItself()
{
    // The label is placed on the node's origin, where the image would have been centred. The
    // parent check keeps a second failure in a row from adding it twice.
    m_label->setPosition(0, 0);
    if (m_label->getParent() != this)
    {
        addChild(m_label);
    }
}
