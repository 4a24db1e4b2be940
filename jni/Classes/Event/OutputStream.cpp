/*
 * Turns typed values into bytes for the Output it holds. Typed writes go through writeBytes, which
 * succeeds when the whole block was accepted, while the raw write returns the Output's own count.
 * Multi-byte values go out low byte first, whatever the machine's byte order.
 */
#include "OutputStream.h"

#include <cassert>

OutputStream::OutputStream(OutputPtr out)
    : m_out(out)
{
}

int OutputStream::write(void const* buffer, int size)
{
    assert(m_out != NULL && "m_out!=NULL");
    return m_out->write(buffer, size);
}

bool OutputStream::writeBytes(const unsigned char* bytes, int size)
{
    assert(m_out != NULL && "m_out!=NULL");
    return m_out->write(bytes, size) == size;
}

bool OutputStream::write(bool value)
{
    unsigned char b = value ? 1 : 0;
    return writeBytes(&b, 1);
}

bool OutputStream::write(char value)
{
    unsigned char b = static_cast<unsigned char>(value);
    return writeBytes(&b, 1);
}

bool OutputStream::write(unsigned short value)
{
    unsigned char b[2] = {static_cast<unsigned char>(value & 0xff),
                          static_cast<unsigned char>(value >> 8)};
    return writeBytes(b, 2);
}

// Working on the unsigned value avoids implementation-defined shifts of negatives; -2 becomes FE
// FF FF FF.
bool OutputStream::write(int value)
{
    unsigned int u = static_cast<unsigned int>(value);
    unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                          static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return writeBytes(b, 4);
}

// Packs up to 64 ints per block in a stack buffer: 150 ints go out as 256, 256 and 88 bytes. A
// count of zero writes nothing and returns true.
bool OutputStream::writeInts(const int* values, int count)
{
    const int kChunk = 64;
    unsigned char bytes[kChunk * 4];
    bool ok = true;
    for (int first = 0; first < count; first += kChunk)
    {
        const int n = count - first < kChunk ? count - first : kChunk;
        for (int i = 0; i < n; ++i)
        {
            const unsigned int u = static_cast<unsigned int>(values[first + i]);
            unsigned char* b = bytes + 4 * i;
            b[0] = static_cast<unsigned char>(u);
            b[1] = static_cast<unsigned char>(u >> 8);
            b[2] = static_cast<unsigned char>(u >> 16);
            b[3] = static_cast<unsigned char>(u >> 24);
        }
        // writeBytes stands before && ok so that later blocks are still written after one fails.
        ok = writeBytes(bytes, n * 4) && ok;
    }
    return ok;
}

// The chained form drops the result of write; call write directly where a short write matters.
OutputStream& OutputStream::operator<<(bool value)
{
    write(value);
    return *this;
}

OutputStream& OutputStream::operator<<(char value)
{
    write(value);
    return *this;
}

OutputStream& OutputStream::operator<<(unsigned short value)
{
    write(value);
    return *this;
}

OutputStream& OutputStream::operator<<(int value)
{
    write(value);
    return *this;
}
