#pragma once

#include <map>
#include <string>

namespace engine
{

class NodeLoader;

// Node loaders by class name. The first registration of a name stays; a
// later one for the same name is ignored. Holds one reference on each.
class NodeLoaderLibrary
{
public:
    // The library shared by every layout of the game, with the engine's own
    // loaders registered.
    static NodeLoaderLibrary& getInstance();

    // A library with the engine's loaders: "Node", "Layer", "LayerColor",
    // "Sprite", "Label", "LabelBMFont", "ControlButton", "Menu",
    // "MenuItemImage", "Scale9Sprite", "ScrollView" and "File".
    NodeLoaderLibrary();
    ~NodeLoaderLibrary();

    // False (and nothing changes) when the name is taken.
    bool registerNodeLoader(const std::string& className, NodeLoader* loader);
    NodeLoader* getNodeLoader(const std::string& className) const;
    std::size_t size() const { return m_loaders.size(); }

private:
    NodeLoaderLibrary(const NodeLoaderLibrary&) = delete;
    NodeLoaderLibrary& operator=(const NodeLoaderLibrary&) = delete;

    std::map<std::string, NodeLoader*> m_loaders;
};

} // namespace engine
