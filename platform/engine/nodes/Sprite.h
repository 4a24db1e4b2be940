#pragma once

#include "engine/nodes/Node.h"
#include "engine/render/Renderer.h"

#include <string>

namespace engine
{

class SpriteFrame;
class Texture2D;

// A node that shows a rectangle of a texture. Its anchor point is
// (0.5, 0.5); its content size is the size of the picture it shows.
class Sprite : public Node
{
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // The texture alone: the rectangle shown stays as it is.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    // The part of the texture shown; the content size follows it.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }

    virtual void setDisplayFrame(SpriteFrame* frame);
    // A new frame of what the sprite shows now, autoreleased.
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }

    // The name of what the sprite shows: its sprite frame's name, else the
    // base name of its picture file.
    std::string getPictureName() const;
    // The picture as it is drawn: the texture's part over the node's box.
    PictureQuad pictureQuad() const;
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rectRotated = false;
    bool m_flipX = false;
    bool m_flipY = false;
    BlendFunc m_blendFunc;
    std::string m_frameName;
};

} // namespace engine
