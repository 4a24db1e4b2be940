/*
 * Holds string settings in a map and moves them to and from one file of length-prefixed entries.
 * The constructor fills the map from the file; after that gets and sets touch memory only, so a
 * new value reaches the disk with the next successful flush(). serialize() writes the format that
 * parse() reads, so the two must change together.
 */
#include "engine/files/UserDefault.h"

#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"

#include <cstdio>

namespace engine
{

namespace
{
// File layout: the header line "KV1 <entry count>\n", then per entry
// "<key length> <value length>\n", the key bytes, the value bytes and "\n".
// Lengths make any byte safe in keys and values; the count shows a file cut
// short between two entries.
const char kHeader[] = "KV1 ";

// Reads decimal digits at pos up to the character end and leaves pos just behind it: "12 5" with
// end ' ' gives 12 and pos on the '5'. No digit, a wrong end character or the end of the data
// fails. A thirteenth digit fails too, which bounds the number.
bool readLength(const std::string& data, size_t& pos, char end, size_t& out)
{
    const size_t start = pos;
    out = 0;
    while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9')
    {
        if (pos - start >= 12)
        {
            return false;
        }
        out = out * 10 + static_cast<size_t>(data[pos] - '0');
        ++pos;
    }
    if (pos == start || pos >= data.size() || data[pos] != end)
    {
        return false;
    }
    ++pos;
    return true;
}

// "save/UserDefault.dat" gives "save"; a path without a slash gives an empty string, for which
// makeFolders() does nothing.
std::string parentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
// Creates the folder and every missing folder above it.
void makeFolders(const std::string& folder)
{
    size_t slash = 0;
    while (!folder.empty())
    {
        // Searching from slash + 1 skips the leading slash of an absolute path: "/a/b" creates
        // "/a", then "/a/b", where npos ends the loop.
        slash = folder.find('/', slash + 1);
        FileUtils::getInstance().createDirectory(folder.substr(0, slash));
        if (slash == std::string::npos)
        {
            return;
        }
    }
}
} // namespace

UserDefault& UserDefault::getInstance()
{
    static UserDefault store(FileUtils::getInstance().getWritablePath() + "UserDefault.dat");
    return store;
}

UserDefault::UserDefault(const std::string& path)
    : m_path(path)
{
    load();
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& defaultValue) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

bool UserDefault::flush()
{
    // The writable folder may not exist yet on a first start.
    makeFolders(parentFolder(m_path));
    if (FileUtils::getInstance().writeFileAtomically(m_path, serialize()))
    {
        return true;
    }
    // The values stay in memory, so a later flush() can try again.
    logError("UserDefault: cannot write %s", m_path.c_str());
    return false;
}

void UserDefault::load()
{
    std::string data;
    if (!FileUtils::getInstance().getFileData(m_path, data))
    {
        // A file that cannot be read leaves the store empty, and lookups then return their
        // defaults.
        return;
    }
    if (!parse(data, m_values))
    {
        logWarning("UserDefault: %s is damaged, %zu entries kept", m_path.c_str(), m_values.size());
    }
}

bool UserDefault::parse(const std::string& data, std::map<std::string, std::string>& out)
{
    const size_t headerLen = sizeof(kHeader) - 1;
    if (data.compare(0, headerLen, kHeader) != 0)
    {
        return false;
    }
    size_t pos = headerLen;
    size_t count = 0;
    if (!readLength(data, pos, '\n', count))
    {
        return false;
    }
    size_t found = 0;
    while (pos < data.size())
    {
        size_t keyLen = 0;
        size_t valueLen = 0;
        // The order matters: both lengths are read first, then the room for key, value and closing
        // newline is checked before a byte there is touched. readLength() never leaves pos beyond
        // the end, so the subtraction cannot wrap.
        if (!readLength(data, pos, ' ', keyLen) || !readLength(data, pos, '\n', valueLen) ||
            data.size() - pos < keyLen + valueLen + 1 || data[pos + keyLen + valueLen] != '\n')
        {
            return false;
        }
        out[data.substr(pos, keyLen)] = data.substr(pos + keyLen, valueLen);
        pos += keyLen + valueLen + 1;
        ++found;
    }
    // A header count of 3 with two whole entries returns false, though both are already in out.
    return found == count;
}

std::string UserDefault::serialize() const
{
    std::string out(kHeader);
    out += std::to_string(m_values.size());
    out += '\n';
    // The map iterates in key order, so equal stores give equal bytes. Key "hp" with value "10"
    // becomes "2 2\nhp10\n".
    for (const auto& entry : m_values)
    {
        out += std::to_string(entry.first.size());
        out += ' ';
        out += std::to_string(entry.second.size());
        out += '\n';
        out += entry.first;
        out += entry.second;
        out += '\n';
    }
    return out;
}

} // namespace engine
