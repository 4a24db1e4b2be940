#include "MyMemoryStream.h"

#include <cassert>
#include <new>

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

boost::shared_ptr<MyMemoryStream::MemoryCache> MyMemoryStream::MemoryCache::createInstance()
{
    return boost::shared_ptr<MemoryCache>(new (std::nothrow) MemoryCache);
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
    return MyMemoryStreamPtr(new MyMemoryStream);
}

MyMemoryStream::MyMemoryStream()
    : m_dataSize(0)
{
}

int MyMemoryStream::write(void const* buffer, int size)
{
    assert(size >= 0 && "size>=0");
    assert((size == 0 || buffer != NULL) && "pBuf!=NULL");
    const char* from = static_cast<const char*>(buffer);
    int done = 0;
    while (size > 0)
    {
        CachePtr current = m_cacheList.empty() ? CachePtr() : m_cacheList.back();
        if (!current || current->getUseableBufferSize() <= 0)
        {
            if (m_cacheList.size() > 1 && !m_memoryCacheList.empty())
            {
                assert(current != NULL && "hCache!=NULL");
                assert(current->available() == MemoryCache::MEMSIZE &&
                       "hMemCache->available()==MemoryCache::MEMSIZE");
            }
            CachePtr block = MemoryCache::createInstance();
            if (!block)
            {
                return done > 0 ? done : -1;
            }
            if (m_cacheList.size() > 1)
            {
                m_memoryCacheList.push_back(current);
            }
            m_cacheList.push_back(block);
            current = block;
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

int MyMemoryStream::read(void* buffer, int size)
{
    char* to = static_cast<char*>(buffer);
    int done = 0;
    while (size > 0)
    {
        if (m_cacheList.empty())
        {
            return done > 0 ? done : -1;
        }
        CachePtr first = m_cacheList.front();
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
            if (m_cacheList.size() > 1 && m_cacheList.front()->getType() == MEMORY_CACHE)
            {
                assert(m_memoryCacheList.size() > 0 && "m_memoryCacheList.size()>0");
                m_memoryCacheList.pop_front();
            }
        }
    }
    return done;
}
