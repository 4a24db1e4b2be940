#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <string>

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
    // The name the cache knows the frame by; empty for a frame of no sheet.
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

private:
    SpriteFrame() = default;

    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
    std::string m_name;
};

} // namespace engine
