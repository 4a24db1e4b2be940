/*
 * Draws a background with the text, the masked text or the placeholder over it, in place of the
 * button title; touches are handled by the base class. The text is cut when it is set and masked
 * when it is drawn, so getText returns it unmasked.
 */
#include "engine/widgets/EditBox.h"

#include "engine/render/Renderer.h"
#include "engine/widgets/Scale9Sprite.h"

#include <algorithm>

namespace engine
{

EditBox* EditBox::create(const Size& size, Scale9Sprite* background)
{
    EditBox* box = new EditBox;
    box->init();
    box->setContentSize(size);
    if (background)
    {
        // Retained, not added as a child; draw uses just its frame and insets, over the box's
        // current size.
        background->retain();
        box->m_background = background;
        background->setPreferredSize(size);
    }
    box->autorelease();
    return box;
}

EditBox::~EditBox()
{
    if (m_background)
        m_background->release();
}

namespace
{
const Color3B PLACEHOLDER_COLOR(128, 128, 128);
// Space kept between the box's left edge and the text.
const float TEXT_INSET = 4;

// One '*' per character of UTF-8 text.
std::string masked(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: C3 A9 is one character
        // and gives one '*'.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
        {
            out += '*';
        }
    }
    return out;
}
} // namespace

void EditBox::draw(Renderer& renderer, const DrawState& state)
{
    if (m_background)
    {
        Scale9Sprite::drawSlices(renderer, state, m_background->getSpriteFrame(),
                                 m_background->getCapInsets(), m_contentSize);
    }
    TextBlock block;
    block.fontSize = m_fontSize;
    // The inset is taken off both sides: 100 wide leaves 92, and below 8 the width stays 0.
    block.box = Rect(TEXT_INSET, 0, std::max(0.0f, m_contentSize.width - 2 * TEXT_INSET),
                     m_contentSize.height);
    block.alignX = 0;
    block.alignY = 0.5f;
    DrawState text = state;
    if (m_text.empty())
    {
        block.text = m_placeHolder;
        text.color = PLACEHOLDER_COLOR;
    }
    else
    {
        block.text = m_inputFlag == InputFlag::PASSWORD ? masked(m_text) : m_text;
        text.color = m_fontColor;
    }
    if (!block.text.empty())
    {
        renderer.drawText(text, block);
    }
}

void EditBox::setText(const std::string& text)
{
    m_text = text;
    // The limit is applied here alone: changing it later leaves the present text as it is.
    if (m_maxLength > 0 && m_text.size() > static_cast<std::size_t>(m_maxLength))
        m_text.resize(static_cast<std::size_t>(m_maxLength));
}

} // namespace engine
