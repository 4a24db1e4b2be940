/*
 * Fits menus into the loadNode sequence on top of the layer loader, so a menu accepts the layer's
 * properties besides its own.
 */
#pragma once

#include "engine/layout/LayerLoader.h"

namespace engine
{

// Makes Menu nodes of a layout.
class MenuLoader : public LayerLoader
{
public:
    static MenuLoader* loader();

protected:
    Node* createNode(Node* parent, LayoutReader* reader, const Properties& properties) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name,
                          const std::string& value, LayoutReader* reader) override;
};

} // namespace engine
