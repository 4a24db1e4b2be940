/*
 * Fills a map of sprite frames from property lists parsed with TinyXML and hands the frames out by
 * name. Sheets read from a file and sheets given as text meet in parse, which settles the texture,
 * reads each frame in the layout its format number selects and passes it to addSpriteFrame. The
 * cache holds one reference for each name in m_frames. m_sheets records which names a file
 * brought, so that the file is not read twice and its frames can be removed together.
 */
#include "engine/textures/SpriteFrameCache.h"

#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/TextureCache.h"

#include <cmath>
#include <cstdlib>
#include <tinyxml.h>

namespace engine
{

namespace
{

// A <dict> as pairs of key text and value element.
std::map<std::string, const TiXmlElement*> readDict(const TiXmlElement* dict)
{
    // Null gives an empty map, so a sheet without metadata needs no special case. The elements
    // stay owned by the document and are valid only while it lives; for a key given twice the last
    // value wins.
    std::map<std::string, const TiXmlElement*> out;
    if (!dict)
        return out;
    const TiXmlElement* e = dict->FirstChildElement();
    while (e)
    {
        if (std::string(e->Value()) != "key")
        {
            e = e->NextSiblingElement();
            continue;
        }
        const char* key = e->GetText();
        const TiXmlElement* value = e->NextSiblingElement();
        if (!value)
            break;
        out[key ? key : ""] = value;
        e = value->NextSiblingElement();
    }
    return out;
}

const TiXmlElement* entry(const std::map<std::string, const TiXmlElement*>& dict,
                          const std::string& key)
{
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : it->second;
}

std::string text(const TiXmlElement* e)
{
    const char* t = e ? e->GetText() : nullptr;
    return t ? t : "";
}

float number(const TiXmlElement* e)
{
    std::string t = text(e);
    float v = std::strtof(t.c_str(), nullptr);
    // Text that is no number gives 0 from strtof, and infinity or NaN is turned into 0 too, so no
    // such value reaches a rectangle.
    return std::isfinite(v) ? v : 0;
}

bool flag(const TiXmlElement* e)
{
    // A property list writes a boolean as an element named true or false, so the name counts, not
    // the text.
    return e && std::string(e->Value()) == "true";
}

// The numbers of "{{x,y},{w,h}}" or "{x,y}", in order; missing ones are 0.
std::vector<float> numbers(const std::string& s, std::size_t count)
{
    std::vector<float> out;
    const char* p = s.c_str();
    while (*p && out.size() < count)
    {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.')
        {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or point is no number and leaves end at p; stepping on keeps the loop
            // from hanging.
            if (end == p)
            {
                ++p;
                continue;
            }
            out.push_back(std::isfinite(v) ? v : 0);
            p = end;
        }
        else
            ++p;
    }
    // With count 4, "{{2,3},{10}}" gives 2, 3, 10, 0, so callers can index without checking the
    // size.
    out.resize(count, 0);
    return out;
}

std::string folderOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance()
{
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::~SpriteFrameCache()
{
    removeAllSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    return addSpriteFramesWithFile(plist, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile)
{
    // Sheets are known by the name as given, not by the full path. One already read counts as
    // success, and textureFile is then ignored.
    if (m_sheets.count(plist))
        return true;
    std::string data;
    FileUtils& files = FileUtils::getInstance();
    if (!files.getFileData(files.fullPathForFilename(plist), data))
    {
        logWarning("sprite sheet missing: %s", plist.c_str());
        return false;
    }
    std::vector<std::string> names;
    if (!parse(data, plist, textureFile, nullptr, &names))
    {
        logWarning("sprite sheet not readable: %s", plist.c_str());
        return false;
    }
    // Recorded only after success, so a sheet that failed can be tried again.
    m_sheets[plist] = names;
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithText(const std::string& text,
                                               const std::string& sheetPath, Texture2D* texture)
{
    // No list of names is asked for, so the text is not recorded as a loaded sheet and can be
    // parsed again.
    return parse(text, sheetPath, "", texture, nullptr);
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const
{
    return m_sheets.count(plist) > 0;
}

bool SpriteFrameCache::parse(const std::string& data, const std::string& sheetPath,
                             const std::string& textureFile, Texture2D* texture,
                             std::vector<std::string>* names)
{
    TiXmlDocument doc;
    // Bytes as they are: TinyXML's UTF-8 mode can read past the end of a
    // character cut short at the end of the text.
    doc.Parse(data.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (doc.Error())
        return false;
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return false;
    const TiXmlElement* top =
        std::string(root->Value()) == "plist" ? root->FirstChildElement("dict") : root;
    if (!top || std::string(top->Value()) != "dict")
        return false;
    auto sheet = readDict(top);
    const TiXmlElement* framesDict = entry(sheet, "frames");
    if (!framesDict || std::string(framesDict->Value()) != "dict")
        return false;
    auto metadata = readDict(entry(sheet, "metadata"));
    // A missing format reads as 0 and so selects the layout with separate number entries.
    long format = std::strtol(text(entry(metadata, "format")).c_str(), nullptr, 10);

    // The picture is chosen in this order: textureFile as it stands, a name from the metadata in
    // the sheet's folder, then the sheet's own path with .png.
    if (!texture)
    {
        std::string picture = textureFile;
        if (picture.empty())
        {
            std::string named = text(entry(metadata, "textureFileName"));
            if (named.empty())
                named = text(entry(metadata, "realTextureFileName"));
            if (!named.empty())
                picture = folderOf(sheetPath) + named;
            else
            {
                picture = sheetPath;
                std::size_t dot = picture.find_last_of('.');
                // A dot before a slash belongs to a folder: "ui/menu.plist" becomes "ui/menu.png",
                // but "v1.2/menu" becomes "v1.2/menu.png".
                if (dot != std::string::npos && picture.find('/', dot) == std::string::npos)
                    picture = picture.substr(0, dot);
                picture += ".png";
            }
        }
        texture = TextureCache::getInstance().addImage(picture);
        if (!texture)
            return false;
    }

    for (auto& item : readDict(framesDict))
    {
        auto f = readDict(item.second);
        Rect rect;
        bool rotated = false;
        Point offset;
        Size original;
        if (format == 0)
        {
            rect = Rect(number(entry(f, "x")), number(entry(f, "y")), number(entry(f, "width")),
                        number(entry(f, "height")));
            offset = Point(number(entry(f, "offsetX")), number(entry(f, "offsetY")));
            // The sign is dropped, so -64 counts as 64 and not as a missing size further down.
            original = Size(std::fabs(number(entry(f, "originalWidth"))),
                            std::fabs(number(entry(f, "originalHeight"))));
        }
        else if (format == 3)
        {
            std::vector<float> r = numbers(text(entry(f, "textureRect")), 4);
            std::vector<float> o = numbers(text(entry(f, "spriteOffset")), 2);
            std::vector<float> s = numbers(text(entry(f, "spriteSourceSize")), 2);
            rect = Rect(r[0], r[1], r[2], r[3]);
            offset = Point(o[0], o[1]);
            original = Size(s[0], s[1]);
            rotated = flag(entry(f, "textureRotated"));
        }
        else
        {
            std::vector<float> r = numbers(text(entry(f, "frame")), 4);
            std::vector<float> o = numbers(text(entry(f, "offset")), 2);
            std::vector<float> s = numbers(text(entry(f, "sourceSize")), 2);
            rect = Rect(r[0], r[1], r[2], r[3]);
            offset = Point(o[0], o[1]);
            original = Size(s[0], s[1]);
            rotated = flag(entry(f, "rotated"));
        }
        // Without a usable original size the frame counts as untrimmed: a 30 by 20 rectangle with
        // original 0 by 0 gets 30 by 20.
        if (original.width <= 0 || original.height <= 0)
            original = rect.size;
        addSpriteFrame(SpriteFrame::create(texture, rect, rotated, offset, original), item.first);
        if (names)
            names->push_back(item.first);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame)
        return;
    // A frame keeps its first name, even when it is added again under another.
    if (frame->getName().empty())
    {
        frame->setName(name);
    }
    // Retained before the old one is released, so that adding the same frame under the same name
    // again cannot free it.
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end())
    {
        it->second->release();
        it->second = frame;
    }
    else
        m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const
{
    // The pointer is borrowed: a caller that keeps it past a removal must retain it.
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    auto it = m_frames.find(name);
    if (it == m_frames.end())
        return;
    SpriteFrame* frame = it->second;
    m_frames.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    auto it = m_sheets.find(plist);
    if (it == m_sheets.end())
        return;
    // Copied because the entry holding the names is erased before they are used.
    std::vector<std::string> names = it->second;
    m_sheets.erase(it);
    for (const std::string& name : names)
        removeSpriteFrameByName(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    for (auto it = m_frames.begin(); it != m_frames.end();)
    {
        if (it->second->retainCount() == 1)
        {
            it->second->release();
            it = m_frames.erase(it);
        }
        else
            ++it;
    }
    // A sheet whose frames have all gone can be read again.
    for (auto it = m_sheets.begin(); it != m_sheets.end();)
    {
        bool any = false;
        for (const std::string& name : it->second)
            any = any || m_frames.count(name);
        it = any ? std::next(it) : m_sheets.erase(it);
    }
}

void SpriteFrameCache::removeAllSpriteFrames()
{
    // The maps are emptied before a frame is released, so code run by a release finds an empty
    // cache and no dangling pointer.
    std::map<std::string, SpriteFrame*> frames;
    frames.swap(m_frames);
    m_sheets.clear();
    for (auto& entry : frames)
        entry.second->release();
}

} // namespace engine
