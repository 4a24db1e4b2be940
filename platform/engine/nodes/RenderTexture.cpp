/*
 * Sends drawing into a texture of its own between begin and end, and shows that texture through a
 * sprite it keeps. Only one render texture can be recording at a time: begin asserts that g_active
 * is null, and end or the destructor clears it. So each begin needs its end before another begins.
 */
#include "engine/nodes/RenderTexture.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/textures/Texture2D.h"

#include <cassert>
#include <cstdio>

namespace engine
{

namespace
{
bool g_forceFailure = false;
RenderTexture* g_active = nullptr;
unsigned int g_serial = 0;
} // namespace

void RenderTexture::setForceFailure(bool fail)
{
    g_forceFailure = fail;
}

RenderTexture* RenderTexture::create(int width, int height)
{
    if (g_forceFailure || width <= 0 || height <= 0)
        return nullptr;
    RenderTexture* r = new RenderTexture;
    char name[48];
    // The serial gives each texture a name of its own.
    std::snprintf(name, sizeof name, "render-texture-%u", ++g_serial);
    Size size(static_cast<float>(width), static_cast<float>(height));
    r->m_sprite = Sprite::createWithTexture(Texture2D::create(name, size));
    // The factory returns the sprite autoreleased, so this reference keeps it until the
    // destructor.
    r->m_sprite->retain();
    // The picture starts clear.
    Renderer& renderer = Renderer::getCurrent();
    renderer.beginTarget(r->m_sprite->getTexture());
    renderer.endTarget();
    r->setContentSize(size);
    r->autorelease();
    return r;
}

RenderTexture::~RenderTexture()
{
    // When destroyed while recording, close the target first, because releasing the sprite may
    // free the texture being drawn into.
    if (g_active == this)
    {
        g_active = nullptr;
        Renderer::getCurrent().endTarget();
    }
    m_sprite->release();
}

RenderTexture* RenderTexture::getActive()
{
    return g_active;
}

void RenderTexture::begin()
{
    assert(!m_drawing);
    assert(g_active == nullptr);
    m_drawing = true;
    g_active = this;
    Renderer::getCurrent().beginTarget(m_sprite->getTexture());
}

void RenderTexture::end()
{
    assert(m_drawing);
    m_drawing = false;
    g_active = nullptr;
    Renderer::getCurrent().endTarget();
}

void RenderTexture::draw(Renderer& renderer, const DrawState& state)
{
    // Not into itself.
    if (!m_drawing)
    {
        m_sprite->visit(renderer, state.transform);
    }
}

void RenderTexture::drawNode(Node* node)
{
    assert(m_drawing);
    if (node)
        node->visit();
}

} // namespace engine
