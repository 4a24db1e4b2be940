#ifndef GAME_EVENT_MEMORYBLOCK_H
#define GAME_EVENT_MEMORYBLOCK_H

#include "IO.h"
#include "InputStream.h"
#include "OutputStream.h"

#include <cassert>
#include <cstring>

// A fixed block of SIZE bytes read and written first in, first out.
template <int SIZE> class MemoryBlock : public IO
{
public:
    MemoryBlock()
        : m_readPos(0)
        , m_writePos(0)
    {
    }

    int available() const override { return m_writePos - m_readPos; }

    int read(void* buffer, int size) override
    {
        assert(size >= 0 && "size>=0");
        assert((size == 0 || buffer != NULL) && "pBuf!=NULL");
        int n = m_writePos - m_readPos;
        if (size > n)
        {
            if (n == 0)
            {
                return -1;
            }
            size = n;
        }
        if (size > 0)
        {
            std::memcpy(buffer, m_buffer + m_readPos, static_cast<size_t>(size));
        }
        m_readPos += size;
        return size;
    }

    int write(void const* buffer, int size) override
    {
        assert(size >= 0 && "size>=0");
        assert((size == 0 || buffer != NULL) && "pBuf!=NULL");
        int n = SIZE - m_writePos;
        if (size > n)
        {
            if (n == 0)
            {
                return -1;
            }
            size = n;
        }
        if (size > 0)
        {
            std::memcpy(m_buffer + m_writePos, buffer, static_cast<size_t>(size));
        }
        m_writePos += size;
        return size;
    }

    // The unread bytes as an int count followed by the bytes.
    virtual void writeTo(OutputStream& os) const
    {
        int n = available();
        os << n;
        os.write(m_buffer + m_readPos, n);
    }

    // Resets the block and appends what the stream holds, in pieces of at
    // most 1024 bytes; a piece that arrives short is dropped.
    virtual void readFrom(InputStream& is)
    {
        reset();
        int n = 0;
        is >> n;
        char piece[1024];
        while (n > 0)
        {
            int size = n < 1024 ? n : 1024;
            int got = is.read(piece, size);
            if (got <= 0)
            {
                break;
            }
            if (got == size)
            {
                write(piece, size);
            }
            n -= got;
        }
    }

    const char* getReadBuffer() const { return m_buffer + m_readPos; }
    void reset()
    {
        m_readPos = 0;
        m_writePos = 0;
    }

protected:
    int m_readPos;
    int m_writePos;
    char m_buffer[SIZE];
};

#endif
