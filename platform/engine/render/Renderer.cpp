/*
 * Holds the one renderer in use without owning it, falls back to the headless one, and forgets it
 * when destroyed.
 */
#include "engine/render/Renderer.h"

#include "engine/render/HeadlessRenderer.h"

namespace engine
{

namespace
{
Renderer* g_current = nullptr;
}

Renderer& Renderer::getCurrent()
{
    return g_current ? *g_current : HeadlessRenderer::getInstance();
}

void Renderer::setCurrent(Renderer* renderer)
{
    g_current = renderer;
}

Renderer::~Renderer()
{
    if (g_current == this)
    {
        g_current = nullptr;
    }
}

} // namespace engine
