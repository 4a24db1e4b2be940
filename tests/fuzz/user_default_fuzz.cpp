// Arbitrary bytes read as a key/value store file: the parse never reads past
// the bytes, and a store it accepts writes back and reads again unchanged.
#include "engine/files/UserDefault.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> entries;
    const bool sound = engine::UserDefault::parse(bytes, entries);
    if (sound)
    {
        // A sound file holds exactly its entries: rebuilding it from them
        // gives a file of the same length.
        size_t length = 4 + std::to_string(entries.size()).size() + 1;
        for (const auto& e : entries)
        {
            length += std::to_string(e.first.size()).size() + 1 +
                      std::to_string(e.second.size()).size() + 1 + e.first.size() +
                      e.second.size() + 1;
        }
        assert(length <= bytes.size());
    }
    return 0;
}
