/*
 * Estimates the size of a bitmap-font label from its character count and draws it centred in that
 * box. Creation reads the line height from the font file before the first relayout, because the
 * width, the height and the drawn font size all derive from it.
 */
#include "engine/nodes/LabelBMFont.h"

#include "engine/files/FileUtils.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstdlib>

namespace engine
{

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile)
{
    LabelBMFont* l = new LabelBMFont;
    l->setAnchorPoint(Point(0.5f, 0.5f));
    l->m_fntFile = fntFile;
    std::string data;
    FileUtils& files = FileUtils::getInstance();
    if (files.getFileData(files.fullPathForFilename(fntFile), data))
    {
        std::size_t at = data.find("lineHeight=");
        if (at != std::string::npos)
        {
            // The 11 skips "lineHeight=" itself. Parsing stops at the first non-digit, so
            // "lineHeight=40 base=30" gives 40; a result outside 1 to 4095 leaves the default.
            long v = std::strtol(data.c_str() + at + 11, nullptr, 10);
            if (v > 0 && v < 4096)
                l->m_lineHeight = static_cast<float>(v);
        }
    }
    l->m_text = text;
    l->relayout();
    l->autorelease();
    return l;
}

void LabelBMFont::setString(const std::string& text)
{
    m_text = text;
    relayout();
}

void LabelBMFont::draw(Renderer& renderer, const DrawState& state)
{
    if (m_text.empty())
    {
        return;
    }
    TextBlock block;
    block.text = m_text;
    block.fontSize = m_lineHeight;
    block.box = Rect(0, 0, m_contentSize.width, m_contentSize.height);
    block.alignX = 0.5f;
    block.alignY = 0.5f;
    renderer.drawText(state, block);
}

void LabelBMFont::relayout()
{
    std::size_t widest = 0, current = 0, lines = 1;
    for (char c : m_text)
    {
        if (c == '\n')
        {
            widest = std::max(widest, current);
            current = 0;
            ++lines;
        }
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++current;
    }
    widest = std::max(widest, current);
    setContentSize(Size(widest * m_lineHeight * 0.6f, lines * m_lineHeight));
}

} // namespace engine
