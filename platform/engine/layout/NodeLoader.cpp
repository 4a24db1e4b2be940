/*
 * Turns the attributes of one layout element into a configured node. loadNode runs the sequence:
 * the virtual createNode makes the object, then onHandleProperty gets each unreserved name and
 * value, and a refused one is logged without stopping the load. Subclasses override these two
 * steps and share the static parsers, which report bad text by returning false and leave the
 * caller's value unchanged. The loader keeps no state between nodes, so one instance can serve
 * many elements.
 */
#include "engine/layout/NodeLoader.h"

#include "engine/base/Logger.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Node.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine
{

namespace
{
// Comma-separated parts, each a number or a percentage of `of`.
bool parseParts(const std::string& text, std::vector<float>& out, std::vector<bool>* percent)
{
    // Only out is cleared; flags are appended to percent, so the caller must pass that vector
    // empty for the indexes to match.
    out.clear();
    std::size_t start = 0;
    // The bound includes size() so that a trailing comma gives one more, empty part, which
    // parseFloat refuses: "1," fails instead of counting as one number.
    while (start <= text.size())
    {
        std::size_t comma = text.find(',', start);
        std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool isPercent = !part.empty() && part.back() == '%';
        // The sign is cut off because parseFloat accepts nothing but spaces after the number.
        // "50%,20" gives the values 50 and 20 with the flags true and false.
        if (isPercent)
            part.pop_back();
        float v;
        if (!NodeLoader::parseFloat(part, v))
            return false;
        out.push_back(v);
        if (percent)
            percent->push_back(isPercent);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !out.empty();
}

// Reserved attributes that the reader itself reads.
bool isReserved(const std::string& name)
{
    // These names are skipped in loadNode; otherwise they would reach the property handlers and be
    // logged as not used.
    return name == "class" || name == "member" || name == "memberTarget" || name == "selector" ||
           name == "selectorTarget" || name == "events" || name == "name";
}
} // namespace

NodeLoader* NodeLoader::loader()
{
    NodeLoader* l = new NodeLoader;
    l->autorelease();
    return l;
}

bool NodeLoader::parseFloat(const std::string& text, float& value)
{
    // strtof would read empty text as 0 with end on the terminator, so it has to be refused first.
    if (text.empty())
        return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    while (end && *end == ' ')
        ++end;
    // The whole text must be used up: "12 " passes, "12px" stops at the p and fails. Text such as
    // "inf" or "1e999" is refused as not finite.
    if (!end || *end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool NodeLoader::parsePoint(const std::string& text, Point& value)
{
    std::vector<float> v;
    if (!parseParts(text, v, nullptr) || v.size() != 2)
        return false;
    value = Point(v[0], v[1]);
    return true;
}

bool NodeLoader::parseSize(const std::string& text, Size& value)
{
    std::vector<float> v;
    if (!parseParts(text, v, nullptr) || v.size() != 2)
        return false;
    value = Size(v[0], v[1]);
    return true;
}

bool NodeLoader::parseColor(const std::string& text, Color3B& value)
{
    std::vector<float> v;
    if (!parseParts(text, v, nullptr) || v.size() != 3)
        return false;
    // The range is checked before the casts because converting a float outside 0 to 255 to uint8_t
    // is undefined. Fractions are cut off, so 127.9 becomes 127.
    for (float c : v)
        if (c < 0 || c > 255)
            return false;
    value =
        Color3B(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]));
    return true;
}

bool NodeLoader::parseBool(const std::string& text)
{
    return text == "true" || text == "1";
}

SpriteFrame* NodeLoader::frameNamed(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // The frame cache comes first, so a cached frame hides a picture file of the same name.
    if (SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName(name))
        return f;
    Texture2D* t = TextureCache::getInstance().addImage(name);
    if (!t)
        return nullptr;
    const Size& s = t->getContentSize();
    return SpriteFrame::create(t, Rect(0, 0, s.width, s.height));
}

Node* NodeLoader::loadNode(Node* parent, LayoutReader* reader, const Properties& properties)
{
    Node* node = createNode(parent, reader, properties);
    if (!node)
        return nullptr;
    // Properties is a sorted map, so attributes are applied in name order, not document order.
    // "scale" therefore comes before "scaleX" and "scaleY", and the value for a single axis wins.
    for (const auto& p : properties)
    {
        if (isReserved(p.first))
            continue;
        if (!onHandleProperty(node, parent, p.first, p.second, reader))
            logWarning("layout %s: property %s=\"%s\" not used", reader->getFileName().c_str(),
                       p.first.c_str(), p.second.c_str());
    }
    return node;
}

Node* NodeLoader::createNode(Node*, LayoutReader*, const Properties&)
{
    return Node::create();
}

bool NodeLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                  const std::string& value, LayoutReader*)
{
    float f;
    Point p;
    Size s;
    Color3B c;
    if (name == "position")
    {
        std::vector<float> v;
        std::vector<bool> percent;
        if (!parseParts(value, v, &percent) || v.size() != 2)
            return false;
        // Percentages use the parent's content size at this moment, so the parent must have its
        // size already. In a 480 by 320 parent, "50%,20" gives 240 and 20. Later size changes do
        // not move the node.
        Size of = parent ? parent->getContentSize() : Size();
        node->setPosition(percent[0] ? v[0] * of.width / 100 : v[0],
                          percent[1] ? v[1] * of.height / 100 : v[1]);
        return true;
    }
    // Name and value are tested together, so a known name with a malformed value falls through to
    // the final false and is reported like an unknown name.
    if (name == "anchor" && parsePoint(value, p))
        node->setAnchorPoint(p);
    else if (name == "size" && parseSize(value, s))
        node->setContentSize(s);
    else if (name == "scale" && parseFloat(value, f))
        node->setScale(f);
    else if (name == "scaleX" && parseFloat(value, f))
        node->setScaleX(f);
    else if (name == "scaleY" && parseFloat(value, f))
        node->setScaleY(f);
    else if (name == "rotation" && parseFloat(value, f))
        node->setRotation(f);
    else if (name == "visible")
        node->setVisible(parseBool(value));
    else if (name == "tag" && parseFloat(value, f))
        node->setTag(static_cast<int>(f));
    else if (name == "z" && parseFloat(value, f))
        node->setZOrder(static_cast<int>(f));
    else if (name == "opacity" && parseFloat(value, f) && f >= 0 && f <= 255)
        node->setOpacity(static_cast<uint8_t>(f));
    else if (name == "color" && parseColor(value, c))
        node->setColor(c);
    else if (name == "ignoreAnchor")
        node->ignoreAnchorPointForPosition(parseBool(value));
    else
        return false;
    return true;
}

} // namespace engine
