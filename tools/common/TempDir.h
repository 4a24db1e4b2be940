#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A writable folder of a host program's own for one run, removed at the end.
// path() is empty when the folder could not be made; else it ends in '/'.
class TempDir
{
public:
    explicit TempDir(const std::string& prefix)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(&pattern[0]))
        {
            m_path = pattern + "/";
        }
    }
    ~TempDir()
    {
        if (!m_path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
