#pragma once

#include "engine/nodes/Node.h"

#include <string>

namespace engine
{

enum class TextHAlignment
{
    LEFT,
    CENTER,
    RIGHT
};

enum class TextVAlignment
{
    TOP,
    CENTER,
    BOTTOM
};

// A text label in a system font. Its content size follows the text (see
// TextMetrics): with no dimensions the size of the text; with a width only,
// that width and the height of the wrapped text; with both, the dimensions.
// Anchor point (0.5, 0.5).
class Label : public Node
{
public:
    static Label* create();
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextHAlignment hAlignment,
                         TextVAlignment vAlignment = TextVAlignment::TOP);

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment,
                        TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& name) { m_fontName = name; }
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment a) { m_hAlignment = a; }
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment a) { m_vAlignment = a; }
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void draw(Renderer& renderer, const DrawState& state) override;
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }

private:
    void relayout();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::CENTER;
    TextVAlignment m_vAlignment = TextVAlignment::TOP;
    BlendFunc m_blendFunc;
};

} // namespace engine
