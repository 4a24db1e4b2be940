/*
 * Creates a sized texture with a sprite to show it, and counts the nodes visited between begin and
 * end.
 */
#include "engine/RenderTexture.h"

#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include <cassert>
#include <cstdio>

namespace engine
{

namespace
{
bool g_forceFailure = false;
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
    // The growing serial gives each texture a name of its own.
    std::snprintf(name, sizeof name, "render-texture-%u", ++g_serial);
    Size size(static_cast<float>(width), static_cast<float>(height));
    r->m_sprite = Sprite::createWithTexture(Texture2D::create(name, size));
    // The destructor gives this reference back.
    r->m_sprite->retain();
    r->setContentSize(size);
    // The caller must retain the result to keep it past the pool's next drain.
    r->autorelease();
    return r;
}

RenderTexture::~RenderTexture()
{
    m_sprite->release();
}

void RenderTexture::begin()
{
    // Pairs do not nest: a second begin before end stops here when asserts are on.
    assert(!m_drawing);
    m_drawing = true;
}

void RenderTexture::end()
{
    assert(m_drawing);
    m_drawing = false;
}

void RenderTexture::drawNode(Node* node)
{
    assert(m_drawing);
    // A null node is neither visited nor counted.
    if (!node)
        return;
    node->visit();
    ++m_drawCount;
}

} // namespace engine
