// Sprite sheets and picture headers are shipped data read at run time.
#include "engine/base/AutoreleasePool.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Gives the same raw bytes first to the PNG size reader, then as sheet text to the sprite frame
// cache.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace engine;
    Size picture;
    Texture2D::readPngSize(data, size, picture);

    Texture2D* texture = TextureCache::getInstance().addImage("fuzz/sheet.png");
    // The explicit size keeps zero bytes inside the text.
    std::string text(reinterpret_cast<const char*>(data), size);
    SpriteFrameCache::getInstance().addSpriteFramesWithText(text, "fuzz/sheet.plist", texture);
    // The cache is shared between calls, so frames left here could affect the next input.
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    AutoreleasePool::getInstance().drainAll();
    return 0;
}
