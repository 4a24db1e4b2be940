#pragma once

#include "engine/nodes/Node.h"

namespace engine
{

// The root of a screen's node tree: window-sized, positioned by its
// lower-left corner.
class Scene : public Node
{
public:
    static Scene* create();
    bool init() override;
};

} // namespace engine
