#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine
{

// An included layout: reads the document named by the "file" property
// with a reader of its own (its own owner, none, and its own timelines)
// and places its root like any node.
class FileLoader : public NodeLoader
{
public:
    static FileLoader* loader();

protected:
    Node* createNode(Node* parent, LayoutReader* reader, const Properties& properties) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name,
                          const std::string& value, LayoutReader* reader) override;
};

} // namespace engine
