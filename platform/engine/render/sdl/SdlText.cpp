/*
 * Turns strings into white SDL textures with SDL_ttf and keeps them for reuse. A call to render
 * looks in the cache first; on a miss it takes a font of the wanted size, cleans the text, draws
 * it to a surface and uploads that as a texture. Each use is stamped with the frame counter, and
 * endFrame drops what has gone stale. The textures belong to the renderer given to render, so
 * clear or the destructor must run before that renderer is destroyed.
 */
#include "engine/render/sdl/SdlText.h"

#include "engine/base/Logger.h"


#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine
{

namespace
{
// Frames a text picture is kept without being drawn.
const unsigned long KEEP_FRAMES = 120;
const int MAX_PIXEL_SIZE = 512;
const int MAX_WRAP_PIXELS = 16384;
const char REPLACEMENT = '?';

// Gives the length of the UTF-8 sequence at i, or 0 when a byte does not fit or the text ends too
// soon. The top bits of the lead byte decide: 0xE2 >> 4 is 14, so 3 bytes, while a stray 0x80
// matches no case.
std::size_t sequenceLength(const std::string& s, std::size_t i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
    if (len == 0 || i + len > s.size())
    {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k)
    {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
        {
            return 0;
        }
    }
    return len;
}
} // namespace

SdlText::SdlText(const std::string& fontFile)
    : m_fontFile(fontFile)
{
    m_ready = TTF_Init() == 0;
    if (!m_ready)
    {
        logWarning("text drawing off: %s", TTF_GetError());
    }
}

SdlText::~SdlText()
{
    clear();
    for (auto& entry : m_fonts)
    {
        TTF_CloseFont(entry.second);
    }
    if (m_ready)
    {
        TTF_Quit();
    }
}

std::string SdlText::sanitize(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        std::size_t len = sequenceLength(text, i);
        if (len == 0)
        {
            // Only one byte is given up and reading resumes at the next: 0xE2 0x82 at the end of
            // the text becomes two question marks.
            out += REPLACEMENT;
            ++i;
        }
        else
        {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

_TTF_Font* SdlText::font(int pixelSize)
{
    auto it = m_fonts.find(pixelSize);
    if (it != m_fonts.end())
    {
        return it->second;
    }
    if (!m_ready || m_failed)
    {
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(m_fontFile.c_str(), pixelSize);
    if (!f)
    {
        logWarning("font not readable: %s (%s)", m_fontFile.c_str(), TTF_GetError());
        // After one failure no further size is tried; sizes already open are still found.
        m_failed = true;
        return nullptr;
    }
    m_fonts[pixelSize] = f;
    return f;
}

SDL_Texture* SdlText::render(SDL_Renderer* renderer, const std::string& text, int pixelSize,
                             int wrapPixels, float alignX, int& w, int& h)
{
    if (text.empty() || pixelSize < 1)
    {
        return nullptr;
    }
    // The clamped values go into the key and the picture, so sizes 600 and 800 share one at 512; w
    // and h tell the caller its real size.
    pixelSize = std::min(pixelSize, MAX_PIXEL_SIZE);
    wrapPixels = std::max(0, std::min(wrapPixels, MAX_WRAP_PIXELS));
    int align = alignX < 0.25f   ? TTF_WRAPPED_ALIGN_LEFT
                : alignX > 0.75f ? TTF_WRAPPED_ALIGN_RIGHT
                                 : TTF_WRAPPED_ALIGN_CENTER;
    std::string key = text;
    key += '\0';
    key +=
        std::to_string(pixelSize) + ":" + std::to_string(wrapPixels) + ":" + std::to_string(align);
    auto it = m_cache.find(key);
    if (it != m_cache.end())
    {
        it->second.lastUsed = m_frame;
        w = it->second.width;
        h = it->second.height;
        return it->second.texture;
    }
    TTF_Font* f = font(pixelSize);
    if (!f)
    {
        return nullptr;
    }
    // The font is shared by the texts of its size, so the alignment is set anew before each
    // drawing.
    TTF_SetFontWrappedAlign(f, align);
    const SDL_Color white = {255, 255, 255, 255};
    std::string clean = sanitize(text);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(f, clean.c_str(), white, static_cast<Uint32>(wrapPixels));
    if (!surface)
    {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    Entry entry{texture, surface->w, surface->h, m_frame};
    SDL_FreeSurface(surface);
    if (!texture)
    {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    m_cache[key] = entry;
    w = entry.width;
    h = entry.height;
    return texture;
}

void SdlText::endFrame()
{
    ++m_frame;
    for (auto it = m_cache.begin(); it != m_cache.end();)
    {
        // A picture last used at frame 10 is still kept at 130 and goes at 131.
        if (m_frame - it->second.lastUsed > KEEP_FRAMES)
        {
            SDL_DestroyTexture(it->second.texture);
            it = m_cache.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void SdlText::clear()
{
    for (auto& entry : m_cache)
    {
        SDL_DestroyTexture(entry.second.texture);
    }
    m_cache.clear();
}

} // namespace engine
