#include "MyMemory.h"

MyMemory::MyMemory()
    : m_stream(MyMemoryStream::createInstance())
{
}

int MyMemory::available() const
{
    return m_stream->available();
}

int MyMemory::read(void* buffer, int size)
{
    return m_stream->read(buffer, size);
}

int MyMemory::write(void const* buffer, int size)
{
    return m_stream->write(buffer, size);
}
