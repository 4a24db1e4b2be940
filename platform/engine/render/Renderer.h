#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

class Texture2D;

// What the draw walk hands the renderer with each drawing of a node.
struct DrawState
{
    // Node space to the space of the current target: design units, y
    // upwards (the pixels of a render texture while one is drawn into).
    AffineTransform transform;
    uint8_t opacity = 255;
    // Tint: multiplies the colours drawn.
    Color3B color;
    BlendFunc blend;
};

// A part of a picture laid over a rectangle of node space.
struct PictureQuad
{
    const Texture2D* texture = nullptr;
    // The picture's part, in texture pixels from the top-left corner; a
    // rotated part is stored turned a quarter clockwise (sprite sheets), so
    // it covers source.size.height x source.size.width texture pixels.
    Rect source;
    bool rotated = false;
    Rect dest;
    bool flipX = false;
    bool flipY = false;
    // Written on the placeholder when the picture cannot be had.
    std::string name;
};

// Text laid out in a box of node space.
struct TextBlock
{
    std::string text;
    float fontSize = 12;
    Rect box;
    // 0 left or bottom, 0.5 centred, 1 right or top.
    float alignX = 0.5f;
    float alignY = 1;
    // Lines wrap at the box's width.
    bool wrap = false;
};

// One particle: its place in node space, its size and its colour.
struct PointSprite
{
    Point position;
    float size = 0;
    Color4F color;
};

// The drawing back end. The draw walk (Node::visit) calls it once per node
// with that node's state; the headless renderer, the default, draws
// nothing. A host that shows pictures sets its own for as long as it lives.
class Renderer
{
public:
    // The renderer the draw walk uses.
    static Renderer& getCurrent();
    // Null puts the headless renderer back.
    static void setCurrent(Renderer* renderer);

    virtual ~Renderer();

    // One frame of the director: the screen is cleared, then presented.
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

    virtual void fillRect(const DrawState& state, const Rect& rect) = 0;
    virtual void drawPicture(const DrawState& state, const PictureQuad& quad) = 0;
    // False when the picture cannot be loaded (it is drawn as a
    // placeholder).
    virtual bool hasPicture(const Texture2D* texture) = 0;
    virtual void drawText(const DrawState& state, const TextBlock& text) = 0;
    virtual void drawPoints(const DrawState& state, const Texture2D* texture,
                            const std::vector<PointSprite>& points) = 0;

    // Drawing between these is kept inside the rectangle's bounding box.
    virtual void pushClip(const DrawState& state, const Rect& rect) = 0;
    virtual void popClip() = 0;
    // Drawing between these is composed over what is below with one
    // opacity at the end (a cross-fade).
    virtual void beginGroup() = 0;
    virtual void endGroup(uint8_t opacity) = 0;
    // Drawing between these goes into a render texture's picture, which
    // keeps its pixels until the texture goes.
    virtual void beginTarget(const Texture2D* target) = 0;
    virtual void endTarget() = 0;

    // The texture is being destroyed: whatever was made for it goes.
    virtual void forgetTexture(const Texture2D* texture) = 0;
};

} // namespace engine
