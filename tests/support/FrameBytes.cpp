/*
 * Runs events through the stream operators over an in-memory buffer, in both directions, and
 * builds byte sequences by hand from little-endian pieces. The put functions append to the
 * caller's vector, so the order of the calls is the order of the fields.
 */
#include "support/FrameBytes.h"

#include "InputStream.h"
#include "MemoryFactory.h"
#include "OutputStream.h"

#include <cstdio>

namespace testsupport
{

Bytes frameBytes(const GameEventPtr& e)
{
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    os << e;
    Bytes out(io->available());
    // Indexing an empty vector is undefined, so an empty stream skips the read.
    if (!out.empty())
    {
        io->read(&out[0], static_cast<int>(out.size()));
    }
    return out;
}

GameEventPtr readFrame(const Bytes& bytes, int* left)
{
    IOPtr io = MemoryFactory::createMemory();
    if (!bytes.empty())
    {
        io->write(&bytes[0], static_cast<int>(bytes.size()));
    }
    InputStream is(io);
    GameEventPtr e;
    is >> e;
    if (left != NULL)
    {
        *left = io->available();
    }
    return e;
}

void putShort(Bytes& b, unsigned short v)
{
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

void putInt(Bytes& b, int v)
{
    // Shifting an unsigned copy keeps negative values well defined: -1 gives ff ff ff ff.
    unsigned int u = static_cast<unsigned int>(v);
    for (int i = 0; i < 4; ++i)
    {
        b.push_back(static_cast<unsigned char>((u >> (8 * i)) & 0xff));
    }
}

void putString(Bytes& b, const std::string& s)
{
    // The length counts bytes and no terminator follows: "ab" gives 02 00 00 00 61 62.
    putInt(b, static_cast<int>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

std::string hex(const Bytes& b)
{
    std::string out;
    char buf[4];
    for (size_t i = 0; i < b.size(); ++i)
    {
        std::snprintf(buf, sizeof buf, "%02x", b[i]);
        if (i)
        {
            out += ' ';
        }
        out += buf;
    }
    return out;
}

Bytes frameHeader(unsigned short id, int playerId)
{
    Bytes b;
    putShort(b, id);
    putShort(b, id);
    putInt(b, playerId);
    return b;
}

Bytes nestedBattles(int depth)
{
    // A level costs 19 bytes going in and 5 coming out, plus one absent marker in the middle:
    // depth 2 gives 49 bytes, depth 0 just the marker.
    Bytes b;
    for (int i = 0; i < depth; ++i)
    {
        b.push_back(1);
        putString(b, "Battle");
        putInt(b, i);
        putInt(b, 1);
    }
    b.push_back(0);
    for (int i = 0; i < depth; ++i)
    {
        b.push_back(0);
        putInt(b, 1);
    }
    return b;
}

} // namespace testsupport
