#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine
{

class Texture2D;

// A rectangle of a texture that a sprite can show. It holds one reference on
// its texture.
class SpriteFrame : public Object
{
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    // rect is the part of the texture, offset and originalSize describe the
    // untrimmed picture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Point& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Point& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }

private:
    SpriteFrame() = default;

    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
};

} // namespace engine
