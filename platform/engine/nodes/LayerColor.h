/*
 * Adds a fill colour, a size of its own and a blend function to a layer; the creators without a
 * size use the window's.
 */
#pragma once

#include "engine/base/Color.h"
#include "engine/nodes/Layer.h"

namespace engine
{

// A layer filled with one colour.
class LayerColor : public Layer
{
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const DrawState& state) override;

    void changeWidth(float width);
    void changeHeight(float height);

    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }

private:
    // Until replaced, the fill covers what lies behind it in proportion to its alpha.
    BlendFunc m_blendFunc{BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA};
};

} // namespace engine
