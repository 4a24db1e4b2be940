#ifndef GAME_EVENT_MYMEMORYSTREAM_H
#define GAME_EVENT_MYMEMORYSTREAM_H

#include "IO.h"
#include "MemoryBlock.h"

#include <boost/shared_ptr.hpp>
#include <list>

class MyMemoryStream;
typedef boost::shared_ptr<MyMemoryStream> MyMemoryStreamPtr;

// An in-memory first-in first-out byte pipe that grows in blocks of 4096
// bytes. Reads take from the first block, writes append to the last; a block
// is released as soon as its last byte is read. Released blocks go to a
// small free list of the thread, from which new blocks are taken.
class MyMemoryStream final : public IO
{
public:
    enum ECacheType
    {
        MEMORY_CACHE = 0
    };

    // The abstract block kind of the pipe.
    class Cache : public IO
    {
    public:
        explicit Cache(ECacheType type)
            : m_type(type)
        {
        }
        bool isInvalid() const override = 0;
        int available() const override = 0;
        int read(void* buffer, int size) override = 0;
        virtual void writeTo(OutputStream& os) const;
        virtual void readFrom(InputStream& is);
        // Free bytes left in the block.
        virtual int getUseableBufferSize() const = 0;

        ECacheType getType() const { return static_cast<ECacheType>(m_type); }

    private:
        int m_type;
    };
    typedef boost::shared_ptr<Cache> CachePtr;

    // A memory block of the pipe.
    class MemoryCache final : public MemoryBlock<4096>, public Cache
    {
    public:
        enum
        {
            MEMSIZE = 4096
        };

        MemoryCache()
            : Cache(MEMORY_CACHE)
        {
        }
        // A block from the thread's free list, or a new one; empty when
        // memory runs out.
        static boost::shared_ptr<MemoryCache> createInstance();

        bool isInvalid() const override { return false; }
        int available() const override { return MemoryBlock<MEMSIZE>::available(); }
        int read(void* buffer, int size) override
        {
            return MemoryBlock<MEMSIZE>::read(buffer, size);
        }
        int write(void const* buffer, int size) override
        {
            return MemoryBlock<MEMSIZE>::write(buffer, size);
        }
        int getUseableBufferSize() const override { return MEMSIZE - m_writePos; }
        // The type as one char, then the block.
        void writeTo(OutputStream& os) const override;
        void readFrom(InputStream& is) override;
    };

    static MyMemoryStreamPtr createInstance();

    MyMemoryStream();

    bool isInvalid() const override { return false; }
    int available() const override { return m_dataSize; }
    // Inline when the bytes fit the last block (write) or leave some in the
    // first block (read), as they mostly do field by field.
    int read(void* buffer, int size) override
    {
        if (m_first && size > 0 && size < m_first->available())
        {
            m_dataSize -= size;
            return m_first->read(buffer, size);
        }
        return readBlocks(buffer, size);
    }
    int write(void const* buffer, int size) override
    {
        if (m_last && size > 0 && size <= m_last->getUseableBufferSize())
        {
            m_dataSize += size;
            return m_last->write(buffer, size);
        }
        return writeBlocks(buffer, size);
    }

    // For tests and diagnostics.
    size_t blockCount() const { return m_cacheList.size(); }
    const std::list<CachePtr>& cacheList() const { return m_cacheList; }
    const std::list<CachePtr>& memoryCacheList() const { return m_memoryCacheList; }

    // Blocks kept on this thread's free list.
    static size_t freeBlockCount();

private:
    int readBlocks(void* buffer, int size);
    int writeBlocks(void const* buffer, int size);

    std::list<CachePtr> m_cacheList;
    int m_dataSize;
    // The full memory blocks strictly between the first and the last block.
    std::list<CachePtr> m_memoryCacheList;
    // The first and the last block of m_cacheList, for direct calls; every
    // block is a MemoryCache.
    MemoryCache* m_first;
    MemoryCache* m_last;
};

#endif
