// Plays one battle of a hero against a monster on the in-process server, the
// computer playing both sides, and prints it as it goes. See usage() for the
// options and the exit status.

#include "BattleLog.h"
#include "BoardRandom.h"
#include "GameApp.h"
#include "GameRes.h"
#include "REQ_BackControl.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "SceneSvr.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "../common/TempDir.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <getopt.h>
#include <iostream>
#include <sstream>
#include <string>
#include <tinyxml.h>

namespace
{

const int EXIT_WINNER = 0;
const int EXIT_NO_END = 1;
const int EXIT_BAD_ARGUMENTS = 2;
const int EXIT_NO_DATA = 3;

// role.xml: the rows below this id are the player classes, the rows from it
// on the monster heroes.
const int FIRST_MONSTER_ROW = 101;
// --hero 0: a hero as a new session has it, without a class.
const int FRESH_HERO = 0;
// The default --hero: the first hero row of the data.
const int FIRST_HERO_ROW = -1;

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
    int hero = FIRST_HERO_ROW;
    int monster = FIRST_MONSTER_ROW;
    std::string data = GAME_ASSETS_DIR;
    bool board = false;
    bool help = false;
};

enum OptionId
{
    OPT_HELP = 'h',
    OPT_SEED = 256,
    OPT_STAGE,
    OPT_HERO,
    OPT_MONSTER,
    OPT_DATA,
    OPT_BOARD
};

const option kOptions[] = {
    {"seed", required_argument, nullptr, OPT_SEED},
    {"stage", required_argument, nullptr, OPT_STAGE},
    {"hero", required_argument, nullptr, OPT_HERO},
    {"monster", required_argument, nullptr, OPT_MONSTER},
    {"data", required_argument, nullptr, OPT_DATA},
    {"board", no_argument, nullptr, OPT_BOARD},
    {"help", no_argument, nullptr, OPT_HELP},
    {nullptr, 0, nullptr, 0},
};

std::string optionName(int id)
{
    for (const option& o : kOptions)
    {
        if (o.name && o.val == id)
        {
            return std::string("--") + o.name;
        }
    }
    return std::string("-") + static_cast<char>(id);
}

// "ID name, ID name" for the role rows of one kind, in id order.
std::string rows(bool monsters)
{
    std::ostringstream out;
    for (const auto& row : GameRes::s_roleRes)
    {
        if ((row.first >= FIRST_MONSTER_ROW) != monsters || row.first <= FRESH_HERO)
        {
            continue;
        }
        const char* name = row.second ? row.second->Attribute("m_name") : nullptr;
        out << (out.tellp() > 0 ? ", " : "") << row.first << " " << (name ? name : "?");
    }
    return out.str();
}

int firstHeroRow()
{
    for (const auto& row : GameRes::s_roleRes)
    {
        if (row.first > FRESH_HERO && row.first < FIRST_MONSTER_ROW)
        {
            return row.first;
        }
    }
    return FRESH_HERO;
}

// The options, then the rows of the data that --data names (the shipped
// data by default); loadError tells why there are none.
void usage(std::ostream& out, const std::string& loadError)
{
    out << "usage: battle [--seed N] [--stage CODE] [--hero ROW] [--monster ROW] [--data DIR]\n"
           "              [--board]\n"
           "Plays one battle of a hero against a monster, the computer playing both sides,\n"
           "and prints it line by line.\n"
           "  --seed N       seed of the deals and draws (default: the clock)\n"
           "  --stage CODE   stage code, difficulty*10000 + map*100 + step; 10101 to 10103\n"
           "                 deal the fixed boards, any other code a random one (default 0)\n"
           "  --hero ROW     role.xml row of the player's hero (default: the first hero\n"
           "                 row); 0 for a fresh hero, as a new session has it\n"
           "  --monster ROW  role.xml row of the monster (default "
        << FIRST_MONSTER_ROW
        << ")\n"
           "  --data DIR     folder holding data/ (default: the shipped assets)\n"
           "  --board        print the board after every move: a letter per colour\n"
           "                 (W white, R red, B blue, G green, K black, Y grey), '*' after\n"
           "                 a bomb, '+' after a cross, ?? a wildcard\n"
           "  --help         this text\n"
           "Values may follow as the next argument or after '=' (--seed=7).\n";
    if (loadError.empty())
    {
        out << "Hero rows: " << rows(false) << "\n"
            << "Monster rows: " << rows(true) << "\n";
    }
    else
    {
        out << "No rows: cannot read data file " << loadError << "\n";
    }
    out << "Engine log lines go to standard error; ENGINE_LOG_ECHO=debug shows every\n"
           "line (refused requests too), ENGINE_LOG_ECHO=off none.\n"
           "Exit status: 0 with a winner, 1 when the battle finds no end, 2 for bad\n"
           "arguments, 3 when the data or a row cannot be read.\n";
}

bool number(const char* text, long max, long& out)
{
    char* end = NULL;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > max)
    {
        return false;
    }
    out = value;
    return true;
}

// -1 to go on, else the exit status. Problems are named in one line.
int parse(int argc, char** argv, Options& o)
{
    opterr = 0;
    int id = 0;
    while ((id = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1)
    {
        if (id == '?' && (optopt == OPT_HELP || optopt >= OPT_SEED))
        {
            // A known long option that takes no value was given one.
            std::cerr << "battle: " << optionName(optopt) << " takes no value\n";
            return EXIT_BAD_ARGUMENTS;
        }
        if (id == '?')
        {
            std::string given = optopt ? optionName(optopt) : std::string(argv[optind - 1]);
            given = given.substr(0, given.find('='));
            std::cerr << "battle: unknown option " << given << " (see battle --help)\n";
            return EXIT_BAD_ARGUMENTS;
        }
        if (id == ':')
        {
            std::cerr << "battle: " << optionName(optopt) << " needs a value\n";
            return EXIT_BAD_ARGUMENTS;
        }
        long n = 0;
        const bool numeric =
            id == OPT_SEED || id == OPT_STAGE || id == OPT_HERO || id == OPT_MONSTER;
        if (numeric && !number(optarg, id == OPT_SEED ? LONG_MAX : INT_MAX, n))
        {
            std::cerr << "battle: bad number for " << optionName(id) << ": " << optarg << "\n";
            return EXIT_BAD_ARGUMENTS;
        }
        switch (id)
        {
        case OPT_SEED:
            o.seed = n;
            break;
        case OPT_STAGE:
            o.stage = static_cast<int>(n);
            break;
        case OPT_HERO:
            o.hero = static_cast<int>(n);
            break;
        case OPT_MONSTER:
            o.monster = static_cast<int>(n);
            break;
        case OPT_DATA:
            o.data = optarg;
            if (!o.data.empty() && o.data.back() != '/')
            {
                o.data += '/';
            }
            break;
        case OPT_BOARD:
            o.board = true;
            break;
        case OPT_HELP:
            o.help = true;
            break;
        default:
            break;
        }
    }
    if (optind < argc)
    {
        std::cerr << "battle: unexpected argument " << argv[optind] << " (see battle --help)\n";
        return EXIT_BAD_ARGUMENTS;
    }
    return -1;
}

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
    TempDir writable("battle");
    if (writable.path().empty())
    {
        std::cerr << "battle: cannot make a writable folder\n";
        return EXIT_NO_DATA;
    }
    FileUtils::getInstance().setResourceRoot(o.data);
    FileUtils::getInstance().setWritablePath(writable.path());
    // A data error is told in one line of our own; engine log lines go to
    // standard error from then on.
    const bool loaded = GameRes::loadRes(true);
    if (o.help)
    {
        usage(std::cout, GameRes::getLoadError());
        return EXIT_WINNER;
    }
    if (!loaded)
    {
        std::cerr << "battle: cannot read data file " << GameRes::getLoadError() << "\n";
        return EXIT_NO_DATA;
    }
    engine::Logger::getInstance().echoByDefault();
    if (o.hero == FIRST_HERO_ROW)
    {
        o.hero = firstHeroRow();
    }
    if (!GameRes::resFindRoleData(o.monster))
    {
        std::cerr << "battle: no role row " << o.monster
                  << " for the monster; monster rows: " << rows(true) << "\n";
        return EXIT_NO_DATA;
    }
    if (o.hero != FRESH_HERO && !GameRes::resFindRoleData(o.hero))
    {
        std::cerr << "battle: no role row " << o.hero << " for the hero; hero rows: " << rows(false)
                  << "\n";
        return EXIT_NO_DATA;
    }

    BoardRandom::SourcePtr source(new SeededClock(o.seed));
    source->seed(o.seed);
    BoardRandom::getInstance().setSource(source);
    const std::string settings =
        "seed " + std::to_string(o.seed) + ", stage " + std::to_string(o.stage) + ", hero " +
        (o.hero != FRESH_HERO ? "row " + std::to_string(o.hero) : std::string("fresh")) +
        ", monster row " + std::to_string(o.monster);

    int status = EXIT_NO_END;
    {
        GameApp app;
        // The launch loads the interface sprite sheets, which only a host
        // with screens ships: their absence is not this tool's news.
        engine::Logger::getInstance().setEcho(false);
        app.run();
        engine::Logger::getInstance().echoByDefault();
        BattleLog log(std::cout, settings, o.board);
        log.install(app);

        RolePtr hero(new Role);
        if (o.hero != FRESH_HERO)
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
        // The monster of a scene battle.
        create->level = SceneSvr::MONSTER_LEVEL;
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
            status = EXIT_WINNER;
        }
        else if (!log.ended())
        {
            std::cout << "no end after an hour of play\n";
        }
    }
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
    return status;
}
