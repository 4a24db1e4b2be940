#ifndef GAME_TESTS_SUPPORT_SCOPEDTEMPDIR_H
#define GAME_TESTS_SUPPORT_SCOPEDTEMPDIR_H

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class ScopedTempDir
{
public:
    ScopedTempDir()
    {
        std::random_device rd;
        for (;;)
        {
            std::filesystem::path p = std::filesystem::temp_directory_path() /
                                      ("game-test-" + std::to_string(rd()) + std::to_string(rd()));
            if (std::filesystem::create_directory(p))
            {
                m_path = p.string() + "/";
                break;
            }
        }
    }
    ~ScopedTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    // The folder, ending with '/'.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

#endif
