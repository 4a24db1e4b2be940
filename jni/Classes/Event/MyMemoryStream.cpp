#include "MyMemoryStream.h"

#include <boost/make_shared.hpp>
#include <cassert>
#include <new>
#include <vector>

void MyMemoryStream::Cache::writeTo(OutputStream& os) const
{
    os << static_cast<char>(m_type);
}

void MyMemoryStream::Cache::readFrom(InputStream& is)
{
    char type = static_cast<char>(m_type);
    is >> type;
    m_type = type;
}

namespace
{

// Blocks kept for reuse on one thread, at most kMaxFree of them. The list
// lives as long as its thread; once it is gone, blocks are freed as usual.
const size_t kMaxFree = 16;

struct FreeList
{
    std::vector<void*> chunks;
    ~FreeList();
};

thread_local FreeList* t_freeList = nullptr;
thread_local bool t_freeListGone = false;

FreeList::~FreeList()
{
    for (void* chunk : chunks)
    {
        ::operator delete(chunk);
    }
    t_freeList = nullptr;
    t_freeListGone = true;
}

FreeList* freeList()
{
    if (!t_freeList && !t_freeListGone)
    {
        thread_local FreeList list;
        list.chunks.reserve(kMaxFree);
        t_freeList = &list;
    }
    return t_freeList;
}

// Hands out the memory of a block together with its shared count, in one
// chunk of the same size every time: the chunks are what the free list keeps.
template <class T> class BlockAllocator
{
public:
    typedef T value_type;

    BlockAllocator() {}
    template <class U> BlockAllocator(const BlockAllocator<U>&) {}

    T* allocate(std::size_t n)
    {
        FreeList* list = freeList();
        if (n == 1 && list && !list->chunks.empty())
        {
            void* chunk = list->chunks.back();
            list->chunks.pop_back();
            return static_cast<T*>(chunk);
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }

    void deallocate(T* p, std::size_t n)
    {
        FreeList* list = freeList();
        if (n == 1 && list && list->chunks.size() < kMaxFree)
        {
            list->chunks.push_back(p);
            return;
        }
        ::operator delete(p);
    }

    template <class U> bool operator==(const BlockAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const BlockAllocator<U>&) const { return false; }
};

} // namespace

boost::shared_ptr<MyMemoryStream::MemoryCache> MyMemoryStream::MemoryCache::createInstance()
{
    try
    {
        return boost::allocate_shared<MemoryCache>(BlockAllocator<MemoryCache>());
    }
    catch (const std::bad_alloc&)
    {
        return boost::shared_ptr<MemoryCache>();
    }
}

size_t MyMemoryStream::freeBlockCount()
{
    FreeList* list = freeList();
    return list ? list->chunks.size() : 0;
}

void MyMemoryStream::MemoryCache::writeTo(OutputStream& os) const
{
    Cache::writeTo(os);
    MemoryBlock<MEMSIZE>::writeTo(os);
}

void MyMemoryStream::MemoryCache::readFrom(InputStream& is)
{
    Cache::readFrom(is);
    MemoryBlock<MEMSIZE>::readFrom(is);
}

MyMemoryStreamPtr MyMemoryStream::createInstance()
{
    return boost::make_shared<MyMemoryStream>();
}

MyMemoryStream::MyMemoryStream()
    : m_dataSize(0)
    , m_first(nullptr)
    , m_last(nullptr)
{
}

int MyMemoryStream::writeBlocks(void const* buffer, int size)
{
    assert(size >= 0 && "size>=0");
    assert((size == 0 || buffer != NULL) && "pBuf!=NULL");
    const char* from = static_cast<const char*>(buffer);
    int done = 0;
    while (size > 0)
    {
        MemoryCache* current = m_last;
        if (!current || current->getUseableBufferSize() <= 0)
        {
            if (m_cacheList.size() > 1 && !m_memoryCacheList.empty())
            {
                assert(current != NULL && "hCache!=NULL");
                assert(current->available() == MemoryCache::MEMSIZE &&
                       "hMemCache->available()==MemoryCache::MEMSIZE");
            }
            boost::shared_ptr<MemoryCache> block = MemoryCache::createInstance();
            if (!block)
            {
                return done > 0 ? done : -1;
            }
            if (m_cacheList.size() > 1)
            {
                m_memoryCacheList.push_back(m_cacheList.back());
            }
            m_cacheList.push_back(block);
            current = block.get();
            m_last = current;
            if (!m_first)
            {
                m_first = current;
            }
        }
        int n = current->write(from + done, size);
        if (n <= 0)
        {
            return done > 0 ? done : -1;
        }
        done += n;
        m_dataSize += n;
        size -= n;
    }
    return done;
}

int MyMemoryStream::readBlocks(void* buffer, int size)
{
    char* to = static_cast<char*>(buffer);
    int done = 0;
    while (size > 0)
    {
        MemoryCache* first = m_first;
        if (!first)
        {
            return done > 0 ? done : -1;
        }
        int n = first->read(to + done, size);
        if (n <= 0)
        {
            return done > 0 ? done : -1;
        }
        done += n;
        size -= n;
        m_dataSize -= n;
        assert(size >= 0 && "size>=0");
        assert(m_dataSize >= 0 && "m_dataSize>=0");
        if (first->available() == 0)
        {
            m_cacheList.pop_front();
            if (m_cacheList.empty())
            {
                m_first = nullptr;
                m_last = nullptr;
            }
            else
            {
                m_first = static_cast<MemoryCache*>(m_cacheList.front().get());
            }
            if (m_cacheList.size() > 1 && m_cacheList.front()->getType() == MEMORY_CACHE)
            {
                assert(m_memoryCacheList.size() > 0 && "m_memoryCacheList.size()>0");
                m_memoryCacheList.pop_front();
            }
        }
    }
    return done;
}
