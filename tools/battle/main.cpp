// Plays one battle against a monster on the in-process server, with the
// player's hero handed to the computer, and prints it as it goes.
//
//   battle [--seed N] [--stage CODE] [--hero ROW] [--monster ROW]
//
// Exit status: 0 with a winner, 1 when the battle found no end, 2 for bad
// arguments, 3 when the data cannot be read.

#include "BattleLog.h"
#include "BoardRandom.h"
#include "GameApp.h"
#include "GameRes.h"
#include "REQ_BackControl.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "engine/files/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <tinyxml.h>

namespace
{

// Deals come from lrand48 seeded with the given number (and the number
// after it for every later deal).
class SeededClock : public BoardRandom::Source
{
public:
    explicit SeededClock(long seed)
        : m_seed(seed)
    {
    }
    long now() override { return m_seed; }

private:
    long m_seed;
};

struct Options
{
    long seed = static_cast<long>(std::time(NULL));
    int stage = 0; // as a new start request: a random board
    int hero = 0;  // 0: a fresh hero, as a new session has
    int monster = 101;
    std::string data = GAME_ASSETS_DIR;
};

void usage(std::ostream& out)
{
    out << "usage: battle [--seed N] [--stage CODE] [--hero ROW] [--monster ROW] [--data DIR]\n"
           "  --seed     seed of the deals and draws (default: the clock)\n"
           "  --stage    stage code, difficulty*10000 + map*100 + step; 10101 to 10103\n"
           "             deal the fixed boards, any other code a random one (default 0)\n"
           "  --hero     role.xml row of the player's hero (default: a fresh hero)\n"
           "  --monster  role.xml row of the monster (default 101)\n"
           "  --data     folder holding data/ (default: the shipped assets)\n";
}

bool number(const char* text, long& out)
{
    char* end = NULL;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0')
    {
        return false;
    }
    out = value;
    return true;
}

int parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            usage(std::cout);
            return 0;
        }
        if (i + 1 >= argc)
        {
            std::cerr << "battle: " << arg << " needs a value\n";
            return 2;
        }
        const char* value = argv[++i];
        long n = 0;
        if (arg == "--data")
        {
            o.data = value;
            if (!o.data.empty() && o.data.back() != '/')
            {
                o.data += '/';
            }
            continue;
        }
        if (!number(value, n) || n < 0 || (arg != "--seed" && n > 0x7fffffffL))
        {
            std::cerr << "battle: bad number for " << arg << ": " << value << "\n";
            return 2;
        }
        if (arg == "--seed")
            o.seed = n;
        else if (arg == "--stage")
            o.stage = static_cast<int>(n);
        else if (arg == "--hero")
            o.hero = static_cast<int>(n);
        else if (arg == "--monster")
            o.monster = static_cast<int>(n);
        else
        {
            std::cerr << "battle: unknown option " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    return -1;
}

// A writable folder of its own for the run, removed at the end.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "battle-XXXXXX").string();
        if (mkdtemp(&pattern[0]))
        {
            m_path = pattern + "/";
        }
    }
    ~TempDir()
    {
        if (!m_path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

int main(int argc, char** argv)
{
    Options o;
    const int parsed = parse(argc, argv, o);
    if (parsed >= 0)
    {
        return parsed;
    }

    // Lines go out as they are written, so a watcher sees the battle live.
    std::cout.setf(std::ios::unitbuf);
    TempDir writable;
    if (writable.path().empty())
    {
        std::cerr << "battle: cannot make a writable folder\n";
        return 3;
    }
    FileUtils::getInstance().setResourceRoot(o.data);
    FileUtils::getInstance().setWritablePath(writable.path());
    GameRes::loadRes(true);
    if (!GameRes::resFindRoleData(o.monster))
    {
        std::cerr << "battle: no role row " << o.monster << " for the monster\n";
        return 3;
    }
    if (o.hero != 0 && !GameRes::resFindRoleData(o.hero))
    {
        std::cerr << "battle: no role row " << o.hero << " for the hero\n";
        return 3;
    }

    BoardRandom::SourcePtr source(new SeededClock(o.seed));
    source->seed(o.seed);
    BoardRandom::getInstance().setSource(source);
    std::cout << "seed " << o.seed << ", stage " << o.stage << ", hero "
              << (o.hero ? std::to_string(o.hero) : std::string("fresh")) << ", monster "
              << o.monster << "\n";

    int status = 1;
    {
        GameApp app;
        app.run();
        BattleLog log(std::cout);
        log.install(app);

        RolePtr hero(new Role);
        if (o.hero != 0)
        {
            hero->import(GameRes::resFindRoleData(o.hero));
            hero->recover(-1);
        }
        boost::shared_ptr<REQ_SelectRole> select(new REQ_SelectRole);
        select->role = hero;
        app.sentToServer(select);

        boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
        create->mode = 0;
        create->roleDataId = o.monster;
        app.sentToServer(create);

        boost::shared_ptr<REQ_StartBattle> start(new REQ_StartBattle);
        start->stageCode = o.stage;
        app.sentToServer(start);

        if (log.heroOid() != 0)
        {
            std::cout << "the computer takes over " << log.who(log.heroOid()) << "\n";
            boost::shared_ptr<REQ_BackControl> host(new REQ_BackControl);
            host->roleOid = log.heroOid();
            app.sentToServer(host);
        }
        // The computer plays whole turns inside the requests; frames close
        // the ended battle and end moves that run out of time. An hour of
        // frames is far more than any battle takes.
        for (int frame = 0; frame < 60 * 60 * 60 && !log.ended(); ++frame)
        {
            app.tick(16);
        }
        if (log.ended() && log.winnerOid() != 0)
        {
            status = 0;
        }
        else if (!log.ended())
        {
            std::cout << "no end after an hour of play\n";
        }
    }
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
    return status;
}
