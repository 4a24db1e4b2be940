// Arbitrary frames through the frame reader into a battle screen that shows
// a battle of the player's hero against a computer's hero. The input is a
// run of records: a byte of engine frames to step after the record, two
// bytes of length, then that many bytes of one frame. Whatever the frames
// hold, the screen must neither crash nor leak; each input starts from a
// fresh application.
#include "Battle.h"
#include "BattleScene.h"
#include "CBBInit.h"
#include "ClientLogic.h"
#include "GameApp.h"
#include "GameEvent.h"
#include "GameRes.h"
#include "IOException.h"
#include "InputStream.h"
#include "MemoryFactory.h"
#include "NTF_BattleBegin.h"
#include "Role.h"
#include "Team.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpClient.h"

#include <boost/make_shared.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

const int N = 7;
// Frames stepped after a record: up to about half a second.
const int kMostFramesAfterRecord = 32;
// Frames for the battle screen's preload and cross-fade.
const int kFramesToShow = 30;

std::string g_root;

void removeRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

bool setUp()
{
    char tmpl[] = "/tmp/battle-screen-fuzz-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr)
    {
        std::abort();
    }
    g_root = tmpl;
    std::atexit(removeRoot);
    engine::HttpClient::getInstance().shutdown();
    FileUtils::getInstance().setResourceRoot(std::string(GAME_SOURCE_DIR) + "/assets/");
    FileUtils::getInstance().setWritablePath(g_root + "/");
    GameRes::loadRes(true);
    return true;
}

// The battle as the server's notice begins it: the computer's hero joins
// first, the board has no runs.
void beginBattle(ClientLogic& session)
{
    BattlePtr battle = boost::make_shared<Battle>(1, session.m_playerId);
    battle->m_team1 = boost::make_shared<Team>(1);
    battle->m_team2 = boost::make_shared<Team>(2);
    RolePtr enemy = boost::make_shared<Role>();
    enemy->import(GameRes::resFindRoleData(101));
    enemy->m_power = 1;
    RolePtr hero = boost::make_shared<Role>();
    hero->import(GameRes::resFindRoleData(2));
    hero->m_playerId = session.m_playerId;
    battle->addRole(2, enemy);
    battle->addRole(1, hero);
    NTF_BattleBegin notice;
    notice.battle = battle;
    notice.board = boost::make_shared<CBBInit>();
    for (int y = 0; y < N; ++y)
    {
        for (int x = 0; x < N; ++x)
        {
            notice.board->m_mxTID[y][x] = 1 + (x + 3 * y) % 4;
            notice.board->m_mxOID[y][x] = 100 + y * N + x;
        }
    }
    session.handelBattleBegin(&notice);
}

GameEventPtr readFrame(const uint8_t* data, size_t size)
{
    IOPtr io = MemoryFactory::createMemory();
    if (size > 0)
    {
        io->write(data, static_cast<int>(size));
    }
    InputStream is(io);
    GameEventPtr e;
    try
    {
        is >> e;
    }
    catch (const IOException&)
    {
        return GameEventPtr();
    }
    catch (const char*)
    {
        return GameEventPtr();
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    engine::TestDriver driver;
    {
        GameApp app;
        app.run();
        driver.frame();
        beginBattle(*GameApp::DC());
        driver.frames(kFramesToShow);
        size_t at = 0;
        while (at + 3 <= size)
        {
            const int frames = data[at] % kMostFramesAfterRecord;
            size_t length = static_cast<size_t>(data[at + 1]) << 8 | data[at + 2];
            at += 3;
            if (length > size - at)
            {
                length = size - at;
            }
            if (GameEventPtr e = readFrame(data + at, length))
            {
                app.receiveServerEvent(e.get());
            }
            at += length;
            driver.frames(frames);
        }
    }
    engine::Logger::getInstance().clear();
    return 0;
}
