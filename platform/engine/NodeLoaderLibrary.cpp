/*
 * Maps class names to node loaders for the whole process. The first getInstance call builds the
 * library and registers the built-in loaders; others can be added later under new names. The map
 * holds one reference to each loader, taken in registerNodeLoader and given back in the
 * destructor.
 */
#include "engine/NodeLoaderLibrary.h"

#include "engine/ControlButtonLoader.h"
#include "engine/FileLoader.h"
#include "engine/LabelBMFontLoader.h"
#include "engine/LabelLoader.h"
#include "engine/LayerColorLoader.h"
#include "engine/LayerLoader.h"
#include "engine/MenuItemImageLoader.h"
#include "engine/MenuLoader.h"
#include "engine/NodeLoader.h"
#include "engine/Scale9SpriteLoader.h"
#include "engine/ScrollViewLoader.h"
#include "engine/SpriteLoader.h"

namespace engine
{

namespace
{
// Registers a loader made here, without going through the pool.
void adopt(NodeLoaderLibrary& library, const char* name, NodeLoader* loader)
{
    library.registerNodeLoader(name, loader);
    // The new loader starts with one reference and registering adds a second; dropping the first
    // leaves the library as the owner. Had the name been refused, this would free the loader.
    loader->release();
}
} // namespace

NodeLoaderLibrary& NodeLoaderLibrary::getInstance()
{
    static NodeLoaderLibrary library;
    return library;
}

NodeLoaderLibrary::NodeLoaderLibrary()
{
    adopt(*this, "Node", new NodeLoader);
    adopt(*this, "Layer", new LayerLoader);
    adopt(*this, "LayerColor", new LayerColorLoader);
    adopt(*this, "Sprite", new SpriteLoader);
    adopt(*this, "Label", new LabelLoader);
    adopt(*this, "LabelBMFont", new LabelBMFontLoader);
    adopt(*this, "ControlButton", new ControlButtonLoader);
    adopt(*this, "Menu", new MenuLoader);
    adopt(*this, "MenuItemImage", new MenuItemImageLoader);
    adopt(*this, "Scale9Sprite", new Scale9SpriteLoader);
    adopt(*this, "ScrollView", new ScrollViewLoader);
    adopt(*this, "File", new FileLoader);
}

NodeLoaderLibrary::~NodeLoaderLibrary()
{
    for (auto& entry : m_loaders)
        entry.second->release();
}

bool NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader)
{
    // The first registration of a name wins, and a refused loader is not retained.
    if (!loader || m_loaders.count(className))
        return false;
    loader->retain();
    m_loaders[className] = loader;
    return true;
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const
{
    auto it = m_loaders.find(className);
    // The pointer is borrowed: the library keeps its own reference.
    return it == m_loaders.end() ? nullptr : it->second;
}

} // namespace engine
