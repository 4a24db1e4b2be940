/*
 * Maps layout class names to the loaders that build them. The constructor fills the table with the
 * engine's loaders, and further ones can be added under names still free. Each entry owns one
 * reference, taken at registration and given back by the destructor, while lookups hand out
 * borrowed pointers.
 */
#include "engine/layout/NodeLoaderLibrary.h"

#include "engine/layout/ControlButtonLoader.h"
#include "engine/layout/FileLoader.h"
#include "engine/layout/LabelBMFontLoader.h"
#include "engine/layout/LabelLoader.h"
#include "engine/layout/LayerColorLoader.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MenuItemImageLoader.h"
#include "engine/layout/MenuLoader.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/Scale9SpriteLoader.h"
#include "engine/layout/ScrollViewLoader.h"
#include "engine/layout/SpriteLoader.h"

namespace engine
{

namespace
{
// Registers a loader made here, without going through the pool.
void adopt(NodeLoaderLibrary& library, const char* name, NodeLoader* loader)
{
    // Registration takes its own reference, so the release below drops the one from new and leaves
    // the library as the only holder.
    library.registerNodeLoader(name, loader);
    loader->release();
}
} // namespace

NodeLoaderLibrary& NodeLoaderLibrary::getInstance()
{
    // Built on the first call and destroyed at program exit, when the destructor releases the
    // loaders.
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
    // Tested before retain, so a refused loader keeps its reference count and stays the caller's
    // to release.
    if (!loader || m_loaders.count(className))
        return false;
    loader->retain();
    m_loaders[className] = loader;
    return true;
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const
{
    auto it = m_loaders.find(className);
    // No reference is added for the caller; the pointer is valid while the library lives unless
    // the caller retains it.
    return it == m_loaders.end() ? nullptr : it->second;
}

} // namespace engine
