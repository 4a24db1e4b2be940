#ifndef GAME_TESTS_SUPPORT_RECORDBYTES_H
#define GAME_TESTS_SUPPORT_RECORDBYTES_H

#include <vector>

#include "MemoryFactory.h"
#include "SerializableObj.h"
#include "StreamOperators.h"

typedef std::vector<unsigned char> RecordBytes;

// The bytes a value writes to a stream.
template <class T> RecordBytes bytesOf(const T& value)
{
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    os << value;
    RecordBytes bytes(static_cast<size_t>(io->available()));
    if (!bytes.empty())
    {
        io->read(bytes.data(), static_cast<int>(bytes.size()));
    }
    return bytes;
}

// The body a record writes, without the shared-record header.
inline RecordBytes bodyOf(const SerializableObj& record)
{
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    record.writeTo(os);
    RecordBytes bytes(static_cast<size_t>(io->available()));
    if (!bytes.empty())
    {
        io->read(bytes.data(), static_cast<int>(bytes.size()));
    }
    return bytes;
}

// Reads a value from the bytes; left tells how many bytes were not read.
template <class T> void readBytes(const RecordBytes& bytes, T& value, int* left = nullptr)
{
    IOPtr io = MemoryFactory::createMemory();
    if (!bytes.empty())
    {
        io->write(bytes.data(), static_cast<int>(bytes.size()));
    }
    InputStream is(io);
    is >> value;
    if (left != nullptr)
    {
        *left = io->available();
    }
}

// Little-endian int32 bytes, for writing expected streams by hand.
inline void appendInt(RecordBytes& bytes, int value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(
            static_cast<unsigned char>((static_cast<unsigned>(value) >> (8 * i)) & 0xff));
    }
}

#endif
