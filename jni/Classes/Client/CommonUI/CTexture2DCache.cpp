/*
 * Loads pictures and sprite frames on demand and remembers which ones it added to the engine's
 * shared caches. A frame request falls back to a texture request, and both note their additions in
 * one global record. Clearing walks that record, so entries that were already cached when
 * requested stay.
 */
#include "CommonUI/CTexture2DCache.h"

#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

CTexture2DCache g_Texture2DCache;

void CTexture2DCache::removeRecorded()
{
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const std::string& name : m_frameNames)
    {
        frames.removeSpriteFrameByName(name);
    }
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    for (const std::string& name : m_textureNames)
    {
        textures.removeTextureForKey(name);
    }
    // Without this reset, a later clear would also remove entries of these names that someone else
    // has cached since.
    m_frameNames.clear();
    m_textureNames.clear();
}

engine::Texture2D* findTexture2D(const std::string& name)
{
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    engine::Texture2D* texture = textures.textureForKey(name);
    if (texture != nullptr)
    {
        return texture;
    }
    texture = textures.addImage(name);
    // Recorded without checking the result, so a name that keeps failing is listed once per
    // attempt.
    g_Texture2DCache.recordTexture(name);
    return texture;
}

engine::SpriteFrame* findFrame(const std::string& name)
{
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* frame = frames.spriteFrameByName(name);
    if (frame != nullptr)
    {
        return frame;
    }
    engine::Texture2D* texture = findTexture2D(name);
    if (texture == nullptr)
    {
        // Leaves the frame cache and frame record untouched, so a later call tries the picture
        // again.
        return nullptr;
    }
    const engine::Size& size = texture->getContentSize();
    frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, size.width, size.height));
    frames.addSpriteFrame(frame, name);
    g_Texture2DCache.recordFrame(name);
    return frame;
}

void clearGameCache()
{
    g_Texture2DCache.removeRecorded();
}
