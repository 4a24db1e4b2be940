/*
 * Shows a rectangle of a texture, taken from a file, a texture or a sprite frame. The factories
 * all end in make, which runs one of the init methods, and those set the state through setTexture,
 * setTextureRect and setDisplayFrame. Drawing turns that state into a quad, which a progress bar
 * can also take and crop. The sprite holds a reference to its texture, and m_frameName is kept
 * only while it describes the texture shown.
 */
#include "engine/nodes/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine
{

namespace
{
// Shared end of the factories: init gets the new sprite and reports success. A failed sprite is
// deleted directly, since it has not been autoreleased yet; the caller then gets null.
template <typename Init> Sprite* make(Init init)
{
    Sprite* s = new Sprite;
    if (!init(s))
    {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}
} // namespace

Sprite* Sprite::create()
{
    return make([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file)
{
    return make([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect)
{
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture)
        return nullptr;
    return createWithTexture(texture, rect);
}

// The null check is needed here because initWithTexture accepts a null texture, which is how init
// makes an empty sprite.
Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    if (!texture)
        return nullptr;
    const Size& size = texture->getContentSize();
    return createWithTexture(texture, Rect(0, 0, size.width, size.height));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance().spriteFrameByName(name);
    if (!frame)
        return nullptr;
    return createWithSpriteFrame(frame);
}

Sprite::~Sprite()
{
    if (m_texture)
        m_texture->release();
}

bool Sprite::init()
{
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    // Cleared here as well, since setTexture returns early when the texture is unchanged and would
    // keep the old name.
    m_frameName.clear();
    setAnchorPoint(Point(0.5f, 0.5f));
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithFile(const std::string& file)
{
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture)
        return false;
    const Size& size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
        return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect()))
        return false;
    // The call above sets only texture and rectangle; this adds the rotation, the untrimmed size
    // and the frame's name.
    setDisplayFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture)
{
    if (texture == m_texture)
        return;
    // A new texture no longer matches the old frame, so its name is dropped.
    m_frameName.clear();
    // The new texture is retained before the old one is released, in case the old one holds the
    // last reference to it.
    if (texture)
        texture->retain();
    if (m_texture)
        m_texture->release();
    m_texture = texture;
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// The content size is the untrimmed one, so layout and anchor do not shift when frames of an
// animation are trimmed differently.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    m_rect = rect;
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setDisplayFrame(SpriteFrame* frame)
{
    if (!frame)
        return;
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Set last, because setTexture clears the name whenever the texture changes.
    m_frameName = frame->getName();
}

SpriteFrame* Sprite::displayFrame() const
{
    if (!m_texture)
        return nullptr;
    return SpriteFrame::create(m_texture, m_rect, m_rectRotated, Point(), m_contentSize);
}

std::string Sprite::getPictureName() const
{
    if (!m_frameName.empty() || !m_texture)
    {
        return m_frameName;
    }
    const std::string& path = m_texture->getPath();
    // For "ui/icons/star.png" this gives "star.png"; the extension stays.
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// With a 100 by 80 box and a 60 by 40 rectangle, the destination starts at (20, 20) and is 60 by
// 40.
PictureQuad Sprite::pictureQuad() const
{
    PictureQuad quad;
    quad.texture = m_texture;
    quad.source = m_rect;
    quad.rotated = m_rectRotated;
    // A trimmed part sits in the middle of the untrimmed box.
    quad.dest = Rect((m_contentSize.width - m_rect.size.width) / 2,
                     (m_contentSize.height - m_rect.size.height) / 2, m_rect.size.width,
                     m_rect.size.height);
    quad.flipX = m_flipX;
    quad.flipY = m_flipY;
    quad.name = getPictureName();
    return quad;
}

void Sprite::draw(Renderer& renderer, const DrawState& state)
{
    if (!m_texture)
    {
        return;
    }
    PictureQuad quad = pictureQuad();
    if (!renderer.hasPicture(m_texture))
    {
        // The placeholder shows the node's whole box.
        quad.dest = Rect(0, 0, m_contentSize.width, m_contentSize.height);
    }
    // A copy, so that the sprite's blend replaces the inherited one for this picture only.
    DrawState picture = state;
    picture.blend = m_blendFunc;
    renderer.drawPicture(picture, quad);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const
{
    // Name and rotation are not compared: two frames with the same texture and rectangle count as
    // the same.
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect;
}

} // namespace engine
