#pragma once

#include <map>
#include <string>

namespace engine
{

// The persistent key/value store: string values by key, kept in one file.
// Values live in memory; flush() writes the whole store to a temporary file
// next to the store and renames it over the store, so the file on disk is
// always either the old or the new store, never a half-written one.
// Game thread only.
class UserDefault
{
public:
    // The store of the game, in "UserDefault.dat" under the writable path
    // (taken when the store is first used).
    static UserDefault& getInstance();

    // A store over the given file, loaded from it when it exists.
    explicit UserDefault(const std::string& path);

    std::string getStringForKey(const std::string& key,
                                const std::string& defaultValue = std::string()) const;
    void setStringForKey(const std::string& key, const std::string& value);

    // Writes the store to its file; false (file unchanged) when that fails.
    bool flush();

    const std::string& getFilePath() const { return m_path; }

    // Reads the entries of a store file's bytes into out, up to the first
    // damaged entry; false when the bytes are not a whole, sound store.
    static bool parse(const std::string& data, std::map<std::string, std::string>& out);

private:
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    void load();
    std::string serialize() const;

    std::string m_path;
    std::map<std::string, std::string> m_values;
};

} // namespace engine
