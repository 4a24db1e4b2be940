#pragma once

#include "engine/layout/LayerLoader.h"

namespace engine
{

// Makes LayerColor nodes of a layout.
class LayerColorLoader : public LayerLoader
{
public:
    static LayerColorLoader* loader();

protected:
    Node* createNode(Node* parent, LayoutReader* reader, const Properties& properties) override;
};

} // namespace engine
