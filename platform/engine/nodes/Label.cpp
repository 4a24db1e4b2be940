/*
 * Keeps a text node's content size in step with its text and hands the text to the renderer as one
 * block. Creation and the setters for text, font size and dimensions store their values and then
 * call relayout, which works out the size; draw later uses that size as the box to align the text
 * in. The alignments and the blend are read in draw alone, so changing them needs no new layout.
 */
#include "engine/nodes/Label.h"

#include "engine/nodes/TextMetrics.h"
#include "engine/render/Renderer.h"

namespace engine
{

Label* Label::create()
{
    return create("", "", 12);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize)
{
    return create(text, fontName, fontSize, Size(), TextHAlignment::CENTER, TextVAlignment::TOP);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment h, TextVAlignment v)
{
    Label* l = new Label;
    if (!l->initWithString(text, fontName, fontSize, dimensions, h, v))
    {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment h, TextVAlignment v)
{
    setAnchorPoint(Point(0.5f, 0.5f));
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = h;
    m_vAlignment = v;
    relayout();
    return true;
}

void Label::setString(const std::string& text)
{
    m_text = text;
    relayout();
}

void Label::setFontSize(float size)
{
    m_fontSize = size;
    relayout();
}

void Label::setDimensions(const Size& dimensions)
{
    m_dimensions = dimensions;
    relayout();
}

void Label::draw(Renderer& renderer, const DrawState& state)
{
    if (m_text.empty())
    {
        return;
    }
    // Indexed by the enum values, so the entries must stay in the order of the enums: TOP, the
    // first vertical value, gives 1 and BOTTOM gives 0.
    static const float ALIGN_X[] = {0, 0.5f, 1};
    static const float ALIGN_Y[] = {1, 0.5f, 0};
    TextBlock block;
    block.text = m_text;
    block.fontSize = m_fontSize;
    block.box = Rect(0, 0, m_contentSize.width, m_contentSize.height);
    block.alignX = ALIGN_X[static_cast<int>(m_hAlignment)];
    block.alignY = ALIGN_Y[static_cast<int>(m_vAlignment)];
    // Same test as in relayout, so text measured as wrapped is also drawn wrapped.
    block.wrap = m_dimensions.width > 0;
    DrawState text = state;
    text.blend = m_blendFunc;
    renderer.drawText(text, block);
}

void Label::relayout()
{
    // A height without a width counts as no dimensions: Size(0, 50) reaches the last branch and
    // takes the measured size.
    if (m_dimensions.width > 0 && m_dimensions.height > 0)
        setContentSize(m_dimensions);
    else if (m_dimensions.width > 0)
        setContentSize(Size(m_dimensions.width,
                            TextMetrics::measure(m_text, m_fontSize, m_dimensions.width).height));
    else
        setContentSize(TextMetrics::measure(m_text, m_fontSize));
}

} // namespace engine
