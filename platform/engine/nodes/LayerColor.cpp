/*
 * Builds window-sized or custom-sized layers of one colour and fills their content rectangle when
 * drawn. The colour's alpha becomes the node's opacity, and both reach the renderer through the
 * draw state rather than through the rectangle.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"

namespace engine
{

LayerColor* LayerColor::create()
{
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color)
{
    Size win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    LayerColor* layer = new LayerColor;
    if (!layer->initWithColor(color, width, height))
    {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size win = Director::getInstance().getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    // Must run before the size is set below, because Layer::init resets the content size to that
    // of the window.
    if (!Layer::init())
        return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const DrawState& state)
{
    // The state passed in is const, so the blend goes into a copy that already carries transform,
    // colour and opacity.
    DrawState fill = state;
    fill.blend = m_blendFunc;
    renderer.fillRect(fill, Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, m_contentSize.height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(m_contentSize.width, height));
}

} // namespace engine
