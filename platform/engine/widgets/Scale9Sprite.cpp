#include "engine/widgets/Scale9Sprite.h"

#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine
{

Scale9Sprite* Scale9Sprite::create()
{
    Scale9Sprite* s = new Scale9Sprite;
    s->setAnchorPoint(Point(0.5f, 0.5f));
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file)
{
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture)
        return nullptr;
    const Size& size = texture->getContentSize();
    return createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, size.width, size.height)));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
        return nullptr;
    Scale9Sprite* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name)
{
    return createWithSpriteFrame(SpriteFrameCache::getInstance().spriteFrameByName(name));
}

Scale9Sprite::~Scale9Sprite()
{
    if (m_frame)
        m_frame->release();
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (frame)
        frame->retain();
    if (m_frame)
        m_frame->release();
    m_frame = frame;
    if (frame)
        setPreferredSize(frame->getOriginalSize());
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    setContentSize(size);
}

void Scale9Sprite::setContentSize(const Size& size)
{
    m_preferredSize = size;
    Node::setContentSize(size);
}

} // namespace engine
