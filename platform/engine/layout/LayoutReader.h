#pragma once

#include "engine/base/Object.h"
#include "engine/layout/NodeLoader.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace engine
{

class Node;
class NodeLoaderLibrary;
class TimelineManager;

// Reads a layout document (see docs/layout-format.md) and builds its node
// tree through the loaders of a library: binds named members on their
// target (the document's root or its owner), wires menu and button
// selectors, sets up the document's timelines and then tells every node
// that listens, children before parents, that it is loaded.
class LayoutReader : public Object
{
public:
    static constexpr int MAX_INCLUDE_DEPTH = 8;

    explicit LayoutReader(NodeLoaderLibrary& library, int depth = 0);
    ~LayoutReader() override;

    // The root of the document, autoreleased; null when the file is missing
    // or not a layout (logged).
    Node* readNodeGraphFromFile(const std::string& file, Object* owner = nullptr);
    Node* readNodeGraphFromText(const std::string& text, const std::string& name,
                                Object* owner = nullptr);

    // The timelines of the document being read or read last.
    TimelineManager* getAnimationManager() const { return m_timelines; }
    NodeLoaderLibrary& getLibrary() const { return m_library; }
    int getDepth() const { return m_depth; }
    const std::string& getFileName() const { return m_fileName; }
    Object* getOwner() const { return m_owner; }
    Node* getRootNode() const { return m_root; }

    // The node under root (root included, depth first) that a layout bound
    // under that member name; null when there is none.
    static Node* findMember(Node* root, const std::string& memberName);

private:
    Node* readNode(const TiXmlElement* element, Node* parent);
    void bind(const TiXmlElement* element, Node* node);
    Object* targetFor(const std::string& which) const;
    void readTimelines(const TiXmlElement* layout);

    NodeLoaderLibrary& m_library;
    int m_depth;
    std::string m_fileName;
    Object* m_owner = nullptr;
    Node* m_root = nullptr;
    TimelineManager* m_timelines = nullptr;
    std::map<std::string, Node*> m_named;
    // The nodes whose children are being read, outermost first.
    std::vector<Node*> m_building;
    // The node each (target, member) pair was bound to last in this read.
    std::map<std::pair<Object*, std::string>, Node*> m_bound;
    std::vector<std::pair<Node*, NodeLoader*>> m_loaded;
};

} // namespace engine
