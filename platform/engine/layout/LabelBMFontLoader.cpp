/*
 * Creates bitmap font labels with their font file and sets the text afterwards.
 */
#include "engine/layout/LabelBMFontLoader.h"

#include "engine/nodes/LabelBMFont.h"

namespace engine
{

LabelBMFontLoader* LabelBMFontLoader::loader()
{
    LabelBMFontLoader* l = new LabelBMFontLoader;
    l->autorelease();
    return l;
}

Node* LabelBMFontLoader::createNode(Node*, LayoutReader*, const Properties& properties)
{
    (void)properties;
    // The font is needed at creation, so it is looked up here instead of in onHandleProperty;
    // without it the name is empty.
    auto it = properties.find("fnt");
    return LabelBMFont::create("", it == properties.end() ? "" : it->second);
}

bool LabelBMFontLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                         const std::string& value, LayoutReader* reader)
{
    LabelBMFont* label = static_cast<LabelBMFont*>(node);
    // The "fnt" branch just accepts the name, as createNode has used it.
    if (name == "text")
        label->setString(value);
    else if (name == "fnt")
        return true;
    else
        return NodeLoader::onHandleProperty(node, parent, name, value, reader);
    return true;
}

} // namespace engine
