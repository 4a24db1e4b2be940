#include "MyMemory.h"

MyMemory::MyMemory()
    : m_stream(MyMemoryStream::createInstance())
{
}
