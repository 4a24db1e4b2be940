// Arbitrary bytes read as strings, containers and records: the reads either
// succeed or throw the stream layer's own exceptions, and never allocate
// beyond what the bytes justify.
#include "IOException.h"
#include "MemoryFactory.h"
#include "StreamOperators.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    IOPtr io = MemoryFactory::createMemory();
    io->write(data + 1, static_cast<int>(size - 1));
    InputStream is(io);
    try
    {
        switch (data[0] % 5)
        {
        case 0:
        {
            std::string s;
            is >> s;
            break;
        }
        case 1:
        {
            std::vector<std::vector<int>> v;
            is >> v;
            break;
        }
        case 2:
        {
            std::list<std::string> l;
            is >> l;
            break;
        }
        case 3:
        {
            std::map<int, std::vector<std::string>> m;
            is >> m;
            break;
        }
        default:
        {
            SerializableObjPtr record;
            readSharedRecord(is, record);
            break;
        }
        }
    }
    catch (const IOException&)
    {
    }
    catch (const char*)
    {
    }
    return 0;
}
