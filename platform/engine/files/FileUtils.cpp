/*
 * Resolves resource and writable folders and wraps a few POSIX file operations that report failure
 * as false. The two roots live in one shared instance and pass through withSlash(), so names can
 * simply be appended. Reading and writing take paths as given: callers apply fullPathForFilename()
 * or the writable path first.
 */
#include "engine/files/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string withSlash(const std::string& dir)
{
    // An empty folder stays empty, as adding a slash would turn it into the file system root.
    if (dir.empty() || dir.back() == '/')
    {
        return dir;
    }
    return dir + "/";
}

std::string defaultWritablePath()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are ignored here and for HOME; the last resort is the working directory.
    if (xdg != nullptr && xdg[0] == '/')
    {
        return withSlash(xdg) + "game/";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
    {
        return withSlash(home) + ".local/share/game/";
    }
    return "./";
}
} // namespace

FileUtils& FileUtils::getInstance()
{
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils()
    : m_resourceRoot("assets/")
    , m_writablePath(defaultWritablePath())
{
}

void FileUtils::setResourceRoot(const std::string& dir)
{
    m_resourceRoot = withSlash(dir);
}

void FileUtils::setWritablePath(const std::string& dir)
{
    m_writablePath = withSlash(dir);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (!name.empty() && name[0] == '/')
    {
        return name;
    }
    return m_resourceRoot + name;
}

bool FileUtils::isFileExist(const std::string& path) const
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while a directory does not.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::getFileData(const std::string& path, std::string& out) const
{
    out.clear();
    if (!isFileExist(path))
    {
        return false;
    }
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr)
    {
        return false;
    }
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), fp)) > 0)
    {
        out.append(buf, n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and a partial
    // read is then discarded.
    const bool ok = std::ferror(fp) == 0;
    std::fclose(fp);
    if (!ok)
    {
        out.clear();
    }
    return ok;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) const
{
    return writeFileAtomically(
        path, [&data](FILE* fp)
        { return data.empty() || std::fwrite(data.data(), 1, data.size(), fp) == data.size(); });
}

bool FileUtils::writeFileAtomically(const std::string& path,
                                    const std::function<bool(FILE*)>& writer) const
{
    if (path.empty())
    {
        return false;
    }
    // Sharing path's folder keeps both names on one file system, which rename needs.
    std::string tmpl = path + ".tmp.XXXXXX";
    // mkstemp fills in the X's in place and creates the file for its owner only, hence the mode
    // change after it.
    int fd = ::mkstemp(&tmpl[0]);
    if (fd < 0)
    {
        return false;
    }
    ::fchmod(fd, 0644);
    FILE* fp = ::fdopen(fd, "wb");
    if (fp == nullptr)
    {
        ::close(fd);
        ::unlink(tmpl.c_str());
        return false;
    }
    bool ok = writer(fp);
    // ok comes after each call in these conditions so that flush, sync and close still run when an
    // earlier step failed.
    ok = std::fflush(fp) == 0 && ok && std::ferror(fp) == 0;
    // Comes after fflush, since fsync cannot see bytes still in the stdio buffer.
    ok = ::fsync(::fileno(fp)) == 0 && ok;
    ok = std::fclose(fp) == 0 && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) == 0)
    {
        return true;
    }
    ::unlink(tmpl.c_str());
    return false;
}

bool FileUtils::createDirectory(const std::string& path) const
{
    if (::mkdir(path.c_str(), 0777) == 0)
    {
        return true;
    }
    // Parents are not created: a missing one gives false.
    return errno == EEXIST;
}
