/*
 * Declares the button loader: one hook makes the node, the other sets its titles, backgrounds,
 * colours and switches, then falls back to NodeLoader.
 */
#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine
{

// Makes ControlButton nodes of a layout.
class ControlButtonLoader : public NodeLoader
{
public:
    static ControlButtonLoader* loader();

protected:
    Node* createNode(Node* parent, LayoutReader* reader, const Properties& properties) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name,
                          const std::string& value, LayoutReader* reader) override;
};

} // namespace engine
