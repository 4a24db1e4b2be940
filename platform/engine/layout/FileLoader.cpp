/*
 * Reads an included layout with a second reader and returns its root as the node, or null when the
 * file name is missing or the nesting is too deep.
 */
#include "engine/layout/FileLoader.h"

#include "engine/base/Logger.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Node.h"

namespace engine
{

FileLoader* FileLoader::loader()
{
    FileLoader* l = new FileLoader;
    l->autorelease();
    return l;
}

Node* FileLoader::createNode(Node*, LayoutReader* reader, const Properties& properties)
{
    auto it = properties.find("file");
    if (it == properties.end() || it->second.empty())
    {
        logWarning("layout %s: included layout without a file", reader->getFileName().c_str());
        return nullptr;
    }
    // A layout that includes itself would recurse without end; each include adds 1 to the depth
    // until this stops it.
    if (reader->getDepth() >= LayoutReader::MAX_INCLUDE_DEPTH)
    {
        logWarning("layout %s: layouts included too deep at %s", reader->getFileName().c_str(),
                   it->second.c_str());
        return nullptr;
    }
    LayoutReader* sub = new LayoutReader(reader->getLibrary(), reader->getDepth() + 1);
    Node* root = sub->readNodeGraphFromFile(it->second, nullptr);
    sub->release();
    return root;
}

bool FileLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                  const std::string& value, LayoutReader* reader)
{
    // Already used by createNode, so it is accepted here without effect.
    if (name == "file")
        return true;
    return NodeLoader::onHandleProperty(node, parent, name, value, reader);
}

} // namespace engine
