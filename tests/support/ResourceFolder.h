#ifndef GAME_TESTS_SUPPORT_RESOURCEFOLDER_H
#define GAME_TESTS_SUPPORT_RESOURCEFOLDER_H

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/FileUtils.h"
#include "support/ScopedTempDir.h"

// A fresh folder of shipped resources (pictures, sprite sheets, data files)
// that the engine reads from for as long as the object lives; the writable
// root is a fresh folder too.
class ResourceFolder
{
public:
    ResourceFolder()
        : m_oldResource(FileUtils::getInstance().getResourceRoot())
        , m_oldWritable(FileUtils::getInstance().getWritablePath())
    {
        FileUtils::getInstance().setResourceRoot(m_root.path());
        FileUtils::getInstance().setWritablePath(m_writable.path());
    }
    ~ResourceFolder()
    {
        FileUtils::getInstance().setResourceRoot(m_oldResource);
        FileUtils::getInstance().setWritablePath(m_oldWritable);
    }
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    // Writes a file under the folder, making its folders.
    void write(const std::string& name, const std::string& data) const
    {
        const std::filesystem::path path = m_root.path() + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << data;
    }
    // A picture of that size: the header of a PNG file.
    void writePicture(const std::string& name, unsigned int width, unsigned int height) const
    {
        write(name, pngHeader(width, height));
    }
    // A sprite sheet of frames of one size laid side by side over its
    // picture, which is written too ("effect/x.plist" over "effect/x.png").
    void writeSheet(const std::string& plist, const std::string& framePrefix, int frames,
                    unsigned int width, unsigned int height) const
    {
        const std::string picture = plist.substr(0, plist.size() - 6) + ".png";
        writePicture(picture, width * frames, height);
        std::string text = "<plist><dict><key>frames</key><dict>";
        for (int i = 1; i <= frames; ++i)
        {
            text += "<key>" + framePrefix + std::to_string(i) + ".png</key><dict><key>frame</key>" +
                    "<string>{{" + std::to_string(width * (i - 1)) + ",0},{" +
                    std::to_string(width) + "," + std::to_string(height) +
                    "}}</string><key>offset</key><string>{0,0}</string>" +
                    "<key>rotated</key><false/><key>sourceSize</key><string>{" +
                    std::to_string(width) + "," + std::to_string(height) + "}</string></dict>";
        }
        const std::string base = picture.substr(picture.find_last_of('/') + 1);
        text += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                "<key>textureFileName</key><string>" +
                base + "</string></dict></dict></plist>";
        write(plist, text);
    }

    const std::string& path() const { return m_root.path(); }

    static std::string pngHeader(unsigned int width, unsigned int height)
    {
        std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (unsigned int v : {width, height})
        {
            for (int shift = 24; shift >= 0; shift -= 8)
            {
                s.push_back(static_cast<char>((v >> shift) & 0xff));
            }
        }
        s += std::string("\x08\x06\0\0\0", 5);
        return s;
    }

private:
    ScopedTempDir m_root;
    ScopedTempDir m_writable;
    std::string m_oldResource;
    std::string m_oldWritable;
};

#endif
