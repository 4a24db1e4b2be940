/*
 * Builds sprites from layout attributes, starting without a picture and adding the frame and
 * mirroring as properties arrive; other names go to NodeLoader.
 */
#include "engine/layout/SpriteLoader.h"

#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrame.h"

namespace engine
{

SpriteLoader* SpriteLoader::loader()
{
    SpriteLoader* l = new SpriteLoader;
    l->autorelease();
    return l;
}

Node* SpriteLoader::createNode(Node*, LayoutReader*, const Properties& properties)
{
    (void)properties;
    return Sprite::create();
}

bool SpriteLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                    const std::string& value, LayoutReader* reader)
{
    Sprite* sprite = static_cast<Sprite*>(node);
    // Both names share one lookup. If an element has both, "file" sorts first in the property map,
    // so "frame" is applied later and wins.
    if (name == "frame" || name == "file")
    {
        SpriteFrame* frame = frameNamed(value);
        if (!frame)
            return false;
        sprite->setDisplayFrame(frame);
    }
    else if (name == "flipX")
        sprite->setFlipX(parseBool(value));
    else if (name == "flipY")
        sprite->setFlipY(parseBool(value));
    else
        return NodeLoader::onHandleProperty(node, parent, name, value, reader);
    return true;
}

} // namespace engine
