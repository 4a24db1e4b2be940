/*
 * Keeps a picture's path, pixel size and alpha flag without decoding any pixels. The size can be
 * read from fixed offsets of a PNG header, and a dying texture tells the current renderer to
 * forget it.
 */
#include "engine/textures/Texture2D.h"

#include "engine/render/Renderer.h"

#include <cstring>

namespace engine
{

namespace
{
bool g_pvrPremultiplied = false;

unsigned int bigEndian32(const unsigned char* p)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not overflow a
    // signed int; 00 00 01 00 gives 256.
    return (static_cast<unsigned int>(p[0]) << 24) | (static_cast<unsigned int>(p[1]) << 16) |
           (static_cast<unsigned int>(p[2]) << 8) | static_cast<unsigned int>(p[3]);
}
} // namespace

Texture2D* Texture2D::create(const std::string& path, const Size& size)
{
    Texture2D* t = new Texture2D;
    t->m_path = path;
    t->m_size = size;
    t->autorelease();
    return t;
}

Texture2D::~Texture2D()
{
    Renderer::getCurrent().forgetTexture(this);
}

void Texture2D::setPVRImagesHavePremultipliedAlpha(bool premultiplied)
{
    g_pvrPremultiplied = premultiplied;
}

bool Texture2D::getPVRImagesHavePremultipliedAlpha()
{
    return g_pvrPremultiplied;
}

bool Texture2D::readPngSize(const unsigned char* data, std::size_t length, Size& size)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, chunk length, "IHDR", width, height.
    if (length < 24 || std::memcmp(data, signature, 8) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    unsigned int w = bigEndian32(data + 16);
    unsigned int h = bigEndian32(data + 20);
    // The format allows up to 2^31 - 1; zero is not a picture.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu)
        return false;
    // Written only on success: after a false return the caller's size is unchanged.
    size = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

} // namespace engine
