// Arbitrary bytes through a memory pipe into the frame reader. Every event
// that comes out must write back without failure, and write-read-write must
// give the same bytes (the same layout for a hero with equipment, see
// below). No input may crash the reader, however deep its records nest.

#include "GameEvent.h"
#include "IOException.h"
#include "InputStream.h"
#include "MemoryFactory.h"
#include "OutputStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

std::vector<unsigned char> write(const GameEventPtr& e)
{
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    os << e;
    std::vector<unsigned char> out(io->available());
    if (!out.empty() && io->read(&out[0], static_cast<int>(out.size())) != int(out.size()))
    {
        abort();
    }
    return out;
}

GameEventPtr read(const unsigned char* data, size_t size, int* left)
{
    IOPtr io = MemoryFactory::createMemory();
    if (size > 0)
    {
        io->write(data, static_cast<int>(size));
    }
    InputStream is(io);
    GameEventPtr e;
    is >> e;
    *left = io->available();
    return e;
}

// A hero re-wears its equipment when read, so extreme bonuses that saturate
// need not give the same values twice (the layout stays the same).
bool wearsEquipment(const std::vector<unsigned char>& frame)
{
    static const std::string name = std::string("\x09\x00\x00\x00", 4) + "Equipment";
    return std::search(frame.begin(), frame.end(), name.begin(), name.end()) != frame.end();
}

} // namespace

// Records nested deep and frames beyond the reader's bound need inputs far
// larger than libFuzzer's default of 4096 bytes. A -max_len on the command
// line comes later and still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::string maxLen = "-max_len=" + std::to_string(2 * GameEvent::kMaxFrameBytes);
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, &maxLen[0]);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameEventPtr e;
    int left = 0;
    try
    {
        e = read(data, size, &left);
    }
    catch (const IOException&)
    {
        return 0;
    }
    catch (const char*)
    {
        return 0;
    }
    if (!e)
    {
        return 0;
    }
    std::vector<unsigned char> first = write(e);
    GameEventPtr back = read(first.empty() ? NULL : &first[0], first.size(), &left);
    if (!back)
    {
        abort();
    }
    const GameEvent& original = *e;
    const GameEvent& copy = *back;
    if (typeid(copy) != typeid(original) || left != 0 || copy.m_playerId != original.m_playerId)
    {
        abort();
    }
    std::vector<unsigned char> second = write(back);
    if (first.size() != second.size() || (first != second && !wearsEquipment(first)))
    {
        abort();
    }
    return 0;
}
