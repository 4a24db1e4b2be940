/*
 * Declares a loader whose createNode makes a label and whose onHandleProperty sets text, font and
 * alignment, passing other names to NodeLoader.
 */
#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine
{

// Makes Label nodes of a layout.
class LabelLoader : public NodeLoader
{
public:
    static LabelLoader* loader();

protected:
    Node* createNode(Node* parent, LayoutReader* reader, const Properties& properties) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name,
                          const std::string& value, LayoutReader* reader) override;
};

} // namespace engine
