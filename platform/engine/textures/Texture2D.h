#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <string>

namespace engine
{

// A picture as the headless engine knows it: its file and its size in
// pixels.
class Texture2D : public Object
{
public:
    static Texture2D* create(const std::string& path, const Size& size);
    ~Texture2D() override;

    const std::string& getPath() const { return m_path; }
    const Size& getContentSize() const { return m_size; }
    unsigned int getPixelsWide() const { return static_cast<unsigned int>(m_size.width); }
    unsigned int getPixelsHigh() const { return static_cast<unsigned int>(m_size.height); }

    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    void setPremultipliedAlpha(bool premultiplied) { m_premultiplied = premultiplied; }

    // Nearest-pixel sampling (alias) or smooth sampling.
    void setAliasTexParameters() { m_alias = true; }
    void setAntiAliasTexParameters() { m_alias = false; }
    bool isAliasTexParameters() const { return m_alias; }

    // Whether PVR pictures count as premultiplied when they are loaded.
    static void setPVRImagesHavePremultipliedAlpha(bool premultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

    // Width and height from the header of PNG bytes; false when the bytes
    // do not start a PNG picture.
    static bool readPngSize(const unsigned char* data, std::size_t length, Size& size);

private:
    friend class TextureCache;
    Texture2D() = default;

    std::string m_path;
    Size m_size;
    bool m_premultiplied = true;
    bool m_alias = false;
};

} // namespace engine
