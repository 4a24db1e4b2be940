#include "engine/render/HeadlessRenderer.h"

namespace engine
{

HeadlessRenderer& HeadlessRenderer::getInstance()
{
    static HeadlessRenderer renderer;
    return renderer;
}

} // namespace engine
