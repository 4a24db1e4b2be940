#pragma once

#include <map>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine
{

// Text pictures in one TrueType font: white text on a clear ground, made
// once and kept while they are drawn (a picture not drawn for a while is
// dropped at a frame's end).
class SdlText
{
public:
    // The font is opened at each pixel size on first use; a font that
    // cannot be opened is logged once and no text is drawn.
    explicit SdlText(const std::string& fontFile);
    ~SdlText();

    // The picture of the text at a pixel size, its lines broken at '\n' and
    // at wrapPixels (0: only at '\n'), aligned 0 left to 1 right; null when
    // there is nothing to draw. w and h are its size in pixels.
    SDL_Texture* render(SDL_Renderer* renderer, const std::string& text, int pixelSize,
                        int wrapPixels, float alignX, int& w, int& h);
    void endFrame();
    void clear();

    // Text as valid UTF-8: a byte that starts no valid sequence becomes '?'.
    static std::string sanitize(const std::string& text);

private:
    struct Entry
    {
        SDL_Texture* texture;
        int width;
        int height;
        unsigned long lastUsed;
    };

    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;
    _TTF_Font* font(int pixelSize);

    std::string m_fontFile;
    bool m_ready = false;
    bool m_failed = false;
    std::map<int, _TTF_Font*> m_fonts;
    std::map<std::string, Entry> m_cache;
    unsigned long m_frame = 0;
};

} // namespace engine
