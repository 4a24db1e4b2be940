/*
 * Draws a picture cut into a grid of three by three, so that the corners keep their size while the
 * edges and the middle stretch. The factories that take a picture end in setSpriteFrame, which
 * holds a reference to the frame and takes over its size. Drawing goes through the static
 * drawSlices, which cuts the frame's rectangle with cut, fits both axes to the target with stretch
 * and sends one quad per slice that has an area.
 */
#include "engine/widgets/Scale9Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>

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
    // Retained before the old frame is released, so that setting the same frame again cannot free
    // it in between.
    if (frame)
        frame->retain();
    if (m_frame)
        m_frame->release();
    m_frame = frame;
    // A new frame resets the preferred size, so a size of one's own has to be set after the frame.
    // A null frame leaves the size as it was.
    if (frame)
        setPreferredSize(frame->getOriginalSize());
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    // setContentSize stores m_preferredSize as well, so both sizes agree whichever setter is
    // called.
    setContentSize(size);
}

namespace
{
// The three spans of a length cut by a middle part; the ends keep their
// size unless the target is too short for both.
struct Spans
{
    float from[3];
    float length[3];
};

Spans cut(float total, float middleStart, float middleLength)
{
    Spans s;
    s.from[0] = 0;
    s.length[0] = middleStart;
    s.from[1] = middleStart;
    s.length[1] = middleLength;
    s.from[2] = middleStart + middleLength;
    // What the middle leaves over; it is 0 when the middle reaches the far edge, and drawSlices
    // then skips that span.
    s.length[2] = total - s.from[2];
    return s;
}

Spans stretch(const Spans& source, float total)
{
    float ends = source.length[0] + source.length[2];
    // Ends of 10 and 10 in a total of 100 stay as they are and the middle gets 80. In a total of
    // 10 the factor is 0.5, so the ends become 5 and 5 and the middle 0.
    float shrink = ends > total && ends > 0 ? total / ends : 1;
    Spans s;
    s.length[0] = source.length[0] * shrink;
    s.length[2] = source.length[2] * shrink;
    s.length[1] = std::max(0.0f, total - s.length[0] - s.length[2]);
    s.from[0] = 0;
    s.from[1] = s.length[0];
    s.from[2] = s.length[0] + s.length[1];
    return s;
}
} // namespace

void Scale9Sprite::draw(Renderer& renderer, const DrawState& state)
{
    drawSlices(renderer, state, m_frame, m_capInsets, m_contentSize);
}

void Scale9Sprite::drawSlices(Renderer& renderer, const DrawState& state, const SpriteFrame* frame,
                              const Rect& insets, const Size& size)
{
    if (!frame || !frame->getTexture() || size.width <= 0 || size.height <= 0)
    {
        return;
    }
    const Rect& rect = frame->getRect();
    PictureQuad quad;
    quad.texture = frame->getTexture();
    quad.name = frame->getName();
    if (quad.name.empty())
    {
        // "ui/box.png" gives "box.png". Without a slash npos + 1 wraps to 0 and the whole path is
        // kept.
        const std::string& path = quad.texture->getPath();
        quad.name = path.substr(path.find_last_of('/') + 1);
    }
    // The slices are offsets into an upright rectangle, so a rotated frame is drawn whole, as is
    // one whose picture the renderer does not have.
    if (!renderer.hasPicture(quad.texture) || frame->isRotated())
    {
        quad.source = rect;
        quad.rotated = frame->isRotated();
        quad.dest = Rect(0, 0, size.width, size.height);
        renderer.drawPicture(state, quad);
        return;
    }
    float w = rect.size.width;
    float h = rect.size.height;
    Rect middle = insets;
    if (middle.size.width <= 0 || middle.size.height <= 0)
    {
        // A frame 30 wide is cut into 10, 10 and 10.
        middle = Rect(w / 3, h / 3, w / 3, h / 3);
    }
    Spans columns = cut(w, middle.origin.x, middle.size.width);
    Spans rows = cut(h, middle.origin.y, middle.size.height);
    Spans destColumns = stretch(columns, size.width);
    Spans destRows = stretch(rows, size.height);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            if (columns.length[column] <= 0 || rows.length[row] <= 0 ||
                destColumns.length[column] <= 0 || destRows.length[row] <= 0)
            {
                continue;
            }
            // With a height of 100 and a top row of 10, the row's dest starts at 100 - 0 - 10 =
            // 90, the upper end in node space.
            quad.source = Rect(rect.origin.x + columns.from[column], rect.origin.y + rows.from[row],
                               columns.length[column], rows.length[row]);
            // Rows count from the top of the picture; node space goes up.
            quad.dest = Rect(destColumns.from[column],
                             size.height - destRows.from[row] - destRows.length[row],
                             destColumns.length[column], destRows.length[row]);
            renderer.drawPicture(state, quad);
        }
    }
}

void Scale9Sprite::setContentSize(const Size& size)
{
    m_preferredSize = size;
    Node::setContentSize(size);
}

} // namespace engine
