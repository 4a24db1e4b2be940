/*
 * Makes autoreleased sprite frames that keep their texture alive: create retains it and the
 * destructor releases it, so the texture must not be null.
 */
#include "engine/textures/SpriteFrame.h"

#include "engine/textures/Texture2D.h"

#include <cassert>

namespace engine
{

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect)
{
    // Describes an untrimmed picture: no rotation, no offset, and the rectangle's own size as the
    // original size.
    return create(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize)
{
    assert(texture != nullptr);
    SpriteFrame* f = new SpriteFrame;
    texture->retain();
    f->m_texture = texture;
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame()
{
    m_texture->release();
}

} // namespace engine
