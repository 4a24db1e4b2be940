/*
 * Supplies colour layers and leaves their properties to the handling inherited from LayerLoader.
 */
#include "engine/layout/LayerColorLoader.h"

#include "engine/nodes/LayerColor.h"

namespace engine
{

LayerColorLoader* LayerColorLoader::loader()
{
    LayerColorLoader* l = new LayerColorLoader;
    l->autorelease();
    return l;
}

Node* LayerColorLoader::createNode(Node*, LayoutReader*, const Properties& properties)
{
    (void)properties;
    return LayerColor::create();
}

} // namespace engine
