#pragma once

#include "engine/nodes/Node.h"

#include <string>

namespace engine
{

// A label drawn with a bitmap font (.fnt). Headless, each character is
// measured as 0.6 of the font's line height (the "lineHeight" of the font
// file, 32 when the file cannot be read); the height is the line height
// times the lines. Anchor point (0.5, 0.5).
class LabelBMFont : public Node
{
public:
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    const std::string& getFntFile() const { return m_fntFile; }
    float getLineHeight() const { return m_lineHeight; }
    // Drawn in the system's TrueType font at the line height.
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    void relayout();

    std::string m_text;
    std::string m_fntFile;
    float m_lineHeight = 32;
};

} // namespace engine
