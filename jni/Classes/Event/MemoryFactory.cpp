#include "MemoryFactory.h"

#include "MyMemory.h"

#include <boost/make_shared.hpp>

IOPtr MemoryFactory::createMemory()
{
    return boost::make_shared<MyMemory>();
}
