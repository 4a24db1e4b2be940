/*
 * Creates layers and sets their touch and keypad options from the layout, passing other names to
 * NodeLoader.
 */
#include "engine/layout/LayerLoader.h"

#include "engine/nodes/Layer.h"

namespace engine
{

LayerLoader* LayerLoader::loader()
{
    LayerLoader* l = new LayerLoader;
    l->autorelease();
    return l;
}

Node* LayerLoader::createNode(Node*, LayoutReader*, const Properties& properties)
{
    (void)properties;
    return Layer::create();
}

bool LayerLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                   const std::string& value, LayoutReader* reader)
{
    // Holds for loaders derived from this one as long as their createNode returns a Layer or a
    // subclass of it.
    Layer* layer = static_cast<Layer*>(node);
    float f;
    // A touch priority that does not parse goes to the base loader; a fraction is cut off, so 2.9
    // becomes 2.
    if (name == "touchEnabled")
        layer->setTouchEnabled(parseBool(value));
    else if (name == "keypadEnabled")
        layer->setKeypadEnabled(parseBool(value));
    else if (name == "touchPriority" && parseFloat(value, f))
        layer->setTouchPriority(static_cast<int>(f));
    else if (name == "swallowsTouches")
        layer->setSwallowsTouches(parseBool(value));
    else
        return NodeLoader::onHandleProperty(node, parent, name, value, reader);
    return true;
}

} // namespace engine
