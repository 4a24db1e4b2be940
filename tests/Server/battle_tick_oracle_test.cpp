// The battle service's tick against the plain tick it replaces (every
// battle ticked in id order, the walk stopping at the first ended one), on
// seeded servers with many battles whose moves run out in the same ticks,
// battles that end, players that leave, and steps of every size.
#include "Battle.h"
#include "BattleSvr.h"
#include "REQ_ChangeTurn.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "ServerLogic.h"
#include "Team.h"
#include "support/ComputerBattle.h"
#include "support/RecordingNetWork.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using testsupport::RecordingNetWork;
using testsupport::SeededClock;

namespace
{

const int BATTLES = 24;
const int TICKS = 700;

// The tick as it was: a snapshot of the ids walked in order, every battle
// ticked, the first ended one closed and the rest left for the next tick.
void plainTick(BattleSvr& svr, unsigned long elapsed)
{
    std::vector<int> ids;
    for (const BattleSvr::BattleMap::value_type& entry : svr.getBattles())
    {
        ids.push_back(entry.first);
    }
    for (int id : ids)
    {
        BattlePtr battle = svr.findBattle(id);
        if (!battle)
        {
            continue;
        }
        if (battle->m_ended)
        {
            svr.endBatttle(id);
            return;
        }
        BattleSvr::Working working(svr, id);
        battle->tick(elapsed);
    }
}

// The plain tick runs the timers itself: the service is told of nothing.
void unwatch(BattleSvr& svr)
{
    for (const BattleSvr::BattleMap::value_type& entry : svr.getBattles())
    {
        entry.second->setClockListener(NULL);
    }
}

// Clients that answer some of the computers' moves, which every player
// hears of, with requests of their own: ending their own move, or leaving
// their battle for a new one, in the middle of another battle's tick.
class ReactingNetWork : public RecordingNetWork
{
public:
    void sentToClient(const GameEventPtr& event, int playerId) override
    {
        RecordingNetWork::sentToClient(event, playerId);
        if (!server || reacting)
        {
            return;
        }
        if (event->getId() == 140)
        {
            ended.insert(playerId);
            return;
        }
        if (event->getId() != 152)
        {
            return;
        }
        ++heard;
        reacting = true;
        if (ended.count(playerId) && !server->getBattleSvr()->findBattleWithPlayer(playerId))
        {
            ended.erase(playerId);
            boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
            create->mode = 0;
            create->roleDataId = 101 + heard % 3;
            create->m_playerId = playerId;
            server->receiveClientEvent(create.get());
            boost::shared_ptr<REQ_StartBattle> start(new REQ_StartBattle);
            start->m_playerId = playerId;
            server->receiveClientEvent(start.get());
        }
        else if (heard % 5 == 0)
        {
            RolePtr hero = server->findPlayerRole(playerId);
            boost::shared_ptr<REQ_ChangeTurn> turn(new REQ_ChangeTurn);
            turn->side = hero ? hero->m_side : 0;
            turn->m_playerId = playerId;
            server->receiveClientEvent(turn.get());
        }
        reacting = false;
    }

    ServerLogic* server = nullptr;
    std::set<int> ended;
    long heard = 0;
    bool reacting = false;
};

struct TickTrace
{
    std::vector<std::string> ticks;
    int sameTickMoves = 0; // ticks in which two or more moves ran out
    int closes = 0;
};

class Scenario
{
public:
    Scenario(bool plain, long seed)
        : m_plain(plain)
    {
        BoardRandom::SourcePtr source(new SeededClock(seed));
        source->seed(seed);
        BoardRandom::getInstance().setSource(source);
        m_server.init(&m_net);
        m_net.server = &m_server;
        m_firstPid = ServerLogic::nextPID() + 1;
    }
    ~Scenario() { BoardRandom::getInstance().setSource(BoardRandom::SourcePtr()); }

    int addPlayer(int heroRow, int hp)
    {
        const int pid = ServerLogic::nextPID();
        m_server.playerEnter(pid);
        boost::shared_ptr<REQ_SelectRole> select(new REQ_SelectRole);
        RolePtr role(new Role);
        role->import(GameRes::resFindRoleData(heroRow));
        role->recover(-1);
        role->m_hp = hp;
        select->role = role;
        select->m_playerId = pid;
        m_server.receiveClientEvent(select.get());
        m_pids.push_back(pid);
        return pid;
    }

    void createAndStart(int pid, int monsterRow)
    {
        boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
        create->mode = 0;
        create->roleDataId = monsterRow;
        create->m_playerId = pid;
        m_server.receiveClientEvent(create.get());
        boost::shared_ptr<REQ_StartBattle> start(new REQ_StartBattle);
        start->m_playerId = pid;
        m_server.receiveClientEvent(start.get());
        settle();
    }

    void leave(int pid)
    {
        m_server.playerLeave(pid);
        settle();
    }

    void end(int battleIndex)
    {
        BattleSvr::BattleMap::const_iterator it = svr().getBattles().begin();
        for (int i = 0; i < battleIndex && it != svr().getBattles().end(); ++i)
        {
            ++it;
        }
        if (it != svr().getBattles().end())
        {
            it->second->setEnded();
        }
        settle();
    }

    void tick(unsigned long elapsed, TickTrace& run)
    {
        const size_t before = m_net.deliveries.size();
        const size_t battles = svr().getBattles().size();
        if (m_plain)
        {
            unwatch(svr());
            plainTick(svr(), elapsed);
        }
        else
        {
            svr().tick(elapsed);
        }
        settle();
        std::ostringstream out;
        out << elapsed << ":";
        int turns = 0;
        for (size_t i = before; i < m_net.deliveries.size(); ++i)
        {
            const RecordingNetWork::Delivery& d = m_net.deliveries[i];
            out << " " << d.id << ">" << d.to - m_firstPid;
            turns += d.id == 148 ? 1 : 0;
        }
        out << " |";
        for (const BattleSvr::BattleMap::value_type& entry : svr().getBattles())
        {
            const BattlePtr& b = entry.second;
            const float left = m_plain ? b->m_timer : svr().moveTimeLeft(entry.first);
            out << " " << entry.first << "/" << b->m_round << "/" << b->m_curSide << "/"
                << b->m_curRoleIndex << "/" << b->m_ended << b->m_running << b->isResting() << "/"
                << left;
            for (const TeamPtr& side : {b->m_team1, b->m_team2})
            {
                RolePtr first = side ? side->getRoleByIndex(0) : RolePtr();
                out << "/" << (first ? first->m_hp : -1);
            }
        }
        run.ticks.push_back(out.str());
        run.sameTickMoves += turns >= 2 ? 1 : 0;
        run.closes += svr().getBattles().size() < battles ? 1 : 0;
    }

    const std::vector<int>& pids() const { return m_pids; }

private:
    BattleSvr& svr() { return *m_server.getBattleSvr(); }
    void settle()
    {
        if (m_plain)
        {
            unwatch(svr());
        }
    }

    bool m_plain;
    ReactingNetWork m_net;
    ServerLogic m_server;
    int m_firstPid;
    std::vector<int> m_pids;
};

// Ticks mostly long enough for many moves to run out, with frames of 16 ms,
// empty ticks and ticks past the move's whole time among them.
unsigned long stepOf(int tick, long seed)
{
    const long r = (tick * 7919L + seed * 104729L) % 97;
    if (r < 3)
    {
        return 36000;
    }
    if (r < 6)
    {
        return 0;
    }
    if (r < 30)
    {
        return 16;
    }
    return 250 + 250 * (r % 3 == 0);
}

TickTrace play(bool plain, long seed)
{
    TickTrace run;
    Scenario s(plain, seed);
    // Battles started together run out together; others start later, some
    // heroes fall soon, some players leave or start again.
    for (int i = 0; i < BATTLES; ++i)
    {
        const int hp = (i + seed) % 4 == 0 ? 30 : 100000;
        s.addPlayer(1 + (i + seed) % 5, hp);
    }
    for (int i = 0; i < BATTLES / 2; ++i)
    {
        s.createAndStart(s.pids()[i], 101 + i % 3);
    }
    for (int t = 0; t < TICKS; ++t)
    {
        if (t == 3 || t == 40 || t == 41)
        {
            for (int i = BATTLES / 2 + (t - 3) % 4; i < BATTLES; i += 4)
            {
                s.createAndStart(s.pids()[i], 101 + i % 3);
            }
        }
        if (t % 211 == 17)
        {
            s.leave(s.pids()[(t / 211) % BATTLES]);
        }
        if (t % 157 == 60)
        {
            s.end(2);
            s.end(5);
        }
        if (t % 293 == 100)
        {
            const int pid = s.pids()[(t / 293 + 7) % BATTLES];
            s.createAndStart(pid, 102);
        }
        s.tick(stepOf(t, seed), run);
    }
    return run;
}

TEST(BattleTickOracle, SameTurnsTimersAndClosesAsTickingEveryBattle)
{
    ScopedGameData data;
    int sameTickMoves = 0;
    int closes = 0;
    for (long seed = 1; seed <= 2; ++seed)
    {
        const TickTrace plain = play(true, seed);
        const TickTrace kept = play(false, seed);
        ASSERT_EQ(plain.ticks.size(), kept.ticks.size());
        for (size_t t = 0; t < plain.ticks.size(); ++t)
        {
            ASSERT_EQ(plain.ticks[t], kept.ticks[t]) << "seed " << seed << ", tick " << t;
        }
        sameTickMoves += kept.sameTickMoves;
        closes += kept.closes;
    }
    // The runs did what they are for.
    EXPECT_GT(sameTickMoves, 20);
    EXPECT_GT(closes, 30);
}

} // namespace
