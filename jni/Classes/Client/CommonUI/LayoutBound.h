#ifndef GAME_CLIENT_COMMONUI_LAYOUTBOUND_H
#define GAME_CLIENT_COMMONUI_LAYOUTBOUND_H

#include "engine/base/Logger.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

#include <cstddef>
#include <cstring>

// The pieces every layout-bound class shares: its create() and the Load()
// of its layout file over the shared node-loader library.
namespace layoutbound
{

// A new object with its base initialised, autoreleased; null when the
// initialisation fails.
template <typename T> T* create()
{
    T* object = new T;
    if (!object->init())
    {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Reads the layout file and answers its root, with every member bound;
// null when the file gives no root of class T (logged).
template <typename T> T* load(const char* file)
{
    engine::LayoutReader* reader =
        new engine::LayoutReader(engine::NodeLoaderLibrary::getInstance());
    engine::Node* root = reader->readNodeGraphFromFile(file);
    reader->release();
    T* typed = dynamic_cast<T*>(root);
    if (root != nullptr && typed == nullptr)
    {
        engine::logWarning("layout %s: the root is not of its class", file);
    }
    return typed;
}

// A loader class named after its class: makes the class's nodes. loader()
// hands the caller the one reference of a new loader; the caller gives it
// to the library (which takes its own) and releases it, so that the library
// is its one owner.
template <typename T, typename Base> class Loader : public Base
{
public:
    static Loader* loader() { return new Loader; }

protected:
    engine::Node* createNode(engine::Node*, engine::LayoutReader*,
                             const engine::NodeLoader::Properties&) override
    {
        return T::create();
    }
};

// Gives a new loader to the shared library, which keeps it as its one
// owner; a name already taken keeps its first loader.
inline void registerLoader(const char* name, engine::NodeLoader* loader)
{
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader(name, loader);
    loader->release();
}

// A new scene holding the screen; none when the screen did not load.
inline engine::Scene* sceneOf(engine::Node* screen)
{
    if (screen == nullptr)
    {
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(screen);
    return scene;
}

// One entry of a screen's table of selectors by the names its layout uses.
template <typename Selector> struct NamedSelector
{
    const char* name;
    Selector selector;
};

// The selector named in the table; null when the table has none by that name.
template <typename Selector, std::size_t N>
Selector selectorNamed(const char* name, const NamedSelector<Selector> (&table)[N])
{
    for (const NamedSelector<Selector>& entry : table)
    {
        if (std::strcmp(name, entry.name) == 0)
        {
            return entry.selector;
        }
    }
    return nullptr;
}

// Drops the reference a bound member holds.
template <typename T> void unbind(T*& member)
{
    if (member != nullptr)
    {
        member->release();
        member = nullptr;
    }
}

} // namespace layoutbound

#endif
