#ifndef GAME_ENGINE_FILEUTILS_H
#define GAME_ENGINE_FILEUTILS_H

#include <cstdio>
#include <functional>
#include <string>

// File access of the engine layer: where the shipped resources and the
// per-user writable files live, and the few file operations the game needs.
// Paths handed out by the two roots always end with '/'.
class FileUtils
{
public:
    static FileUtils& getInstance();

    // Folder of the shipped resources (read only).
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return m_resourceRoot; }

    // The resource folder the game asks for at launch. Kept only: the host
    // sets the resource root.
    void setResourceDirectory(const std::string& dir) { m_resourceDirectory = dir; }
    const std::string& getResourceDirectory() const { return m_resourceDirectory; }

    // Folder for files the game writes (downloads, saved copies).
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return m_writablePath; }

    // Full path of a resource: an absolute name is kept, a relative one is
    // taken under the resource root.
    std::string fullPathForFilename(const std::string& name) const;

    // True when path names an existing regular file.
    bool isFileExist(const std::string& path) const;

    // Reads the whole file into out; false (out emptied) when it cannot be read.
    bool getFileData(const std::string& path, std::string& out) const;

    // Replaces path with data as one step: the bytes go to a temporary file
    // in the same folder, which is flushed and renamed over path. On any
    // failure path is left as it was and the temporary file is removed.
    bool writeFileAtomically(const std::string& path, const std::string& data) const;

    // The same with a writer that prints into the temporary file; a false
    // result of the writer abandons the write.
    bool writeFileAtomically(const std::string& path,
                             const std::function<bool(FILE*)>& writer) const;

    // Creates one directory with mode 0777; true when it was made or already
    // existed.
    bool createDirectory(const std::string& path) const;

private:
    FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    std::string m_resourceRoot;
    std::string m_resourceDirectory;
    std::string m_writablePath;
};

#endif
