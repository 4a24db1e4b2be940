#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <map>
#include <string>

namespace engine
{

class LayoutReader;
class Node;
class SpriteFrame;

// Makes the nodes of one class of a layout and applies their properties.
// This base makes plain nodes; each subclass makes its class and handles
// its own properties, passing the rest on to its base.
class NodeLoader : public Object
{
public:
    typedef std::map<std::string, std::string> Properties;

    static NodeLoader* loader();

    // Makes the node and applies every property.
    Node* loadNode(Node* parent, LayoutReader* reader, const Properties& properties);

    // Parsing helpers for property values.
    static bool parseFloat(const std::string& text, float& value);
    static bool parsePoint(const std::string& text, Point& value);
    static bool parseSize(const std::string& text, Size& value);
    static bool parseColor(const std::string& text, Color3B& value);
    static bool parseBool(const std::string& text);
    // A sprite frame by name from the frame cache, else the whole picture of
    // that name; null when there is neither.
    static SpriteFrame* frameNamed(const std::string& name);

protected:
    virtual Node* createNode(Node* parent, LayoutReader* reader, const Properties& properties);
    // False when the property is unknown to this loader and its bases.
    virtual bool onHandleProperty(Node* node, Node* parent, const std::string& name,
                                  const std::string& value, LayoutReader* reader);
};

} // namespace engine
