// Arbitrary bytes read as a stream of battle requests from two phones (and
// from senders posing as the computer or as nobody) into a running battle
// between two players. Whatever arrives, a request from anyone but the
// player whose hero has the move sends nothing and leaves the board as it
// was, the board stays full, and no hero holds more mana than its maximum.

#include "Battle.h"
#include "BattleSvr.h"
#include "BoardRandom.h"
#include "CBejeweledBoardS.h"
#include "GameRes.h"
#include "INetWork.h"
#include "REQ_BBAnalysis.h"
#include "REQ_BackControl.h"
#include "REQ_CancleSkill.h"
#include "REQ_ChangeTurn.h"
#include "REQ_CreateBattle.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_SelectTargetOk.h"
#include "REQ_StartBattle.h"
#include "REQ_UseSkill.h"
#include "Role.h"
#include "ServerLogic.h"
#include "Team.h"
#include "engine/files/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// Only sentToClient counts, so a change in sent across one request shows that the server sent
// something to a player.
class CountingNetWork : public INetWork
{
public:
    int getNetWorkType() const override { return 99; }
    void sentToServer(const GameEventPtr&) override {}
    void sentToClient(const GameEventPtr&, int) override { ++sent; }
    void tick(unsigned long) override {}
    bool isConnect() const override { return true; }
    void onExit() override {}
    long sent = 0;
};

// A generator of its own, seeded for every input.
class SeededSource : public BoardRandom::Source
{
public:
    explicit SeededSource(long seed)
    {
        // nrand48 takes its 48 bits of state with the lowest word first, and 0x330E is the low
        // word that srand48 would set too. The seed here is one input byte, so m_state[1] holds 0
        // to 255 and equal inputs draw the same numbers.
        m_state[0] = 0x330E;
        m_state[1] = static_cast<unsigned short>(seed);
        m_state[2] = 0;
    }
    long draw() override { return nrand48(m_state); }
    void seed(long) override {}
    long now() override { return 1; }

private:
    unsigned short m_state[3];
};

class Reader
{
public:
    Reader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool more() const { return m_pos < m_size; }
    // Past the end this gives 0 without moving on, so a request cut off by the end of the input is
    // still built whole.
    int next() { return m_pos < m_size ? m_data[m_pos++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Holds nothing but int arrays, hence no padding, which lets two copies be compared with memcmp.
struct Board
{
    int tid[BB_SIZE_Y][BB_SIZE_X];
    int oid[BB_SIZE_Y][BB_SIZE_X];
};

Board boardOf(const BattlePtr& battle)
{
    Board b;
    battle->getBoard().getTIDMatrix(b.tid);
    battle->getBoard().getOIDMatrix(b.oid);
    return b;
}

void send(ServerLogic& server, const GameEventPtr& event, int pid)
{
    // The sender is set here, over whatever the event held. The server gets a raw pointer, so the
    // caller's shared pointer must outlive the call.
    event->m_playerId = pid;
    server.receiveClientEvent(event.get());
}

int selectHero(ServerLogic& server, int roleDataId)
{
    const int pid = ServerLogic::nextPID();
    server.playerEnter(pid);
    RolePtr role(new Role);
    role->import(GameRes::resFindRoleData(roleDataId));
    role->recover(-1);
    boost::shared_ptr<REQ_SelectRole> request(new REQ_SelectRole);
    request->role = role;
    send(server, request, pid);
    return pid;
}

const int kSkills[] = {101, 102, 301, 302, 4242};
const int kKinds[] = {0, 1, 2, 3, 8, 16, 32, 64};

GameEventPtr makeRequest(Reader& in, const BattlePtr& battle)
{
    const int oid = in.next() % 4;
    switch (in.next() % 8)
    {
    case 0:
    case 1:
    {
        boost::shared_ptr<REQ_BBAnalysis> e(new REQ_BBAnalysis);
        const int type = in.next();
        // A byte divisible by 3 gives type 0, 3, 6 or 9 and the rest give a swap: 15 becomes 3, 16
        // becomes AT_SWAP.
        e->request.m_Type = static_cast<emAnalysisType>(type % 3 == 0 ? type % 12 : AT_SWAP);
        // Coordinates run from -1 to 7, one cell past each edge of the board's 0 to 6.
        e->request.m_CXY1 = CCXY(in.next() % 9 - 1, in.next() % 9 - 1);
        // Mostly a neighbour of the first cell.
        const int step = in.next();
        // Bit 0 of step picks the axis and bit 1 the direction: 1 goes to x - 1, 3 to x + 1, 0 to
        // y - 1 and 2 to y + 1. From 200 up the second cell is free, so it may be far away or the
        // first cell again.
        if (step < 200)
            e->request.m_CXY2 = CCXY(e->request.m_CXY1.x + (step % 2 ? (step & 2) - 1 : 0),
                                     e->request.m_CXY1.y + (step % 2 ? 0 : (step & 2) - 1));
        else
            e->request.m_CXY2 = CCXY(in.next() % 9 - 1, in.next() % 9 - 1);
        if (e->request.m_Type == AT_CHANGE)
        {
            CCXYZTOPtr cell(new CCXYZTO(in.next() % 7, in.next() % 7));
            cell->t = in.next() % 24;
            e->request.m_Change.push_back(cell);
        }
        return e;
    }
    case 2:
    {
        boost::shared_ptr<REQ_UseSkill> e(new REQ_UseSkill);
        e->roleOid = oid;
        e->skillId = kSkills[in.next() % (sizeof kSkills / sizeof kSkills[0])];
        return e;
    }
    case 3:
    {
        boost::shared_ptr<REQ_SelectTargetOk> e(new REQ_SelectTargetOk);
        e->roleOid = oid;
        e->kind = kKinds[in.next() % (sizeof kKinds / sizeof kKinds[0])];
        const int pick = in.next();
        // Low picks give small ids from -1 to 4; the rest name a stone on the board: 200 is column
        // 4, row 0, since 200 / 7 is 28 and 28 % 7 is 0. The stone is used without a null test,
        // which relies on the full board that the loop checks after each request.
        e->targetId = pick < 128 ? pick % 6 - 1
                                 : battle->getBoard().getBejeweled(pick % 7, pick / 7 % 7)->m_nOID;
        e->side = in.next() % 5 - 1;
        e->actionType = 1;
        return e;
    }
    case 4:
    {
        boost::shared_ptr<REQ_CancleSkill> e(new REQ_CancleSkill);
        e->roleOid = oid;
        return e;
    }
    case 5:
    {
        boost::shared_ptr<REQ_BackControl> e(new REQ_BackControl);
        e->roleOid = oid;
        return e;
    }
    case 6:
    {
        boost::shared_ptr<REQ_ChangeTurn> e(new REQ_ChangeTurn);
        e->side = in.next() % 4;
        return e;
    }
    default:
    {
        boost::shared_ptr<REQ_StartBattle> e(new REQ_StartBattle);
        e->stageCode = 10101;
        return e;
    }
    }
}

std::string& writableFolder()
{
    // Built on the first call, which LLVMFuzzerInitialize makes before it calls atexit, so the
    // exit handler runs before the string is destroyed.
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
    char folder[] = "/tmp/battle_requests_fuzz_XXXXXX";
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
    Reader in(data, size);
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr(new SeededSource(in.next())));
    {
        // net is declared before server, so it outlives the server that was given its address.
        CountingNetWork net;
        ServerLogic server;
        server.init(&net);
        const int a = selectHero(server, 1);
        const int b = selectHero(server, 3);
        boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
        create->mode = 1;
        send(server, create, a);
        send(server, GameEventPtr(new REQ_RandomJoinBattle), b);
        boost::shared_ptr<REQ_StartBattle> start(new REQ_StartBattle);
        start->stageCode = 10101 + in.next() % 2 * 100;
        send(server, start, a);
        BattlePtr battle = server.getBattleSvr()->findBattleWithPlayer(a);
        if (!battle)
            abort();
        const RolePtr heroes[] = {server.findPlayerRole(a), server.findPlayerRole(b)};

        // The run stops after 300 steps, at the end of the input or once the service no longer
        // finds the battle; the shared pointer keeps the battle readable for the last checks.
        for (int n = 0; n < 300 && in.more() && server.getBattleSvr()->findBattle(battle->m_id);
             ++n)
        {
            const int who = in.next() % 4;
            if (who == 3)
            {
                // Time moves by 0 to 51000 in steps of 200. The checks below compare the state
                // around a request, so a tick skips them.
                server.tick(static_cast<unsigned long>(in.next()) * 200);
                continue;
            }
            const int pids[] = {a, b, who == 2 ? -1 : 9999};
            // Taken before the request is sent, as the request itself may pass the move on.
            const bool aMoves = battle->getCurrentRole() == heroes[0];
            const int pid = who < 2 ? pids[who] : pids[2];
            GameEventPtr request = makeRequest(in, battle);
            const bool mover = pid == (aMoves ? a : b) && !battle->m_ended;
            const Board before = boardOf(battle);
            const long sent = net.sent;
            send(server, request, pid);
            const Board after = boardOf(battle);
            // REQ_BackControl is left out of this check whoever sends it, but the full board and
            // mana checks still apply to it. Once the battle has ended mover is false for both
            // players, so their requests must do nothing as well.
            if (!mover && request->getId() != REQ_BackControl::ID)
            {
                if (net.sent != sent || std::memcmp(&before, &after, sizeof before) != 0)
                    abort();
            }
            for (int y = 0; y < BB_SIZE_Y; ++y)
                for (int x = 0; x < BB_SIZE_X; ++x)
                    if (after.tid[y][x] == 0)
                        abort();
            for (const RolePtr& hero : heroes)
                for (std::map<int, int>::const_iterator it = hero->m_mana.begin();
                     it != hero->m_mana.end(); ++it)
                    if (it->second > hero->getMaxMana(it->first))
                        abort();
        }
    }
    // The source is dropped only after the server and the battle are gone, so none of their draws
    // can come from another source.
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
    return 0;
}
