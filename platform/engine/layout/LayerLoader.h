/*
 * Declares the loader for layers; LayerColorLoader derives from it and replaces createNode but
 * keeps the property handling.
 */
#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine
{

// Makes Layer nodes of a layout.
class LayerLoader : public NodeLoader
{
public:
    static LayerLoader* loader();

protected:
    Node* createNode(Node* parent, LayoutReader* reader, const Properties& properties) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name,
                          const std::string& value, LayoutReader* reader) override;
};

} // namespace engine
