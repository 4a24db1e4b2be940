/*
 * Fits picture menu items into the loadNode sequence by overriding its two virtual steps, making
 * the node and applying one property.
 */
#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine
{

// Makes MenuItemImage nodes of a layout.
class MenuItemImageLoader : public NodeLoader
{
public:
    static MenuItemImageLoader* loader();

protected:
    Node* createNode(Node* parent, LayoutReader* reader, const Properties& properties) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name,
                          const std::string& value, LayoutReader* reader) override;
};

} // namespace engine
