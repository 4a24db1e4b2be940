// Arbitrary bytes read as the combat model's records (fighters, heroes,
// skills, sides, battles, walks) with the shipped game data loaded: a read either
// gives a record or throws the stream layer's exceptions, and a record read
// writes back into bytes that read again as a record of the same class.
// (A hero re-wears its equipment when read, so extreme bonuses that saturate
// need not give the same bytes twice.)

#include "Battle.h"
#include "Creature.h"
#include "GameRes.h"
#include "IOException.h"
#include "MemoryFactory.h"
#include "Role.h"
#include "SceneData.h"
#include "Skill.h"
#include "StreamOperators.h"
#include "Team.h"
#include "engine/files/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const char* const kClasses[] = {"Creature", "Role", "Skill", "Team", "Battle", "SceneData"};

std::vector<unsigned char> bytesOf(const SerializableObjPtr& record)
{
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    os << record;
    std::vector<unsigned char> out(io->available());
    if (!out.empty() && io->read(&out[0], static_cast<int>(out.size())) != int(out.size()))
        abort();
    return out;
}

// The body after a record header naming the class, read as a shared record.
SerializableObjPtr readRecord(const std::string& name, const unsigned char* body, size_t size)
{
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    os << true << name;
    if (size > 0)
        io->write(body, static_cast<int>(size));
    InputStream is(io);
    SerializableObjPtr record;
    readSharedRecord(is, record);
    return record;
}

std::string& writableFolder()
{
    static std::string folder;
    return folder;
}

void removeWritableFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(writableFolder(), ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/combat_fuzz_XXXXXX";
    if (!mkdtemp(folder))
        abort();
    writableFolder() = folder;
    std::atexit(removeWritableFolder);
    FileUtils::getInstance().setResourceRoot(std::string(GAME_SOURCE_DIR) + "/assets/");
    FileUtils::getInstance().setWritablePath(writableFolder() + "/");
    GameRes::loadRes(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string name = kClasses[data[0] % (sizeof kClasses / sizeof kClasses[0])];
    SerializableObjPtr record;
    try
    {
        record = readRecord(name, data + 1, size - 1);
    }
    catch (const IOException&)
    {
        return 0;
    }
    catch (const char*)
    {
        return 0;
    }
    if (!record)
        return 0;
    std::vector<unsigned char> first = bytesOf(record);
    IOPtr io = MemoryFactory::createMemory();
    if (!first.empty())
        io->write(&first[0], static_cast<int>(first.size()));
    InputStream is(io);
    SerializableObjPtr again;
    readSharedRecord(is, again);
    if (!again || again->getName() != record->getName())
        abort();
    bytesOf(again);
    return 0;
}
