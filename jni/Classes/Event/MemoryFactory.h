#ifndef GAME_EVENT_MEMORYFACTORY_H
#define GAME_EVENT_MEMORYFACTORY_H

#include "IO.h"

// Makes the in-memory pipes used for every copy and message.
class MemoryFactory
{
public:
    static IOPtr createMemory();
};

#endif
