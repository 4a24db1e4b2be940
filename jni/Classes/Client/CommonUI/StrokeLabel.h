#ifndef GAME_CLIENT_COMMONUI_STROKELABEL_H
#define GAME_CLIENT_COMMONUI_STROKELABEL_H

#include "engine/base/Color.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Node.h"

#include <string>

namespace engine
{
class Sprite;
}

// A text with a coloured outline. The engine's labels have none, so the
// node renders the inner label into an off-screen image, 24 additive copies
// in the outline colour on a ring of the outline width and the fill on top,
// and shows that image centred on its own origin. It renders again only
// when the text or the fill colour really changes. Its content size is the
// last image's.
class StrokeLabel : public engine::Node
{
public:
    // Null when the initialisation fails.
    static StrokeLabel* create(const char* text, const char* fontName, float fontSize,
                               float strokeSize, const engine::Color3B& strokeColor,
                               engine::TextHAlignment hAlignment,
                               engine::TextVAlignment vAlignment);
    ~StrokeLabel() override;

    bool initWithString(const char* text, const char* fontName, float fontSize, float strokeSize,
                        const engine::Color3B& strokeColor, engine::TextHAlignment hAlignment,
                        engine::TextVAlignment vAlignment);

    void setString(const std::string& text);
    // The fill colour; the outline keeps its colour.
    void setColor(const engine::Color3B& color) override;
    void updateStroke();

    // The inner label, which carries text, font and fill colour.
    engine::Label* getLabel() const { return m_label; }
    engine::Sprite* getStrokeSprite() const { return m_strokeSprite; }
    float getStrokeSize() const { return m_strokeSize; }
    const engine::Color3B& getStrokeColor() const { return m_strokeColor; }

private:
    StrokeLabel();
    StrokeLabel(const StrokeLabel&) = delete;
    StrokeLabel& operator=(const StrokeLabel&) = delete;

    // Without an image the inner label shows itself, once.
    void showLabelItself();

    float m_strokeSize;
    engine::Color3B m_strokeColor;
    engine::Sprite* m_strokeSprite;
    engine::Label* m_label;
};

#endif
