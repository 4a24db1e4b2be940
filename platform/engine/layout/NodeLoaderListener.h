#pragma once

namespace engine
{

class Node;
class NodeLoader;

// Implemented by nodes that want to know when their part of a layout is
// complete: called after the node's subtree is built and bound.
class NodeLoaderListener
{
public:
    virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;

protected:
    virtual ~NodeLoaderListener() = default;
};

} // namespace engine
