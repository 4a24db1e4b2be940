// A battle between two phones through our relay server. The guest phone runs
// in a child process (the application object is one per process), forked
// before this process starts any thread; the two talk over pipes: the host
// side tells the guest when to move and the guest reports its board.

#include "Battle.h"
#include "BattleSvr.h"
#include "CBBInit.h"
#include "CBejeweledBoardS.h"
#include "ClientLogic.h"
#include "EventCallback.h"
#include "GameApp.h"
#include "GameRes.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "P2PClient.h"
#include "P2PServer.h"
#include "REQ_BBAnalysis.h"
#include "REQ_BackControl.h"
#include "REQ_CreateBattle.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "RSP_RoleReady.h"
#include "RelaySetting.h"
#include "Role.h"
#include "ServerLogic.h"
#include "Team.h"
#include "support/BoardReplay.h"
#include "support/RelayTestServer.h"
#include "support/ScopedGameData.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The host passes this to useP2PServer and the guest process to useP2PClient; the two must name
// the same room to meet at the relay.
const char* const kRoom = "duel-1";
// Moves played at most; the battle usually ends long before.
const int kMaxMoves = 400;

// Row by row, each cell as " tid/oid". The text starts with a space and holds no newline, so it
// can follow a keyword in a pipe message: "begun" plus the text gives "begun 3/17 ...". Both
// processes use this format, so equal strings mean both matrices agree in every cell.
std::string boardText(const int (*tid)[BB_SIZE_X], const int (*oid)[BB_SIZE_X])
{
    std::ostringstream out;
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            out << ' ' << tid[y][x] << '/' << oid[y][x];
        }
    }
    return out.str();
}

std::string boardText(const CBejeweledBoardS& board)
{
    int tid[BB_SIZE_Y][BB_SIZE_X];
    int oid[BB_SIZE_Y][BB_SIZE_X];
    board.getTIDMatrix(tid);
    board.getOIDMatrix(oid);
    return boardText(tid, oid);
}

// Lines over a pipe, read with a time limit.
class LineChannel
{
public:
    // The descriptors are borrowed: the channel never closes them. On the host side GuestProcess
    // does that.
    LineChannel(int in, int out)
        : m_in(in)
        , m_out(out)
    {
    }

    void put(const std::string& line)
    {
        std::string l = line + "\n";
        size_t done = 0;
        // A write to a pipe may take only part of the line, so the rest is sent in further rounds.
        // A failed write ends the call without a report; the sender notices only through an answer
        // that does not come.
        while (done < l.size())
        {
            ssize_t n = ::write(m_out, l.data() + done, l.size() - done);
            if (n <= 0)
            {
                return;
            }
            done += static_cast<size_t>(n);
        }
    }

    // A whole line within timeoutMs (0: only what is there now).
    bool get(std::string& line, unsigned timeoutMs)
    {
        // The deadline is fixed once, so a line that trickles in piece by piece cannot stretch the
        // wait.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            // The buffer is searched before the pipe is touched, because one read can bring
            // several lines. If "ready 2" and "bye" arrive together, the first call returns "ready
            // 2" and the next one finds "bye" here.
            std::string::size_type nl = m_buffer.find('\n');
            if (nl != std::string::npos)
            {
                line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            // Once the deadline has passed, or with a timeout of 0, poll returns at once. Part of
            // a line read so far stays in m_buffer for the next call.
            pollfd p{m_in, POLLIN, 0};
            if (::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0) <= 0)
            {
                return false;
            }
            char buf[4096];
            ssize_t n = ::read(m_in, buf, sizeof(buf));
            // Zero means the other end is closed. The caller gets the same false as for a timeout.
            if (n <= 0)
            {
                return false;
            }
            m_buffer.append(buf, static_cast<size_t>(n));
        }
    }

private:
    int m_in;
    int m_out;
    std::string m_buffer;
};

// One phone's side of the battle: its mirror of the board, built from what
// its session receives, and its own moves, chosen on that mirror.
class Phone
{
public:
    explicit Phone(GameApp& app)
        : mirror(CBejeweledBoardS())
        , m_app(app)
    {
        // Both callers build the Phone before they choose the P2P session, so the handlers are in
        // place before that session can deliver anything.
        app.installRemoteEventHandle(EventCallback(this, &Phone::onBegin));
        app.installRemoteEventHandle(EventCallback(this, &Phone::onAnalysis));
        app.installRemoteEventHandle(EventCallback(this, &Phone::onEnd));
        app.installRemoteEventHandle(EventCallback(this, &Phone::onReady));
    }

    // Hands the hero to the computer.
    void hostHero()
    {
        boost::shared_ptr<REQ_BackControl> request(new REQ_BackControl);
        // heroOid is -1 until onReady has run, which is why playBattle waits for a positive value
        // before its own call.
        request->roleOid = heroOid;
        m_app.sentToServer(request);
    }

    void selectHero(int roleDataId, int power)
    {
        RolePtr role(new Role);
        role->import(GameRes::resFindRoleData(roleDataId));
        // The power settles who moves first: playBattle gives its hero 1 and the guest takes 50,
        // so the guest opens the battle.
        role->m_power = power;
        role->recover(-1);
        boost::shared_ptr<REQ_SelectRole> request(new REQ_SelectRole);
        request->role = role;
        m_app.sentToServer(request);
    }

    // Swaps the first pair (row by row) that makes a run on its mirror;
    // false when it shows none.
    bool move()
    {
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                const CCXY cell(x, y);
                // Right and lower neighbours are enough: the pairs to the left and above were
                // already tried from those cells.
                const CCXY others[] = {CCXY(x + 1, y), CCXY(x, y + 1)};
                for (const CCXY& other : others)
                {
                    // The bounds are tested before matches, so in the last column or row the
                    // neighbour outside the board is never looked up.
                    if (other.x < BB_SIZE_X && other.y < BB_SIZE_Y && matches(cell, other))
                    {
                        swapCells(cell, other);
                        return true;
                    }
                }
            }
        }
        return false;
    }

    std::string text() const { return boardText(mirror.tid, mirror.oid); }

    void onBegin(NTF_BattleBegin* e)
    {
        if (e->board)
        {
            std::memcpy(mirror.tid, e->board->m_mxTID, sizeof(mirror.tid));
            std::memcpy(mirror.oid, e->board->m_mxOID, sizeof(mirror.oid));
            begun = true;
            // Called only once the mirror is filled and begun is set, because the guest's callback
            // sends the mirror's text at once.
            if (afterBegin)
            {
                afterBegin();
            }
        }
    }

    void onAnalysis(NTF_BBAnalysis* e)
    {
        // The mover is sent its move without the swap it made itself.
        if (m_swap)
        {
            // The steps that follow assume the swapped board, so the swap must go into both
            // matrices before apply. When the other phone or the computer moved, m_swap is empty
            // and the analysis is applied as it came.
            std::swap(mirror.tid[m_swap->first.y][m_swap->first.x],
                      mirror.tid[m_swap->second.y][m_swap->second.x]);
            std::swap(mirror.oid[m_swap->first.y][m_swap->first.x],
                      mirror.oid[m_swap->second.y][m_swap->second.x]);
            // Used up here; otherwise the next move, perhaps the opponent's, would swap these
            // cells again.
            m_swap.reset();
        }
        mirror.apply(e->analysis);
        // Counted before the callback, so the first move is reported as "board 1".
        ++moves;
        if (afterMove)
        {
            afterMove();
        }
    }

    void onReady(RSP_RoleReady* e) { heroOid = e->roleOid; }

    void onEnd(NTF_BattleEnd* e)
    {
        ended = true;
        winnerOid = e->winnerOid;
    }

    BoardReplay mirror;
    bool begun = false;
    bool ended = false;
    int winnerOid = -1;
    int heroOid = -1;
    int moves = 0;
    std::function<void()> afterBegin;
    std::function<void()> afterMove;

private:
    bool matches(const CCXY& a, const CCXY& b) const
    {
        // The trial runs on a throwaway board loaded from the mirror, so the mirror stays as it is
        // whatever replaceBejeweled does to the probe.
        CBejeweledBoardS probe;
        probe.init(mirror.tid);
        CCAnalysisPtrVrVr steps;
        return probe.replaceBejeweled(steps, a, b);
    }

    void swapCells(const CCXY& a, const CCXY& b)
    {
        // Stored before the request goes out: on the host phone the server runs in the same
        // process, and its answer may reach onAnalysis before sentToServer returns. The mirror
        // itself is left alone until that answer.
        m_swap.reset(new CCXYZ2(a.x, a.y, 0, b.x, b.y, 0));
        boost::shared_ptr<REQ_BBAnalysis> request(new REQ_BBAnalysis);
        request->request.m_Type = AT_SWAP;
        request->request.m_CXY1 = a;
        request->request.m_CXY2 = b;
        m_app.sentToServer(request);
    }

    GameApp& m_app;
    CCXYZ2Ptr m_swap;
};

template <class Net>
bool pumpApp(GameApp& app, Net& net, const std::function<bool()>& done, unsigned timeoutMs,
             LineChannel* also = nullptr,
             const std::function<void(const std::string&)>& onLine = {})
{
    // Each round ticks the app, handles the waiting lines, then tests done and only then the
    // clock, so done is tested at least once and a condition met in the last round still counts.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        app.tick(16);
        std::string line;
        // A caller that passes a channel must pass onLine too, since calling an empty
        // std::function throws.
        while (also && also->get(line, 0))
        {
            onLine(line);
        }
        if (done())
        {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        if (net.peer)
        {
            // An arriving packet can end this wait early but a pipe line cannot; a line is picked
            // up in the next round.
            net.peer->WaitForPacket(10);
        }
    }
}

// The guest phone, in the child process. Its exit code tells how it went.
int runGuest(LineChannel& host)
{
    // The port has to come over the pipe because the relay starts only after the fork. Exit codes:
    // 10 no port, 11 not admitted, 12 no "quit" in time, 13 an exception, 0 success.
    std::string line;
    if (!host.get(line, 30000) || line.compare(0, 5, "port ") != 0)
    {
        return 10;
    }
    RelaySetting::getInstance().set("127.0.0.1",
                                    static_cast<unsigned short>(std::stoi(line.substr(5))));
    GameApp app;
    app.run();
    Phone phone(app);
    phone.afterBegin = [&] { host.put("begun" + phone.text()); };
    phone.afterMove = [&] { host.put("board " + std::to_string(phone.moves) + phone.text()); };
    app.useP2PClient(kRoom);
    P2PClient& net = static_cast<P2PClient&>(*app.getNetWork());
    // The admission wait.
    if (!pumpApp(
            app, net,
            [&] { return (net.isConnect() && DC()->m_playerEntered) || DC()->m_hostMissing; },
            10000) ||
        DC()->m_hostMissing)
    {
        // The host files any line it does not recognise under failures, which ends its current
        // wait at once instead of letting it time out.
        host.put("fail admission");
        return 11;
    }
    // The stronger hero: the guest moves first.
    phone.selectHero(2, 50);
    app.sentToServer(GameEventPtr(new REQ_RandomJoinBattle));
    host.put("ready " + std::to_string(DC()->m_playerId));

    bool quit = false;
    bool endSent = false;
    auto onLine = [&](const std::string& l)
    {
        if (l == "move")
        {
            // Commands come by pipe and game events through the relay, so neither channel vouches
            // for the other. Without a start there is no mirror to choose a move on.
            if (!phone.begun)
            {
                host.put("fail the battle's start never came");
            }
            else if (!phone.move())
            {
                host.put("fail no move on" + phone.text());
            }
        }
        else if (l == "host")
        {
            phone.hostHero();
        }
        else if (l == "quit")
        {
            quit = true;
        }
    };
    const bool done = pumpApp(
        app, net,
        [&]
        {
            // The end is reported once, but pumping goes on until "quit", so the guest stays in
            // the room until the host has finished its checks.
            if (phone.ended && !endSent)
            {
                host.put("end " + std::to_string(phone.winnerOid));
                endSent = true;
            }
            return quit;
        },
        120000, &host, onLine);
    if (!done)
    {
        return 12;
    }
    // Leaving the room: the host's session hears of it.
    app.useLocalNetWork();
    host.put("bye");
    return 0;
}

// The guest's process; killed and reaped when the test is over.
class GuestProcess
{
public:
    GuestProcess()
    {
        // down carries host to guest and up guest to host; in each pair index 0 is the read end
        // and 1 the write end.
        int down[2];
        int up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0)
        {
            return;
        }
        // Only the calling thread lives on in the child, so a lock held by another thread would
        // stay locked there for good.
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::close(down[1]);
            ::close(up[0]);
            // With the child's own copy of down[1] closed, its reads can see end of file once the
            // parent's end is gone.
            LineChannel host(down[0], up[1]);
            // Stays 13 if runGuest throws. The exception must stop here, or it would unwind into
            // the child's copy of the test run; _exit likewise skips the exit handlers and buffers
            // copied from the parent.
            int code = 13;
            try
            {
                code = runGuest(host);
            }
            catch (...)
            {
            }
            ::_exit(code);
        }
        ::close(down[0]);
        ::close(up[1]);
        m_channel.reset(new LineChannel(up[0], down[1]));
        m_fds[0] = up[0];
        m_fds[1] = down[1];
    }
    ~GuestProcess()
    {
        // A child already reaped by wait has m_pid at -1 and is not signalled again. SIGKILL
        // ensures that the wait below returns.
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            wait();
        }
        for (int fd : m_fds)
        {
            if (fd >= 0)
            {
                ::close(fd);
            }
        }
    }

    bool started() const { return m_pid > 0 && m_channel; }
    LineChannel& channel() { return *m_channel; }

    // The exit code, once it has ended; -1 when it did not end by itself.
    int wait()
    {
        // Blocks without a time limit, so call it once the guest is on its way out, as playBattle
        // does after "bye". A guest ended by a signal gives -1, and so does a second call.
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
        {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    std::unique_ptr<LineChannel> m_channel;
    int m_fds[2] = {-1, -1};
};

enum Play
{
    START_ONLY,  // set up and start
    PHONES_MOVE, // to the end, every move chosen by its phone on its mirror
    HOSTED,      // to the end, both heroes played by the computer
};

// A battle between the two phones through the relay; each phone's mirror
// must equal the host server's board at the start and after every move.
// Then the guest leaves.
void playBattle(Play play)
{
    ScopedGameData data;
    ScopedBoardRandom random;
    // Made after the game data and board random, so the child inherits both, and before the relay
    // and the app, which may start threads.
    GuestProcess guest;
    ASSERT_TRUE(guest.started());
    LineChannel& toGuest = guest.channel();

    peertest::RelayTestServer relay;
    ASSERT_TRUE(relay.started());
    RelaySetting::getInstance().set("127.0.0.1", relay.port());
    GameApp app;
    app.run();
    Phone phone(app);
    app.useP2PServer(kRoom);
    RelaySetting::getInstance().reset();
    P2PServer& net = static_cast<P2PServer&>(*app.getNetWork());
    ServerLogic& server = *net.serverLogic;
    const int local = DC()->m_playerId;
    ASSERT_TRUE(relay.waitForLog("as host"));

    phone.selectHero(1, 1);
    boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
    create->mode = 1;
    app.sentToServer(create);
    // No pumping is needed here: the host's own requests are handled within sentToServer.
    BattlePtr battle = server.getBattleSvr()->findBattleWithPlayer(local);
    ASSERT_TRUE(battle);

    // What the guest reports, by move.
    std::vector<std::string> guestBoards;
    std::vector<std::string> failures;
    int guestPid = -1;
    std::string guestStart;
    bool guestEnded = false;
    bool guestGone = false;
    auto onLine = [&](const std::string& l)
    {
        if (l.compare(0, 6, "board ") == 0)
        {
            // For "board 12 3/40 ..." sp is 8, k is 12 and the text from the space on goes into
            // slot 11. The space is kept because boardText starts with one.
            const std::string::size_type sp = l.find(' ', 6);
            const size_t k = std::stoul(l.substr(6, sp - 6));
            if (guestBoards.size() < k)
            {
                guestBoards.resize(k);
            }
            guestBoards[k - 1] = l.substr(sp);
        }
        else if (l.compare(0, 6, "ready ") == 0)
        {
            guestPid = std::stoi(l.substr(6));
        }
        else if (l.compare(0, 4, "end ") == 0)
        {
            guestEnded = true;
        }
        else if (l.compare(0, 6, "begun ") == 0)
        {
            guestStart = l.substr(5);
        }
        else if (l == "bye")
        {
            guestGone = true;
        }
        else
        {
            failures.push_back(l);
        }
    };
    auto pump = [&](const std::function<bool()>& done)
    {
        // A failure line also makes this return true, so the callers check failures after the wait
        // as well.
        return pumpApp(
            app, net, [&] { return done() || !failures.empty(); }, 15000, &toGuest, onLine);
    };

    toGuest.put("port " + std::to_string(relay.port()));
    ASSERT_TRUE(pump(
        [&] { return guestPid > 0 && battle->m_team2 && battle->m_team2->getRoleCount() == 1; }))
        << "guest not in the battle";
    ASSERT_TRUE(failures.empty()) << failures[0];
    EXPECT_EQ(net.players.rbegin()->first, guestPid);
    EXPECT_NE(local, guestPid);

    app.sentToServer(GameEventPtr(new REQ_StartBattle));
    ASSERT_TRUE(battle->m_running);
    ASSERT_TRUE(phone.begun);
    EXPECT_EQ(boardText(battle->getBoard()), phone.text());
    ASSERT_TRUE(pump([&] { return !guestStart.empty(); })) << "the guest never heard of the start";
    EXPECT_EQ(boardText(battle->getBoard()), guestStart);

    // Server boards after each move, and who made it.
    std::vector<std::string> serverBoards;
    phone.afterMove = [&]
    {
        // Runs inside onAnalysis right after the mirror took the move, so the server's board must
        // already show that move's final state here.
        serverBoards.push_back(boardText(battle->getBoard()));
        EXPECT_EQ(serverBoards.back(), phone.text()) << "host's mirror after move " << phone.moves;
    };
    int guestMoves = 0;
    int hostMoves = 0;
    EXPECT_EQ(guestPid, battle->getCurrentRole()->m_playerId);
    if (play == HOSTED)
    {
        ASSERT_TRUE(pump([&] { return phone.heroOid > 0; }));
        phone.hostHero();
        toGuest.put("host");
        ASSERT_TRUE(pump([&] { return battle->m_ended; })) << "the computer did not finish";
        EXPECT_FALSE(serverBoards.empty());
    }
    while (play == PHONES_MOVE && !battle->m_ended && phone.moves < kMaxMoves)
    {
        RolePtr mover = battle->getCurrentRole();
        ASSERT_TRUE(mover);
        const int before = phone.moves;
        if (mover->m_playerId == local)
        {
            ASSERT_TRUE(phone.move()) << "the host's mirror shows no move:" << phone.text();
            ++hostMoves;
        }
        else
        {
            ASSERT_EQ(guestPid, mover->m_playerId);
            toGuest.put("move");
            ++guestMoves;
        }
        ASSERT_TRUE(pump([&] { return phone.moves > before; }))
            << "move " << before + 1 << " not played";
        // The guest's report takes its own way through the relay and the pipe and may lag behind
        // the host's mirror, so it is waited for before the comparison.
        ASSERT_TRUE(pump([&] { return guestBoards.size() >= serverBoards.size(); }))
            << "guest's board after move " << serverBoards.size() << " not reported";
        ASSERT_TRUE(failures.empty()) << failures[0];
        EXPECT_EQ(serverBoards.back(), guestBoards[serverBoards.size() - 1])
            << "guest's mirror after move " << serverBoards.size();
    }
    if (play == PHONES_MOVE)
    {
        EXPECT_GT(guestMoves, 0);
        EXPECT_GT(hostMoves, 0);
        EXPECT_TRUE(battle->m_ended);
    }
    if (battle->m_ended)
    {
        // The next tick closes the battle and both phones hear the end.
        ASSERT_TRUE(pump([&] { return phone.ended && guestEnded; }));
        ASSERT_TRUE(pump([&] { return guestBoards.size() >= serverBoards.size(); }));
        ASSERT_TRUE(failures.empty()) << failures[0];
        // In HOSTED play this is the only comparison of the guest's boards after the start, since
        // the loop above is skipped.
        for (size_t k = 0; k < serverBoards.size(); ++k)
        {
            EXPECT_EQ(serverBoards[k], guestBoards[k]) << "guest's mirror after move " << k + 1;
        }
        EXPECT_NE(0, phone.winnerOid);
    }

    // The guest leaves; the host's session hears of it.
    DC()->m_pvpPeerJoined = true;
    toGuest.put("quit");
    // The two signs travel separately, "bye" by pipe and the departure through the relay, so both
    // are awaited in either order.
    ASSERT_TRUE(pump([&] { return guestGone && net.players.size() == 1; }));
    EXPECT_TRUE(DC()->m_battleWon);
    EXPECT_FALSE(DC()->m_pvpPeerJoined);
    // Any other code names the step at which the guest gave up.
    EXPECT_EQ(0, guest.wait());
}

TEST(P2PBattleTest, TwoPhonesStartABattleThroughTheRelayWithTheHostsBoard)
{
    playBattle(START_ONLY);
}

TEST(P2PBattleTest, TwoPhonesPlayAWholeBattle)
{
    playBattle(PHONES_MOVE);
}

TEST(P2PBattleTest, TwoPhonesWatchTheComputerPlayBothHeroes)
{
    playBattle(HOSTED);
}

} // namespace
