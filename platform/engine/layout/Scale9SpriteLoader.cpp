/*
 * Builds stretchable sprites from layout attributes: createNode makes one without a frame, then
 * onHandleProperty gives it a picture and a preferred size, passing other names on to NodeLoader.
 */
#include "engine/layout/Scale9SpriteLoader.h"

#include "engine/textures/SpriteFrame.h"
#include "engine/widgets/Scale9Sprite.h"

namespace engine
{

Scale9SpriteLoader* Scale9SpriteLoader::loader()
{
    Scale9SpriteLoader* l = new Scale9SpriteLoader;
    l->autorelease();
    return l;
}

Node* Scale9SpriteLoader::createNode(Node*, LayoutReader*, const Properties& properties)
{
    (void)properties;
    return Scale9Sprite::create();
}

bool Scale9SpriteLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                          const std::string& value, LayoutReader* reader)
{
    Scale9Sprite* sprite = static_cast<Scale9Sprite*>(node);
    Size s;
    if (name == "frame" || name == "file")
    {
        SpriteFrame* frame = frameNamed(value);
        if (!frame)
            return false;
        // Saved around the frame change, so a size chosen earlier outlasts setSpriteFrame whatever
        // that call does to it. If neither side is above zero, the size setSpriteFrame leaves
        // behind stands.
        Size keep = sprite->getPreferredSize();
        sprite->setSpriteFrame(frame);
        if (keep.width > 0 || keep.height > 0)
            sprite->setPreferredSize(keep);
    }
    else if (name == "preferredSize" && parseSize(value, s))
        sprite->setPreferredSize(s);
    else
        return NodeLoader::onHandleProperty(node, parent, name, value, reader);
    return true;
}

} // namespace engine
