/*
 * Declares a loader that reads the font in createNode and handles the text in onHandleProperty,
 * leaving other names to NodeLoader.
 */
#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine
{

// Makes LabelBMFont nodes of a layout.
class LabelBMFontLoader : public NodeLoader
{
public:
    static LabelBMFontLoader* loader();

protected:
    Node* createNode(Node* parent, LayoutReader* reader, const Properties& properties) override;
    bool onHandleProperty(Node* node, Node* parent, const std::string& name,
                          const std::string& value, LayoutReader* reader) override;
};

} // namespace engine
