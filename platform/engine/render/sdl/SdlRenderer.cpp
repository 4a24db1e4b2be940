/*
 * Draws the scene with SDL's software renderer into a surface in memory, which endFrame copies to
 * a window if there is one and which getPixel and writePng read. The last entry of the stack
 * m_targets steers the drawing calls: it gives the texture drawn into, the mapping from design
 * units to pixels, and the clips. beginFrame resets the stack to the screen; groups and render
 * textures push an entry and pop it at their end, so begin and end calls must pair up. Pictures
 * are loaded at first use, and drawPicture puts a placeholder where one cannot be had.
 */
#include "engine/render/sdl/SdlRenderer.h"

#include "engine/app/View.h"
#include "engine/base/Logger.h"
#include "engine/render/PlaceholderArt.h"
#include "engine/render/sdl/SdlText.h"
#include "engine/textures/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#ifndef GAME_FONT_FILE
#define GAME_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace engine
{

namespace
{
// getPixel reads a pixel as one Uint32 and the constructor asks for a depth of 32, so another
// format here must also be 32 bits wide.
const Uint32 PIXEL_FORMAT = SDL_PIXELFORMAT_ARGB8888;
// Render textures and groups are at most this many pixels a side.
const int MAX_TARGET_SIDE = 4096;
// Transform terms below this count as zero (no rotation or skew).
const float AXIS_EPSILON = 1e-5f;
// A placeholder box's border, in design units, and its name's largest size.
const float PLACEHOLDER_BORDER = 2;
const float PLACEHOLDER_FONT_SIZE = 14;
const float PLACEHOLDER_FONT_PART = 0.35f;
// A stone's fill inside its outline, and its label's size, as parts of the
// box.
const float STONE_FILL_PART = 0.8f;
const float STONE_LABEL_PART = 0.45f;
// How far a fan's middle is moved, in pixels.
const float FAN_NUDGE = 0.01f;
// Luminance above which a box's name is written in black.
const int DARK_TEXT_LUMINANCE = 140;

// Picks one of SDL's fixed modes from the two factors. A destination factor of one is tested
// first, so a pair such as BLEND_DST_COLOR with BLEND_ONE adds rather than multiplies.
SDL_BlendMode blendMode(const BlendFunc& blend)
{
    if (blend.dst == BLEND_ONE)
    {
        return SDL_BLENDMODE_ADD;
    }
    if (blend.src == BLEND_DST_COLOR || (blend.src == BLEND_ZERO && blend.dst == BLEND_SRC_COLOR))
    {
        return SDL_BLENDMODE_MOD;
    }
    // Straight and premultiplied alpha alike: pictures are loaded straight.
    return SDL_BLENDMODE_BLEND;
}

// Multiplies two bytes as fractions of 255, rounded to the nearest: 255 by 128 gives 128, 100 by
// 128 gives 50.
uint8_t scaleByte(uint8_t value, uint8_t by)
{
    return static_cast<uint8_t>((value * by + 127) / 255);
}

// A colour tinted by the node's colour and faded by its opacity.
SDL_Color tinted(const Color4B& c, const DrawState& state)
{
    SDL_Color out;
    out.r = scaleByte(c.r, state.color.r);
    out.g = scaleByte(c.g, state.color.g);
    out.b = scaleByte(c.b, state.color.b);
    out.a = scaleByte(c.a, state.opacity);
    return out;
}

// Scaling and mirroring pass; a quarter turn does not, although it keeps edges straight, because
// its scale sits in b and c.
bool axisAligned(const AffineTransform& t)
{
    return std::fabs(t.b) < AXIS_EPSILON && std::fabs(t.c) < AXIS_EPSILON;
}

uint8_t floatByte(float f)
{
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, f)) * 255));
}
} // namespace

// Design y runs upwards and pixel rows run downwards, so y is taken off the height. With height
// 600, bottom 100 and scale 2, y = 200 lands on row 600 - (100 + 400) = 100.
Point SdlRenderer::Space::toPixel(const Point& p) const
{
    return Point(left + p.x * scale, height - (bottom + p.y * scale));
}

boost::shared_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height)
{
    auto renderer = boost::make_shared<SdlRenderer>(width, height, nullptr);
    return renderer->isReady() ? renderer : nullptr;
}

boost::shared_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window)
{
    if (!window)
    {
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    auto renderer = boost::make_shared<SdlRenderer>(w, h, window);
    return renderer->isReady() ? renderer : nullptr;
}

SdlRenderer::SdlRenderer(int width, int height, SDL_Window* window)
    : m_width(width)
    , m_height(height)
    , m_window(window)
{
    if (width <= 0 || height <= 0)
    {
        return;
    }
    IMG_Init(IMG_INIT_PNG);
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, PIXEL_FORMAT);
    if (!m_surface)
    {
        logError("drawing surface not made: %s", SDL_GetError());
        return;
    }
    // A surface with alpha blends by default when it is blitted; without blending, endFrame copies
    // the pixels to the window as they are.
    SDL_SetSurfaceBlendMode(m_surface, SDL_BLENDMODE_NONE);
    SDL_FillRect(m_surface, nullptr, SDL_MapRGBA(m_surface->format, 0, 0, 0, 255));
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_renderer)
    {
        logError("software renderer not made: %s", SDL_GetError());
        return;
    }
    m_text.reset(new SdlText(GAME_FONT_FILE));
    m_targets.push_back(Target{nullptr, screenSpace(), {screenClip()}});
}

// The order matters: textures belong to the renderer and go before it, and the renderer draws into
// the surface, which therefore goes last.
SdlRenderer::~SdlRenderer()
{
    for (auto& entry : m_pictures)
    {
        if (entry.second.texture)
        {
            SDL_DestroyTexture(entry.second.texture);
        }
    }
    m_text.reset();
    if (m_group)
    {
        SDL_DestroyTexture(m_group);
    }
    if (m_renderer)
    {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_surface)
    {
        SDL_FreeSurface(m_surface);
    }
}

// Fits the design area into the surface at one scale and centres it, which leaves borders on two
// sides when the proportions differ. A design of 400 x 200 on 800 x 600 pixels gets scale min(2,
// 3) = 2, left 0 and bottom (600 - 400) / 2 = 100.
SdlRenderer::Space SdlRenderer::screenSpace() const
{
    Space space;
    space.height = static_cast<float>(m_height);
    const Size& design = View::getInstance().getDesignResolutionSize();
    if (design.width <= 0 || design.height <= 0)
    {
        return space;
    }
    space.scale = std::min(m_width / design.width, m_height / design.height);
    space.left = (m_width - design.width * space.scale) / 2;
    space.bottom = (m_height - design.height * space.scale) / 2;
    return space;
}

// The design area in pixels, without the borders: a 400 x 200 design on 800 x 600 pixels gives {0,
// 100, 800, 400}.
SdlRenderer::Clip SdlRenderer::screenClip() const
{
    Space space = screenSpace();
    const Size& design = View::getInstance().getDesignResolutionSize();
    if (design.width <= 0 || design.height <= 0)
    {
        return Clip{0, 0, m_width, m_height};
    }
    Point topLeft = space.toPixel(Point(0, design.height));
    Point bottomRight = space.toPixel(Point(design.width, 0));
    int x0 = static_cast<int>(std::lround(topLeft.x));
    int y0 = static_cast<int>(std::lround(topLeft.y));
    int x1 = static_cast<int>(std::lround(bottomRight.x));
    int y1 = static_cast<int>(std::lround(bottomRight.y));
    return Clip{x0, y0, x1 - x0, y1 - y0};
}

// The target must already be the last in m_targets, because applyClip takes the clips from there.
// Switching SDL's render target changes its clip too, so it is set again.
void SdlRenderer::useTarget(const Target& target)
{
    SDL_SetRenderTarget(m_renderer, target.texture);
    applyClip();
}

void SdlRenderer::applyClip()
{
    const Target& target = m_targets.back();
    if (target.clips.empty())
    {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const Clip& c = target.clips.back();
    SDL_Rect rect = {c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

void SdlRenderer::beginFrame()
{
    // Drops a group or render texture left open by the last frame and measures the screen again,
    // so a changed design size takes effect here.
    m_targets.clear();
    // Starts with no clip, so that the clear reaches the borders; the screen's clip is added after
    // it.
    m_targets.push_back(Target{nullptr, screenSpace(), {}});
    useTarget(m_targets.back());
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // Nothing is drawn over the borders.
    current().clips.push_back(screenClip());
    applyClip();
}

void SdlRenderer::endFrame()
{
    flush();
    if (m_window)
    {
        SDL_Surface* shown = SDL_GetWindowSurface(m_window);
        if (shown)
        {
            SDL_BlitSurface(m_surface, nullptr, shown, nullptr);
            SDL_UpdateWindowSurface(m_window);
        }
    }
    m_text->endFrame();
}

void SdlRenderer::flush() const
{
    SDL_RenderFlush(m_renderer);
}

Color4B SdlRenderer::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
    {
        return Color4B(0, 0, 0, 255);
    }
    flush();
    const Uint8* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
    Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, m_surface->format, &r, &g, &b, &a);
    return Color4B(r, g, b, a);
}

bool SdlRenderer::writePng(const std::string& path) const
{
    flush();
    // Written beside the goal and then renamed over it, so that a reader finds the old file or the
    // complete new one. The process id keeps two processes from sharing a temporary file.
    std::string temporary = path + ".part-" + std::to_string(getpid());
    if (IMG_SavePNG(m_surface, temporary.c_str()) != 0)
    {
        logWarning("screenshot not written: %s (%s)", path.c_str(), IMG_GetError());
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        logWarning("screenshot not written: %s", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Looks the picture up by the texture's address and loads it at first use. A failed load is stored
// too, with a null SDL texture, so a missing file is not tried again at each drawing.
const SdlRenderer::Picture* SdlRenderer::picture(const Texture2D* texture)
{
    if (!texture)
    {
        return nullptr;
    }
    auto it = m_pictures.find(texture);
    if (it == m_pictures.end())
    {
        Picture loaded{nullptr, 0, 0};
        if (SDL_Surface* image = IMG_Load(texture->getPath().c_str()))
        {
            loaded.texture = SDL_CreateTextureFromSurface(m_renderer, image);
            loaded.width = image->w;
            loaded.height = image->h;
            SDL_FreeSurface(image);
        }
        it = m_pictures.emplace(texture, loaded).first;
    }
    return it->second.texture ? &it->second : nullptr;
}

bool SdlRenderer::hasPicture(const Texture2D* texture)
{
    return picture(texture) != nullptr;
}

void SdlRenderer::forgetTexture(const Texture2D* texture)
{
    auto it = m_pictures.find(texture);
    if (it == m_pictures.end())
    {
        return;
    }
    for (const Target& target : m_targets)
    {
        if (target.texture == it->second.texture)
        {
            // Still drawn into: kept until the drawing ends.
            return;
        }
    }
    if (it->second.texture)
    {
        SDL_DestroyTexture(it->second.texture);
    }
    m_pictures.erase(it);
}

void SdlRenderer::fillRect(const DrawState& state, const Rect& rect)
{
    if (rect.size.width <= 0 || rect.size.height <= 0 || state.opacity == 0)
    {
        return;
    }
    if (!axisAligned(state.transform))
    {
        fillPolygon(state,
                    {rect.origin, Point(rect.getMaxX(), rect.getMinY()),
                     Point(rect.getMaxX(), rect.getMaxY()), Point(rect.getMinX(), rect.getMaxY())},
                    Color4B(255, 255, 255, 255));
        return;
    }
    const Space& space = current().space;
    Point a = space.toPixel(state.transform.apply(rect.origin));
    Point b = space.toPixel(state.transform.apply(Point(rect.getMaxX(), rect.getMaxY())));
    // Edges are rounded, not the size, so rectangles that share an edge meet without a gap: 10.4
    // to 20.6 fills 10 to 21, and the next starts at 21. Sorting is needed because the y flip and
    // mirroring swap the corners.
    int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
    int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    if (x1 <= x0 || y1 <= y0)
    {
        return;
    }
    SDL_Color c = tinted(Color4B(255, 255, 255, 255), state);
    SDL_SetRenderDrawBlendMode(m_renderer, blendMode(state.blend));
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_Rect r = {x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRect(m_renderer, &r);
}

void SdlRenderer::fillPolygon(const DrawState& state, const std::vector<Point>& points,
                              const Color4B& color)
{
    if (points.size() < 3)
    {
        return;
    }
    const Space& space = current().space;
    SDL_Color c = tinted(color, state);
    if (c.a == 0)
    {
        return;
    }
    // A fan from the middle: every point of our shapes is seen from there.
    Point middle;
    for (const Point& p : points)
    {
        middle = middle + p;
    }
    middle = middle * (1.0f / points.size());
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    Point m = space.toPixel(state.transform.apply(middle));
    // Off the axes of the corners: SDL takes two triangles with axis-aligned
    // legs for a rectangle.
    m = m + Point(FAN_NUDGE, FAN_NUDGE);
    vertices.push_back(SDL_Vertex{SDL_FPoint{m.x, m.y}, c, SDL_FPoint{0, 0}});
    for (const Point& p : points)
    {
        Point q = space.toPixel(state.transform.apply(p));
        vertices.push_back(SDL_Vertex{SDL_FPoint{q.x, q.y}, c, SDL_FPoint{0, 0}});
    }
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i)
    {
        // Vertex 0 is the middle and the edge starts at 1; the remainder closes the ring, so with
        // four points the last triangle is 0, 4, 1.
        indices.push_back(0);
        indices.push_back(1 + i);
        indices.push_back(1 + (i + 1) % n);
    }
    SDL_SetRenderDrawBlendMode(m_renderer, blendMode(state.blend));
    SDL_RenderGeometry(m_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

// Takes one of two ways: a copy between whole-pixel rectangles when neither the source nor the
// transform is turned, two textured triangles otherwise.
void SdlRenderer::drawTexture(SDL_Texture* texture, int textureWidth, int textureHeight,
                              const Rect& source, bool rotated, const Rect& dest, bool flipX,
                              bool flipY, const DrawState& state)
{
    if (dest.size.width <= 0 || dest.size.height <= 0 || state.opacity == 0 || textureWidth <= 0 ||
        textureHeight <= 0)
    {
        return;
    }
    const Space& space = current().space;
    const AffineTransform& t = state.transform;
    SDL_SetTextureBlendMode(texture, blendMode(state.blend));
    if (!rotated && axisAligned(t))
    {
        Point a = space.toPixel(t.apply(dest.origin));
        Point b = space.toPixel(t.apply(Point(dest.getMaxX(), dest.getMaxY())));
        int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
        int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
        int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
        int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
        if (x1 <= x0 || y1 <= y0)
        {
            return;
        }
        SDL_Rect src = {static_cast<int>(std::lround(source.origin.x)),
                        static_cast<int>(std::lround(source.origin.y)),
                        static_cast<int>(std::lround(source.size.width)),
                        static_cast<int>(std::lround(source.size.height))};
        SDL_Rect dst = {x0, y0, x1 - x0, y1 - y0};
        int flip = SDL_FLIP_NONE;
        // Sorting the corners has lost the transform's mirroring, so it is put back as a flip. A
        // mirroring transform and flipX cancel each other: a = -1 with flipX set gives no
        // horizontal flip.
        if ((t.a < 0) != flipX)
        {
            flip |= SDL_FLIP_HORIZONTAL;
        }
        if ((t.d < 0) != flipY)
        {
            flip |= SDL_FLIP_VERTICAL;
        }
        SDL_SetTextureColorMod(texture, state.color.r, state.color.g, state.color.b);
        SDL_SetTextureAlphaMod(texture, state.opacity);
        SDL_RenderCopyEx(m_renderer, texture, &src, &dst, 0, nullptr,
                         static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Texture coordinates of the picture's corners: top-left, top-right,
    // bottom-right, bottom-left.
    float sx = source.origin.x, sy = source.origin.y;
    float sw = source.size.width, sh = source.size.height;
    Point uv[4];
    // The picture's top-left corner lies at the top-right of the stored part. A 30 x 50 part at
    // (10, 20) is stored 50 wide and 30 high, so its corners are read at (60, 20), (60, 50), (10,
    // 50) and (10, 20).
    if (rotated)
    {
        // Stored turned a quarter clockwise: sh wide, sw high.
        uv[0] = Point(sx + sh, sy);
        uv[1] = Point(sx + sh, sy + sw);
        uv[2] = Point(sx, sy + sw);
        uv[3] = Point(sx, sy);
    }
    else
    {
        uv[0] = Point(sx, sy);
        uv[1] = Point(sx + sw, sy);
        uv[2] = Point(sx + sw, sy + sh);
        uv[3] = Point(sx, sy + sh);
    }
    // Corners are swapped after the stored turn has been accounted for, so the flips work along
    // the picture's own sides, however it is stored.
    if (flipX)
    {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flipY)
    {
        std::swap(uv[0], uv[3]);
        std::swap(uv[1], uv[2]);
    }
    // In the same order as uv. Mirroring by the transform needs no flip here, since the corners
    // move with it.
    const Point corners[4] = {
        Point(dest.getMinX(), dest.getMaxY()), Point(dest.getMaxX(), dest.getMaxY()),
        Point(dest.getMaxX(), dest.getMinY()), Point(dest.getMinX(), dest.getMinY())};
    SDL_Color c = tinted(Color4B(255, 255, 255, 255), state);
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i)
    {
        Point p = space.toPixel(t.apply(corners[i]));
        vertices[i] = SDL_Vertex{SDL_FPoint{p.x, p.y}, c,
                                 SDL_FPoint{uv[i].x / textureWidth, uv[i].y / textureHeight}};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(m_renderer, texture, vertices, 4, indices, 6);
}

void SdlRenderer::drawPicture(const DrawState& state, const PictureQuad& quad)
{
    const Picture* pic = picture(quad.texture);
    if (!pic)
    {
        drawPlaceholder(state, quad.dest, quad.name);
        return;
    }
    drawTexture(pic->texture, pic->width, pic->height, quad.source, quad.rotated, quad.dest,
                quad.flipX, quad.flipY, state);
}

void SdlRenderer::drawPlaceholder(const DrawState& state, const Rect& dest, const std::string& name)
{
    if (dest.size.width <= 0 || dest.size.height <= 0)
    {
        return;
    }
    PlaceholderArt art = PlaceholderArt::forPicture(name);
    // Shrinks the unit shape about its centre and lays it over the box: a part of 0.8 gives an
    // inset of 0.1, so 0 goes to 0.1, 0.5 stays and 1 goes to 0.9.
    auto inBox = [&](const std::vector<Point>& unit, float part)
    {
        std::vector<Point> points;
        float inset = (1 - part) / 2;
        for (const Point& p : unit)
        {
            points.push_back(Point(dest.origin.x + (inset + p.x * part) * dest.size.width,
                                   dest.origin.y + (inset + p.y * part) * dest.size.height));
        }
        return points;
    };
    // Ordinary alpha blending whatever the node asks for, so the placeholder's colours are not
    // added to or multiplied with what is below.
    DrawState shape = state;
    shape.blend = BlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    TextBlock label;
    label.box = dest;
    label.alignX = 0.5f;
    label.alignY = 0.5f;
    label.text = art.getLabel();
    Color3B textColor(0, 0, 0);
    if (art.isStone())
    {
        std::vector<Point> unit = art.outline();
        fillPolygon(shape, inBox(unit, 1), art.getOutline());
        fillPolygon(shape, inBox(unit, STONE_FILL_PART), art.getFill());
        label.fontSize = dest.size.height * STONE_LABEL_PART;
    }
    else
    {
        // fillRect takes its colour from the state alone, so the box's colours go into a copy,
        // multiplied by the node's tint and opacity.
        DrawState fill = shape;
        const Color4B& outline = art.getOutline();
        fill.color =
            Color3B(scaleByte(outline.r, state.color.r), scaleByte(outline.g, state.color.g),
                    scaleByte(outline.b, state.color.b));
        fill.opacity = scaleByte(outline.a, state.opacity);
        fillRect(fill, dest);
        // At most a quarter of the shorter side, so at least half of it is left inside: a box 4
        // high gets a border of 1 and an inner height of 2.
        float border =
            std::min(PLACEHOLDER_BORDER, std::min(dest.size.width, dest.size.height) / 4);
        const Color4B& inside = art.getFill();
        fill.color = Color3B(scaleByte(inside.r, state.color.r), scaleByte(inside.g, state.color.g),
                             scaleByte(inside.b, state.color.b));
        fill.opacity = scaleByte(inside.a, state.opacity);
        Rect inner(dest.origin.x + border, dest.origin.y + border, dest.size.width - 2 * border,
                   dest.size.height - 2 * border);
        fillRect(fill, inner);
        label.box = inner;
        label.wrap = true;
        label.fontSize = std::min(PLACEHOLDER_FONT_SIZE, inner.size.height * PLACEHOLDER_FONT_PART);
        // The weights add up to 1000, so the result stays within 0 to 255: a fill of (200, 120,
        // 40) gives 134 and takes white letters. The fill is judged before tinting.
        int luminance = (inside.r * 299 + inside.g * 587 + inside.b * 114) / 1000;
        textColor = luminance > DARK_TEXT_LUMINANCE ? Color3B(0, 0, 0) : Color3B(255, 255, 255);
    }
    if (!label.text.empty())
    {
        drawTextIn(shape, label, textColor);
    }
}

void SdlRenderer::drawText(const DrawState& state, const TextBlock& text)
{
    drawTextIn(state, text, state.color);
}

// Has the text rendered at its size on the target and then lays it in the box. The colour given
// replaces the state's tint, which lets drawPlaceholder choose black or white.
void SdlRenderer::drawTextIn(const DrawState& state, const TextBlock& text, const Color3B& color)
{
    if (text.text.empty() || text.fontSize <= 0 || state.opacity == 0)
    {
        return;
    }
    const AffineTransform& t = state.transform;
    const float scale = current().space.scale;
    // Lengths of the transformed unit axes, so rotation does not change the letter size. A node
    // scale of 2 and a space scale of 2 turn a font size of 12 into 48 pixels.
    float pixelsX = std::hypot(t.a, t.b) * scale;
    float pixelsY = std::hypot(t.c, t.d) * scale;
    if (pixelsX <= 0 || pixelsY <= 0)
    {
        return;
    }
    int pixelSize = static_cast<int>(std::lround(text.fontSize * pixelsY));
    int wrap = text.wrap ? static_cast<int>(text.box.size.width * pixelsX) : 0;
    if (pixelSize < 1 || (text.wrap && wrap < 1))
    {
        return;
    }
    int w = 0, h = 0;
    SDL_Texture* picture =
        m_text->render(m_renderer, text.text, pixelSize, wrap, text.alignX, w, h);
    if (!picture || w <= 0 || h <= 0)
    {
        return;
    }
    // In node units, scaled down to fit the box.
    float width = w / pixelsX;
    float height = h / pixelsY;
    float fit = 1;
    // A box side of zero sets no limit. The height test starts from the width's factor and can
    // only lower it: 200 x 50 in a box of 100 x 20 gets 0.5, is still 25 high, then gets 20 / 50 =
    // 0.4 and ends as 80 x 20.
    if (text.box.size.width > 0 && width > text.box.size.width)
    {
        fit = text.box.size.width / width;
    }
    if (text.box.size.height > 0 && height * fit > text.box.size.height)
    {
        fit = text.box.size.height / height;
    }
    width *= fit;
    height *= fit;
    Rect dest(text.box.origin.x + (text.box.size.width - width) * text.alignX,
              text.box.origin.y + (text.box.size.height - height) * text.alignY, width, height);
    DrawState drawn = state;
    drawn.color = color;
    drawTexture(picture, w, h, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), false,
                dest, false, false, drawn);
}

// Gathers the sprites into one call to SDL. Without a picture they come out as plain coloured
// squares, not placeholders.
void SdlRenderer::drawPoints(const DrawState& state, const Texture2D* texture,
                             const std::vector<PointSprite>& points)
{
    if (points.empty() || state.opacity == 0)
    {
        return;
    }
    const Picture* pic = picture(texture);
    const Space& space = current().space;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const PointSprite& point : points)
    {
        if (point.size <= 0)
        {
            continue;
        }
        Color4B own(floatByte(point.color.r), floatByte(point.color.g), floatByte(point.color.b),
                    floatByte(point.color.a));
        SDL_Color c = tinted(own, state);
        float half = point.size / 2;
        const Point corners[4] = {Point(point.position.x - half, point.position.y + half),
                                  Point(point.position.x + half, point.position.y + half),
                                  Point(point.position.x + half, point.position.y - half),
                                  Point(point.position.x - half, point.position.y - half)};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Counted from the vertices so far, so skipped sprites leave no gap: the second one drawn
        // starts at 4 and uses 4, 5, 6, 4, 6, 7.
        int first = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i)
        {
            Point p = space.toPixel(state.transform.apply(corners[i]));
            vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, uv[i]});
        }
        for (int k : {0, 1, 2, 0, 2, 3})
        {
            indices.push_back(first + k);
        }
    }
    if (vertices.empty())
    {
        return;
    }
    // SDL takes the blend mode from the texture when there is one and from the renderer otherwise,
    // so both are set.
    SDL_BlendMode mode = blendMode(state.blend);
    SDL_Texture* drawn = pic ? pic->texture : nullptr;
    if (drawn)
    {
        SDL_SetTextureBlendMode(drawn, mode);
        SDL_SetTextureColorMod(drawn, 255, 255, 255);
        SDL_SetTextureAlphaMod(drawn, 255);
    }
    SDL_SetRenderDrawBlendMode(m_renderer, mode);
    SDL_RenderGeometry(m_renderer, drawn, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

// Clips are stored in pixels of the current target, already cut by the ones around them, so
// applyClip needs just the last.
void SdlRenderer::pushClip(const DrawState& state, const Rect& rect)
{
    const Space& space = current().space;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Point& corner :
         {rect.origin, Point(rect.getMaxX(), rect.getMinY()), Point(rect.getMaxX(), rect.getMaxY()),
          Point(rect.getMinX(), rect.getMaxY())})
    {
        Point p = space.toPixel(state.transform.apply(corner));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    Clip clip{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    clip.w = std::max(0, static_cast<int>(std::lround(x1)) - clip.x);
    clip.h = std::max(0, static_cast<int>(std::lround(y1)) - clip.y);
    std::vector<Clip>& clips = current().clips;
    if (!clips.empty())
    {
        const Clip& outer = clips.back();
        // An inner clip can only shrink: 80 to 150 within 0 to 100 leaves 80 to 100. With no
        // overlap the size is held at 0 instead of going negative, and nothing shows.
        int left = std::max(clip.x, outer.x);
        int top = std::max(clip.y, outer.y);
        int right = std::min(clip.x + clip.w, outer.x + outer.w);
        int bottom = std::min(clip.y + clip.h, outer.y + outer.h);
        clip = Clip{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    clips.push_back(clip);
    applyClip();
}

// Must pair with a pushClip on the same target: the first clip in the screen's list is the
// screen's own, set by beginFrame.
void SdlRenderer::popClip()
{
    std::vector<Clip>& clips = current().clips;
    if (!clips.empty())
    {
        clips.pop_back();
    }
    applyClip();
}

// Sends drawing to a texture the size of the surface, made at the first group and then reused, so
// one group must end before another begins.
void SdlRenderer::beginGroup()
{
    if (!m_group)
    {
        m_group = SDL_CreateTexture(m_renderer, PIXEL_FORMAT, SDL_TEXTUREACCESS_TARGET, m_width,
                                    m_height);
        if (!m_group)
        {
            logWarning("cross-fade picture not made: %s", SDL_GetError());
        }
    }
    // Without one the group is drawn straight onto what is below.
    Target group{m_group, current().space, current().clips};
    // Pushed even without a texture, so that endGroup takes off this entry and not the one below.
    // It starts with a copy of the current mapping and clips, so nodes land where they would have
    // without the group.
    m_targets.push_back(group);
    if (m_group)
    {
        useTarget(current());
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
        SDL_RenderClear(m_renderer);
    }
}

void SdlRenderer::endGroup(uint8_t opacity)
{
    if (m_targets.size() < 2)
    {
        return;
    }
    SDL_Texture* group = current().texture;
    m_targets.pop_back();
    useTarget(current());
    if (group)
    {
        SDL_SetTextureBlendMode(group, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(group, 255, 255, 255);
        // Applied once to the finished picture, so overlapping nodes fade as one; fading each by
        // itself would let the lower ones show through.
        SDL_SetTextureAlphaMod(group, opacity);
        SDL_RenderCopy(m_renderer, group, nullptr, nullptr);
    }
}

void SdlRenderer::beginTarget(const Texture2D* target)
{
    if (!target)
    {
        return;
    }
    auto it = m_pictures.find(target);
    // An entry with a null picture can already be here, left by a lookup in picture before the
    // first drawing; it is replaced, hence insert_or_assign below.
    if (it == m_pictures.end() || !it->second.texture)
    {
        const Size& size = target->getContentSize();
        int w = std::max(1, std::min(MAX_TARGET_SIDE, static_cast<int>(std::lround(size.width))));
        int h = std::max(1, std::min(MAX_TARGET_SIDE, static_cast<int>(std::lround(size.height))));
        Picture made{SDL_CreateTexture(m_renderer, PIXEL_FORMAT, SDL_TEXTUREACCESS_TARGET, w, h), w,
                     h};
        if (made.texture)
        {
            SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
            // Cleared only when made, so later calls draw over the pixels already there. This
            // switch bypasses m_targets; useTarget at the end brings SDL and the stack back in
            // step.
            SDL_SetRenderTarget(m_renderer, made.texture);
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
            SDL_RenderClear(m_renderer);
        }
        else
        {
            logWarning("render texture picture not made: %s", SDL_GetError());
        }
        it = m_pictures.insert_or_assign(target, made).first;
    }
    Space space;
    space.height = static_cast<float>(it->second.height);
    m_targets.push_back(Target{it->second.texture, space, {}});
    // SDL takes a null target for the screen, so without the empty clip the drawing would land
    // there. A later pushClip cannot widen it.
    if (!it->second.texture)
    {
        // Nowhere to draw: nothing is drawn.
        current().clips.push_back(Clip{0, 0, 0, 0});
    }
    useTarget(current());
}

void SdlRenderer::endTarget()
{
    if (m_targets.size() < 2)
    {
        return;
    }
    m_targets.pop_back();
    useTarget(current());
}

} // namespace engine
