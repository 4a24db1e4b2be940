#include "MemoryFactory.h"

#include "MyMemory.h"

IOPtr MemoryFactory::createMemory()
{
    return IOPtr(new MyMemory);
}
