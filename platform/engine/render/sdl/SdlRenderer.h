#pragma once

#include "engine/render/Renderer.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine
{

class SdlText;

// The SDL2 drawing back end. It draws in software into a surface of its
// own, the design area shown whole in it (scaled uniformly and centred,
// black borders); for a window it copies each finished frame into the
// window. Pictures are loaded from their files (PNG) on first use; one that
// cannot be loaded is drawn as its placeholder (see PlaceholderArt).
// Labels are drawn in one TrueType font, text larger than its box scaled
// down to fit it. It keeps what it made for a texture until the texture
// tells it that it goes, so it is to be the current renderer for as long as
// it lives.
class SdlRenderer : public Renderer
{
public:
    // Off-screen: no display is needed. Null when the surface cannot be
    // made.
    static boost::shared_ptr<SdlRenderer> createOffscreen(int width, int height);
    // Into a window of the host's (SDL video set up), of its size.
    static boost::shared_ptr<SdlRenderer> createForWindow(SDL_Window* window);

    // Use the factories; isReady tells whether the set-up worked.
    SdlRenderer(int width, int height, SDL_Window* window);
    ~SdlRenderer() override;
    bool isReady() const { return m_renderer != nullptr; }

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // A pixel of the last frame, from the top-left corner; clear black
    // outside.
    Color4B getPixel(int x, int y) const;
    // Writes the last frame as a PNG file, whole or not at all.
    bool writePng(const std::string& path) const;

    void beginFrame() override;
    void endFrame() override;
    void fillRect(const DrawState& state, const Rect& rect) override;
    void drawPicture(const DrawState& state, const PictureQuad& quad) override;
    bool hasPicture(const Texture2D* texture) override;
    void drawText(const DrawState& state, const TextBlock& text) override;
    void drawPoints(const DrawState& state, const Texture2D* texture,
                    const std::vector<PointSprite>& points) override;
    void pushClip(const DrawState& state, const Rect& rect) override;
    void popClip() override;
    void beginGroup() override;
    void endGroup(uint8_t opacity) override;
    void beginTarget(const Texture2D* target) override;
    void endTarget() override;
    void forgetTexture(const Texture2D* texture) override;

private:
    // Design units (y upwards) to the pixels of a target (y downwards).
    struct Space
    {
        float scale = 1;
        float left = 0;
        float bottom = 0;
        float height = 0;
        Point toPixel(const Point& p) const;
    };
    struct Clip
    {
        int x, y, w, h;
    };
    // What is drawn into: the surface (no texture), a group or a render
    // texture.
    struct Target
    {
        SDL_Texture* texture;
        Space space;
        std::vector<Clip> clips;
    };
    struct Picture
    {
        SDL_Texture* texture;
        int width;
        int height;
    };

    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Space screenSpace() const;
    Clip screenClip() const;
    Target& current() { return m_targets.back(); }
    void useTarget(const Target& target);
    void applyClip();
    const Picture* picture(const Texture2D* texture);
    void drawTexture(SDL_Texture* texture, int textureWidth, int textureHeight, const Rect& source,
                     bool rotated, const Rect& dest, bool flipX, bool flipY,
                     const DrawState& state);
    void fillPolygon(const DrawState& state, const std::vector<Point>& points,
                     const Color4B& color);
    void drawPlaceholder(const DrawState& state, const Rect& dest, const std::string& name);
    void drawTextIn(const DrawState& state, const TextBlock& text, const Color3B& color);
    void flush() const;

    int m_width = 0;
    int m_height = 0;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_group = nullptr;
    std::unique_ptr<SdlText> m_text;
    std::vector<Target> m_targets;
    std::map<const Texture2D*, Picture> m_pictures;
};

typedef boost::shared_ptr<SdlRenderer> SdlRendererPtr;

} // namespace engine
