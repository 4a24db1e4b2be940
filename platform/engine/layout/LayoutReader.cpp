/*
 * Turns a layout document into a tree of nodes. readNodeGraphFromText clears the state of the last
 * read, then readNode builds nodes recursively through the loaders of the library, and bind links
 * members and selectors to their targets. Timelines follow once the tree stands, since tracks look
 * up nodes by the names gathered on the way. Listeners are told after that, and the autoplay
 * timeline starts last. m_root, m_named, m_building and m_loaded carry the state between these
 * steps.
 */
#include "engine/layout/LayoutReader.h"

#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/FileLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/TimelineManager.h"
#include "engine/nodes/Node.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ScrollView.h"

#include <cstdlib>
#include <tinyxml.h>

namespace engine
{

namespace
{
// An absent attribute and an empty one look the same to the callers.
std::string attribute(const TiXmlElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    return v ? v : "";
}

unsigned int parseEvents(const std::string& text)
{
    static const struct
    {
        const char* name;
        unsigned int bit;
    } events[] = {{"touchDown", ControlButton::EVENT_TOUCH_DOWN},
                  {"dragInside", ControlButton::EVENT_DRAG_INSIDE},
                  {"dragOutside", ControlButton::EVENT_DRAG_OUTSIDE},
                  {"dragEnter", ControlButton::EVENT_DRAG_ENTER},
                  {"dragExit", ControlButton::EVENT_DRAG_EXIT},
                  {"touchUpInside", ControlButton::EVENT_TOUCH_UP_INSIDE},
                  {"touchUpOutside", ControlButton::EVENT_TOUCH_UP_OUTSIDE},
                  {"touchCancel", ControlButton::EVENT_TOUCH_CANCEL}};
    // A selector without events fires on a touch released inside the button.
    if (text.empty())
        return ControlButton::EVENT_TOUCH_UP_INSIDE;
    unsigned int bits = 0;
    std::size_t start = 0;
    // For "touchDown|dragExit" the bar is at 9: the first part is "touchDown", start becomes 10,
    // and the next search finds no bar, so the rest is taken and the loop ends. An unknown name
    // adds no bit.
    while (start <= text.size())
    {
        std::size_t bar = text.find('|', start);
        std::string part = text.substr(start, bar == std::string::npos ? bar : bar - start);
        for (const auto& e : events)
            if (part == e.name)
                bits |= e.bit;
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return bits;
}
} // namespace

LayoutReader::LayoutReader(NodeLoaderLibrary& library, int depth)
    : m_library(library)
    , m_depth(depth)
{
}

LayoutReader::~LayoutReader()
{
    if (m_timelines)
        m_timelines->release();
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& file, Object* owner)
{
    std::string data;
    FileUtils& files = FileUtils::getInstance();
    if (!files.getFileData(files.fullPathForFilename(file), data))
    {
        logError("layout missing: %s", file.c_str());
        return nullptr;
    }
    return readNodeGraphFromText(data, file, owner);
}

Node* LayoutReader::readNodeGraphFromText(const std::string& text, const std::string& name,
                                          Object* owner)
{
    m_fileName = name;
    m_owner = owner;
    m_root = nullptr;
    m_named.clear();
    m_bound.clear();
    m_loaded.clear();
    if (m_timelines)
        m_timelines->release();
    m_timelines = TimelineManager::create();
    m_timelines->retain();

    TiXmlDocument doc;
    // Bytes as they are: TinyXML's UTF-8 mode can read past the end of a
    // character cut short at the end of the text.
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    const TiXmlElement* layout = doc.RootElement();
    if (doc.Error() || !layout || std::string(layout->Value()) != "layout")
    {
        logError("layout not readable: %s", name.c_str());
        return nullptr;
    }
    // The first node element is the root; further ones beside it are not read.
    const TiXmlElement* rootElement = layout->FirstChildElement("node");
    if (!rootElement)
    {
        logWarning("layout %s: no root node", name.c_str());
        return nullptr;
    }
    Node* root = readNode(rootElement, nullptr);
    if (!root)
        return nullptr;
    m_timelines->setRootNode(root);
    readTimelines(layout);

    std::vector<std::pair<Node*, NodeLoader*>> loaded;
    // Taken out of the member first, so a callback that reads with this reader again cannot change
    // the list being walked.
    loaded.swap(m_loaded);
    // Children come before their parents here, because readNode records a node after its children.
    // By now members are bound and timelines read, so a listener can rely on both.
    for (auto& entry : loaded)
        if (NodeLoaderListener* listener = dynamic_cast<NodeLoaderListener*>(entry.first))
            listener->onNodeLoaded(entry.first, entry.second);

    if (!m_timelines->getAutoPlayTimeline().empty())
        m_timelines->runTimeline(m_timelines->getAutoPlayTimeline());
    return root;
}

Node* LayoutReader::readNode(const TiXmlElement* element, Node* parent)
{
    std::string className = attribute(element, "class");
    NodeLoader* loader = m_library.getNodeLoader(className);
    if (!loader)
    {
        logWarning("layout %s: no loader for class \"%s\"", m_fileName.c_str(), className.c_str());
        return nullptr;
    }
    NodeLoader::Properties properties;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        properties[a->Name()] = a->Value();
    Node* node = loader->loadNode(parent, this, properties);
    // A node that fails to load takes its whole subtree with it, as its children are not read.
    if (!node)
        return nullptr;
    // Set before the children are read, since their bindings may point at the root.
    if (!m_root)
        m_root = node;
    std::string name = attribute(element, "name");
    // Names are taken in document order, so of two nodes with one name the later is the one tracks
    // animate.
    if (!name.empty())
        m_named[name] = node;

    ScrollView* scroll = dynamic_cast<ScrollView*>(node);
    bool containerTaken = false;
    m_building.push_back(node);
    for (const TiXmlElement* c = element->FirstChildElement("node"); c;
         c = c->NextSiblingElement("node"))
    {
        Node* child = readNode(c, node);
        if (!child)
            continue;
        if (scroll && !containerTaken)
        {
            // A scroll view's first child is its container.
            Size size = scroll->getContentSize();
            scroll->setContainer(child);
            // A container without a size takes the one the scroll view had before it was set.
            if (child->getContentSize() == Size())
                child->setContentSize(size);
            containerTaken = true;
        }
        else
            node->addChild(child);
    }
    // Popped before bind, so a node with the target "widget" looks among its ancestors first and
    // not at itself.
    m_building.pop_back();
    bind(element, node);
    // An included layout's root was told by its own reader.
    if (!dynamic_cast<FileLoader*>(loader))
        m_loaded.emplace_back(node, loader);
    return node;
}

Object* LayoutReader::targetFor(const std::string& which) const
{
    // Null when the read had no owner, as for an included layout; bind then logs the name as not
    // taken or not resolved.
    if (which == "owner")
        return m_owner;
    if (which == "widget")
    {
        // The nearest enclosing node that binds members of its own.
        for (auto it = m_building.rbegin(); it != m_building.rend(); ++it)
            if (dynamic_cast<MemberVariableAssigner*>(*it))
                return *it;
    }
    // Also reached for an empty or unknown word, and for "widget" when no enclosing node fits.
    return m_root;
}

void LayoutReader::bind(const TiXmlElement* element, Node* node)
{
    std::string member = attribute(element, "member");
    if (!member.empty())
    {
        Object* target = targetFor(attribute(element, "memberTarget"));
        MemberVariableAssigner* assigner = dynamic_cast<MemberVariableAssigner*>(target);
        if (!assigner || !assigner->onAssignMember(target, member.c_str(), node))
            logWarning("layout %s: member \"%s\" not taken", m_fileName.c_str(), member.c_str());
        else
        {
            // A member bound again keeps the later node: the earlier one no
            // longer answers to the name.
            Node*& last = m_bound[std::make_pair(target, member)];
            // The entry is kept per target and name, so the same name on two targets does not
            // clash. The cleared name keeps findMember from returning the earlier node.
            if (last != nullptr && last != node)
            {
                last->setMemberName(std::string());
            }
            last = node;
            node->setMemberName(member);
        }
    }
    std::string selector = attribute(element, "selector");
    if (selector.empty())
        return;
    Object* target = targetFor(attribute(element, "selectorTarget"));
    SelectorResolver* resolver = dynamic_cast<SelectorResolver*>(target);
    // Stays false if the target resolves no selectors, the name is unknown to it, or the node is
    // neither a menu item nor a button; each case ends in the warning below.
    bool wired = false;
    if (resolver)
    {
        if (MenuItem* item = dynamic_cast<MenuItem*>(node))
        {
            SEL_MenuHandler sel = resolver->onResolveMenuItemSelector(target, selector.c_str());
            if (sel)
            {
                item->setTarget(target, sel);
                wired = true;
            }
        }
        else if (ControlButton* button = dynamic_cast<ControlButton*>(node))
        {
            SEL_ControlHandler sel = resolver->onResolveControlSelector(target, selector.c_str());
            if (sel)
            {
                button->addTargetWithActionForControlEvents(
                    target, sel, parseEvents(attribute(element, "events")));
                wired = true;
            }
        }
    }
    if (!wired)
        logWarning("layout %s: selector \"%s\" not resolved", m_fileName.c_str(), selector.c_str());
}

Node* LayoutReader::findMember(Node* root, const std::string& memberName)
{
    // An empty name would match the first node without a member name, so it finds nothing.
    if (root == nullptr || memberName.empty())
    {
        return nullptr;
    }
    if (root->getMemberName() == memberName)
    {
        return root;
    }
    // Depth first in child order: a whole branch is searched before the next sibling.
    for (Node* child : root->getChildren())
    {
        if (Node* found = findMember(child, memberName))
        {
            return found;
        }
    }
    return nullptr;
}

void LayoutReader::readTimelines(const TiXmlElement* layout)
{
    for (const TiXmlElement* t = layout->FirstChildElement("timeline"); t;
         t = t->NextSiblingElement("timeline"))
    {
        std::string name = attribute(t, "name");
        float duration = 0;
        if (name.empty() || !NodeLoader::parseFloat(attribute(t, "duration"), duration))
        {
            logWarning("layout %s: timeline without a name or a duration", m_fileName.c_str());
            continue;
        }
        // Added before its tracks, which addTrack attaches by the timeline's name.
        m_timelines->addTimeline(name, duration);
        if (NodeLoader::parseBool(attribute(t, "autoplay")))
            m_timelines->setAutoPlayTimeline(name);
        for (const TiXmlElement* track = t->FirstChildElement("track"); track;
             track = track->NextSiblingElement("track"))
        {
            // Nodes inside an included layout are not found here, as its own reader holds their
            // names; the name on the including element is.
            auto it = m_named.find(attribute(track, "node"));
            std::vector<TimelineManager::Key> keys;
            bool ok = it != m_named.end();
            for (const TiXmlElement* k = track->FirstChildElement("key"); ok && k;
                 k = k->NextSiblingElement("key"))
            {
                float time = 0;
                // One unreadable time ends the loop and drops the whole track, not just this key.
                ok = NodeLoader::parseFloat(attribute(k, "time"), time);
                keys.push_back(TimelineManager::Key{time, attribute(k, "value")});
            }
            // The test of ok comes first, so the iterator is not dereferenced when the node was
            // not found.
            if (!ok || !m_timelines->addTrack(name, it->second, attribute(track, "property"), keys))
                logWarning("layout %s: track of timeline \"%s\" not used", m_fileName.c_str(),
                           name.c_str());
        }
    }
}

} // namespace engine
