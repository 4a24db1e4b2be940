#include "engine/render/HeadlessRenderer.h"

namespace engine
{

HeadlessRenderer& HeadlessRenderer::getInstance()
{
    // Never destroyed: textures freed by other statics at exit still tell it.
    static HeadlessRenderer* renderer = new HeadlessRenderer;
    return *renderer;
}

} // namespace engine
