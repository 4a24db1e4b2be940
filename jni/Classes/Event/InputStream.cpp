/*
 * Decodes bool, char, unsigned short and int values from an Input, building integers byte by byte
 * so the result does not depend on the host's byte order. Each typed read first loads the target's
 * current bytes into a buffer, lets the input overwrite them and reassembles the value. A short
 * read thus keeps the missing bytes and sets m_failed, which stays set until clearFailed.
 */
#include "InputStream.h"

#include <cassert>
#include <cstring>

InputStream::InputStream(InputPtr in)
    : m_in(in)
    , m_failed(false)
    , m_recordDepth(0)
{
}

int InputStream::available() const
{
    assert(m_in != NULL && "m_in!=NULL");
    return m_in->available();
}

// Passes the input's count straight back and does not touch m_failed, so callers must check for
// short or -1 results themselves.
int InputStream::read(void* buffer, int size)
{
    assert(m_in != NULL && "m_in!=NULL");
    return m_in->read(buffer, size);
}

// Reads size bytes over the given little-endian bytes; the bytes that do not
// arrive keep their old value.
bool InputStream::readLittleEndian(unsigned char* bytes, int size)
{
    assert(m_in != NULL && "m_in!=NULL");
    int got = m_in->read(bytes, size);
    if (got == size)
    {
        return true;
    }
    m_failed = true;
    return false;
}

bool InputStream::read(bool& value)
{
    unsigned char b = value ? 1 : 0;
    bool ok = readLittleEndian(&b, 1);
    // Any nonzero byte reads as true.
    value = b != 0;
    return ok;
}

bool InputStream::read(char& value)
{
    unsigned char b = static_cast<unsigned char>(value);
    bool ok = readLittleEndian(&b, 1);
    value = static_cast<char>(b);
    return ok;
}

bool InputStream::read(unsigned short& value)
{
    unsigned char b[2] = {static_cast<unsigned char>(value & 0xff),
                          static_cast<unsigned char>(value >> 8)};
    bool ok = readLittleEndian(b, 2);
    // Low byte first: bytes 0x8F, 0x00 give 143.
    value = static_cast<unsigned short>(b[0] | (b[1] << 8));
    return ok;
}

bool InputStream::read(int& value)
{
    unsigned int u = static_cast<unsigned int>(value);
    unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                          static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    bool ok = readLittleEndian(b, 4);
    // Assembled unsigned, because shifting a high byte of 0x80 or more into a signed int's top
    // bits could overflow.
    u = static_cast<unsigned int>(b[0]) | (static_cast<unsigned int>(b[1]) << 8) |
        (static_cast<unsigned int>(b[2]) << 16) | (static_cast<unsigned int>(b[3]) << 24);
    value = static_cast<int>(u);
    return ok;
}

bool InputStream::readInts(int* values, int count)
{
    assert(m_in != NULL && "m_in!=NULL");
    const int kChunk = 64;
    unsigned char bytes[kChunk * 4];
    bool ok = true;
    for (int first = 0; first < count; first += kChunk)
    {
        // For a count of 150 the chunks hold 64, 64 and 22 ints.
        const int n = count - first < kChunk ? count - first : kChunk;
        int* chunk = values + first;
        const int got = m_in->read(bytes, n * 4);
        if (got < n * 4)
        {
            // The bytes that did not arrive keep their old value.
            ok = false;
            m_failed = true;
            // Refills the gap from the old values. If 6 of 8 bytes arrive, bytes 6 and 7 come from
            // the upper half of chunk[1]; a result of -1 refills everything from byte 0.
            for (int b = got < 0 ? 0 : got; b < n * 4; ++b)
            {
                bytes[b] = static_cast<unsigned char>(static_cast<unsigned int>(chunk[b / 4]) >>
                                                      (8 * (b % 4)));
            }
        }
        for (int i = 0; i < n; ++i)
        {
            const unsigned char* b = bytes + 4 * i;
            chunk[i] = static_cast<int>(static_cast<unsigned int>(b[0]) |
                                        (static_cast<unsigned int>(b[1]) << 8) |
                                        (static_cast<unsigned int>(b[2]) << 16) |
                                        (static_cast<unsigned int>(b[3]) << 24));
        }
    }
    return ok;
}

// The operators drop the result so that reads can be chained; callers check failed() afterwards.
InputStream& InputStream::operator>>(bool& value)
{
    read(value);
    return *this;
}

InputStream& InputStream::operator>>(char& value)
{
    read(value);
    return *this;
}

InputStream& InputStream::operator>>(unsigned short& value)
{
    read(value);
    return *this;
}

InputStream& InputStream::operator>>(int& value)
{
    read(value);
    return *this;
}
