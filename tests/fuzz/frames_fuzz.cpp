// Arbitrary bytes through a memory pipe into the frame reader. Every event
// that comes out must write back without failure, and write-read-write must
// give the same bytes.

#include "GameEvent.h"
#include "IOException.h"
#include "InputStream.h"
#include "MemoryFactory.h"
#include "OutputStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

} // namespace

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
    if (first != second)
    {
        abort();
    }
    return 0;
}
