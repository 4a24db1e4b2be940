// Layout documents are shipped data read at run time.
#include "engine/app/TestDriver.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace engine;
    std::string text(reinterpret_cast<const char*>(data), size);
    // Included layouts read other files: keep the run to the input itself.
    if (text.find("File") != std::string::npos)
        return 0;
    static bool ready = false;
    if (!ready)
    {
        TestDriver::resetEngine();
        ready = true;
    }
    LayoutReader* reader = new LayoutReader(NodeLoaderLibrary::getInstance());
    reader->readNodeGraphFromText(text, "fuzz.ccbi", nullptr);
    reader->release();
    AutoreleasePool::getInstance().drainAll();
    return 0;
}
