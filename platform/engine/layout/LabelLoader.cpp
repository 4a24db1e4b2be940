/*
 * Creates a plain label and fills in text, font, size and alignment from the layout's attributes,
 * handing the rest to NodeLoader.
 */
#include "engine/layout/LabelLoader.h"

#include "engine/nodes/Label.h"

namespace engine
{

LabelLoader* LabelLoader::loader()
{
    LabelLoader* l = new LabelLoader;
    l->autorelease();
    return l;
}

Node* LabelLoader::createNode(Node*, LayoutReader*, const Properties& properties)
{
    (void)properties;
    return Label::create();
}

bool LabelLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                   const std::string& value, LayoutReader* reader)
{
    // Valid because createNode made this node; an override of createNode must still return a
    // Label.
    Label* label = static_cast<Label*>(node);
    float f;
    Size s;
    // Value checks are part of the conditions, so a bad value leaves the label unchanged here:
    // "fontSize" of "0" or "hAlign" of "middle" matches no branch and goes to the base loader
    // under its own name.
    if (name == "text")
        label->setString(value);
    else if (name == "font")
        label->setFontName(value);
    else if (name == "fontSize" && parseFloat(value, f) && f > 0)
        label->setFontSize(f);
    else if (name == "dimensions" && parseSize(value, s))
        label->setDimensions(s);
    else if (name == "hAlign" && (value == "left" || value == "center" || value == "right"))
        label->setHorizontalAlignment(value == "left"     ? TextHAlignment::LEFT
                                      : value == "center" ? TextHAlignment::CENTER
                                                          : TextHAlignment::RIGHT);
    else if (name == "vAlign" && (value == "top" || value == "center" || value == "bottom"))
        label->setVerticalAlignment(value == "top"      ? TextVAlignment::TOP
                                    : value == "center" ? TextVAlignment::CENTER
                                                        : TextVAlignment::BOTTOM);
    else
        return NodeLoader::onHandleProperty(node, parent, name, value, reader);
    return true;
}

} // namespace engine
