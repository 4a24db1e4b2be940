// A hostile phone against the other one, through the relay server binary: a
// guest that sends what no real client sends to a host running the battle
// server, and a host that sends the like to a guest. Neither may crash, hang
// or bloat the other, and the host's server lets a departed guest go.

#include "Battle.h"
#include "BattleSvr.h"
#include "ClientLogic.h"
#include "Creature.h"
#include "EV_PlayerLeave.h"
#include "GameApp.h"
#include "GameRes.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_Sommon.h"
#include "P2PClient.h"
#include "P2PServer.h"
#include "REQ_BackControl.h"
#include "REQ_ChangeTurn.h"
#include "REQ_CreateBattle.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"
#include "RSP_RoleReady.h"
#include "RelaySetting.h"
#include "Role.h"
#include "SEV_PvPRoleJoin.h"
#include "ServerLogic.h"
#include "Skill.h"
#include "Team.h"
#include "peer/RelayMessage.h"
#include "support/EventRecorder.h"
#include "support/FrameBytes.h"
#include "support/PeerTestKit.h"
#include "support/RelayTestServer.h"
#include "support/ScopedGameData.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace RakNet;
using peertest::ChildProcess;
using peertest::Received;
using peertest::TestPhone;
using testsupport::Bytes;
using testsupport::EventRecorder;
using testsupport::frameBytes;
using testsupport::frameHeader;
using testsupport::nestedBattles;
using testsupport::readFrame;

namespace
{

const char* const kRoom = "hostile-1";
// A move's time limit and more: one host tick of this ends any move.
const unsigned long kPastTheTurnLimit = 36000;

// The relay server binary on a free loopback port.
struct RelayProcess
{
    RelayProcess()
        : child({peertest::relayServerPath(), "--port", "0"})
    {
        std::string line;
        if (child.waitForLine("listening ", line, 10000))
        {
            port = static_cast<unsigned short>(std::atoi(line.substr(line.rfind('|') + 1).c_str()));
        }
    }

    bool waitForLog(const std::string& text)
    {
        std::string line;
        return child.waitForLine(text, line, 10000);
    }

    ChildProcess child;
    unsigned short port = 0;
};

std::string text(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// A hero claiming 40,000 skills, each a key and an absent record: five bytes
// on the wire for every node the reader would build.
RolePtr skillHoarder()
{
    RolePtr role(new Role);
    for (int i = 0; i < 40000; ++i)
    {
        role->m_skills[i] = SkillPtr();
    }
    return role;
}

// A frame of the given event id whose first record is battles nested that
// deep.
Bytes nestedFrame(unsigned short id, int depth)
{
    Bytes b = frameHeader(id, -1);
    const Bytes body = nestedBattles(depth);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

RolePtr hero(int roleDataId, int power, int hp)
{
    RolePtr role(new Role);
    role->import(GameRes::resFindRoleData(roleDataId));
    role->m_power = power;
    role->recover(-1);
    if (hp <= 0)
    {
        role->m_hp = hp;
    }
    return role;
}

// The hostile phone: the relay protocol by hand, frames built or written
// byte by byte, and what comes back read with the frame reader.
struct HandPhone
{
    bool join(unsigned short relayPort)
    {
        return phone.connect(relayPort) && phone.send(RelayMessage::JOIN, kRoom);
    }

    void sendFrame(const Bytes& frame) { phone.send(RelayMessage::EVENT, kRoom, text(frame)); }
    void send(const GameEventPtr& event)
    {
        event->m_playerId = playerId;
        sendFrame(frameBytes(event));
    }
    void leave() { phone.send(RelayMessage::LEAVE, kRoom); }

    // Everything that has arrived.
    void drain()
    {
        Received r;
        while (peertest::next(phone.peer.get(), r, 0))
        {
            if (r.from != phone.relay || r.bytes.size() < 2)
            {
                continue;
            }
            if (r.bytes[0] == ID_RELAY_MESSAGE)
            {
                int kind = 0;
                if (RelayMessage::parseNotice(r.bytes.data(), r.bytes.size(), kind))
                {
                    notices.push_back(kind);
                }
                continue;
            }
            GameEventPtr e = readFrame(r.bytes);
            if (!e)
            {
                continue;
            }
            events.push_back(e);
            if (e->getId() == RSP_PlayerEnter::ID)
            {
                playerId = static_cast<RSP_PlayerEnter&>(*e).playerId;
            }
            if (e->getId() == RSP_RoleReady::ID)
            {
                heroOid = static_cast<RSP_RoleReady&>(*e).roleOid;
            }
        }
    }

    template <class E> std::vector<boost::shared_ptr<E>> seen() const
    {
        std::vector<boost::shared_ptr<E>> out;
        for (const GameEventPtr& e : events)
        {
            if (boost::shared_ptr<E> typed = boost::dynamic_pointer_cast<E>(e))
            {
                out.push_back(typed);
            }
        }
        return out;
    }

    TestPhone phone;
    std::vector<GameEventPtr> events;
    std::vector<int> notices;
    int playerId = -1;
    int heroOid = -1;
};

// The host: the battle server on this phone behind our relay server, with a
// hostile guest.
class HostileGuestTest : public ::testing::Test
{
protected:
    HostileGuestTest()
    {
        app.run();
        app.installRemoteEventHandle(ends.callback());
        app.installRemoteEventHandle(turns.callback());
        app.installRemoteEventHandle(ready.callback());
        app.installRemoteEventHandle(leaves.callback());
        app.installRemoteEventHandle(peerJoined.callback());
    }

    void SetUp() override
    {
        ASSERT_NE(0, relay.port);
        RelaySetting::getInstance().set("127.0.0.1", relay.port);
        app.useP2PServer(kRoom);
        RelaySetting::getInstance().reset();
        ASSERT_TRUE(relay.waitForLog("as host"));
        local = DC()->m_playerId;
    }

    P2PServer& net() { return static_cast<P2PServer&>(*app.getNetWork()); }
    ServerLogic& server() { return *net().serverLogic; }
    BattleSvr& battles() { return *server().getBattleSvr(); }

    // Host frames until done holds, the guest's packets read as they come.
    bool pump(const std::function<bool()>& done, unsigned timeoutMs = 15000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            app.tick(16);
            if (guest)
            {
                guest->drain();
            }
            if (done())
            {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline)
            {
                return false;
            }
            net().peer->WaitForPacket(5);
        }
    }

    // A new guest joins the room and is admitted.
    void admitGuest()
    {
        guest.reset(new HandPhone);
        ASSERT_TRUE(guest->join(relay.port));
        ASSERT_TRUE(pump([&] { return guest->playerId > 0 && server().getPlayers().size() == 2; }))
            << "guest not admitted";
    }

    // A started battle of the host's hero against the guest's, the guest's
    // hero with the given power and hit points (the stronger moves first).
    BattlePtr startBattle(int guestPower, int guestHp = 1)
    {
        boost::shared_ptr<REQ_SelectRole> mine(new REQ_SelectRole);
        mine->role = hero(1, 10, 1);
        app.sentToServer(mine);
        boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
        create->mode = 1;
        app.sentToServer(create);
        BattlePtr battle = battles().findBattleWithPlayer(local);

        boost::shared_ptr<REQ_SelectRole> theirs(new REQ_SelectRole);
        theirs->role = hero(2, guestPower, guestHp);
        guest->send(theirs);
        guest->send(GameEventPtr(new REQ_RandomJoinBattle));
        if (!battle || !pump([&] { return battle->m_team2->getRoleCount() == 1; }))
        {
            return BattlePtr();
        }
        guest->heroOid = -1;
        const size_t turnsBefore = guest->seen<NTF_ChangeTurn>().size();
        app.sentToServer(GameEventPtr(new REQ_StartBattle));
        if (!pump(
                [&] {
                    return guest->heroOid > 0 && guest->seen<NTF_ChangeTurn>().size() > turnsBefore;
                }))
        {
            return BattlePtr();
        }
        return battle->m_running ? battle : BattlePtr();
    }

    int hostHeroOid() const { return ready.seen.empty() ? -1 : ready.seen.back().roleOid; }

    // Ticks the host's server past the turn limit until the battle ends.
    bool runOutTheClock(const BattlePtr& battle)
    {
        for (int i = 0; i < 4 && battles().findBattle(battle->m_id); ++i)
        {
            net().tick(kPastTheTurnLimit);
            net().tick(16);
        }
        return !battles().findBattle(battle->m_id);
    }

    ScopedGameData data;
    ScopedBoardRandom random;
    RelayProcess relay;
    GameApp app;
    int local = -1;
    std::unique_ptr<HandPhone> guest;
    EventRecorder<NTF_BattleEnd> ends;
    EventRecorder<NTF_ChangeTurn> turns;
    EventRecorder<RSP_RoleReady> ready;
    EventRecorder<EV_PlayerLeave> leaves;
    EventRecorder<SEV_PvPRoleJoin> peerJoined;
};

TEST_F(HostileGuestTest, NestedAndOversizedFramesComeToNothingAndTheBattleGoesOn)
{
    admitGuest();
    BattlePtr battle = startBattle(50);
    ASSERT_TRUE(battle);
    const RolePtr guestHero = server().findPlayerRole(guest->playerId);
    ASSERT_EQ(guestHero, battle->getCurrentRole());

    // A hero that is a battle whose team is a battle..., within the frame
    // bound and far beyond it (2.4 MB, deep enough to overflow the stack,
    // which the relay drops as too large to forward); a hero with 40,000
    // skills, some 200 KB.
    const Bytes nested = nestedFrame(REQ_SelectRole::ID, 2000);
    ASSERT_LT(nested.size(), static_cast<size_t>(GameEvent::kMaxFrameBytes));
    boost::shared_ptr<REQ_SelectRole> hoard(new REQ_SelectRole);
    hoard->role = skillHoarder();
    const Bytes oversized = frameBytes(hoard);
    ASSERT_GT(oversized.size(), static_cast<size_t>(GameEvent::kMaxFrameBytes));
    guest->sendFrame(nested);
    guest->sendFrame(nestedFrame(REQ_SelectRole::ID, 100000));
    guest->sendFrame(oversized);

    // The battle goes on: the guest ends its move and the host's hero has
    // the turn.
    boost::shared_ptr<REQ_ChangeTurn> pass(new REQ_ChangeTurn);
    pass->side = guestHero->m_side;
    guest->send(pass);
    ASSERT_TRUE(
        pump([&] { return !turns.seen.empty() && turns.seen.back().roleOid == hostHeroOid(); }))
        << "the guest's move did not end";
    EXPECT_EQ(guestHero, server().findPlayerRole(guest->playerId));
    EXPECT_TRUE(battle->m_running);
    EXPECT_FALSE(battle->m_ended);
    EXPECT_EQ(2u, server().getPlayers().size());
    EXPECT_EQ(2u, net().players.size());
}

TEST_F(HostileGuestTest, TwoByteNoticeLookAlikesAreNoLostConnection)
{
    admitGuest();
    DC()->m_pvpPeerJoined = true;
    for (unsigned char id : {ID_CONNECTION_LOST, ID_DISCONNECTION_NOTIFICATION})
    {
        guest->sendFrame(Bytes{id, 0});
    }
    // Still the guest's: its hero choice reaches the server and the host.
    boost::shared_ptr<REQ_SelectRole> choice(new REQ_SelectRole);
    choice->role = hero(2, 0, 1);
    guest->send(choice);
    ASSERT_TRUE(pump([&] { return bool(server().findPlayerRole(guest->playerId)); }));
    EXPECT_EQ(2u, net().players.size());
    EXPECT_EQ(2u, server().getPlayers().size());
    EXPECT_TRUE(DC()->m_pvpPeerJoined);
    EXPECT_FALSE(DC()->m_battleWon);
    EXPECT_EQ(1u, peerJoined.seen.size());
}

// A guest whose hero is dead from the start cannot hold the battle, whoever
// moves first: the battle ends and the host wins.
TEST_F(HostileGuestTest, ADeadGuestHeroCannotHangTheHost)
{
    for (bool guestFirst : {true, false})
    {
        if (!guest)
        {
            admitGuest();
        }
        BattlePtr battle = startBattle(guestFirst ? 50 : 0, 0);
        ASSERT_TRUE(battle) << guestFirst;
        EXPECT_EQ(guestFirst, battle->getCurrentRole() == server().findPlayerRole(guest->playerId));
        const size_t endsBefore = ends.seen.size();
        ASSERT_TRUE(runOutTheClock(battle)) << "battle still held, guest first: " << guestFirst;
        ASSERT_EQ(endsBefore + 1, ends.seen.size());
        EXPECT_EQ(hostHeroOid(), ends.seen.back().winnerOid);
        ASSERT_TRUE(pump([&] { return guest->seen<NTF_BattleEnd>().size() == endsBefore + 1; }));
        EXPECT_EQ(hostHeroOid(), guest->seen<NTF_BattleEnd>().back()->winnerOid);
    }
}

TEST_F(HostileGuestTest, CreatingABattleMidBattleLosesIt)
{
    admitGuest();
    BattlePtr battle = startBattle(0);
    ASSERT_TRUE(battle);
    boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
    create->mode = 1;
    guest->send(create);
    ASSERT_TRUE(pump([&] { return !ends.seen.empty() && !guest->seen<RSP_JoinBattle>().empty(); }));
    EXPECT_EQ(hostHeroOid(), ends.seen.back().winnerOid);
    EXPECT_FALSE(battles().findBattle(battle->m_id));
    EXPECT_FALSE(battles().findBattleWithPlayer(local));
}

// A guest that leaves is let go by the server too: its battle is the
// host's, and the next guest makes two players again and plays a whole
// battle.
TEST_F(HostileGuestTest, ALeavingGuestGoesAndTheNextOnePlaysAWholeBattle)
{
    admitGuest();
    BattlePtr first = startBattle(0);
    ASSERT_TRUE(first);
    const int gone = guest->playerId;
    guest->leave();
    ASSERT_TRUE(pump([&] { return server().getPlayers().size() == 1; })) << "the guest stayed";
    ASSERT_EQ(1u, leaves.seen.size());
    EXPECT_EQ(gone, leaves.seen[0].playerId);
    ASSERT_EQ(1u, ends.seen.size());
    EXPECT_EQ(hostHeroOid(), ends.seen[0].winnerOid);
    EXPECT_TRUE(battles().getBattles().empty());
    EXPECT_FALSE(server().findPlayer(gone));

    const size_t joinedBefore = peerJoined.seen.size();
    admitGuest();
    EXPECT_NE(gone, guest->playerId);
    BattlePtr second = startBattle(0);
    ASSERT_TRUE(second);
    EXPECT_EQ(2u, server().getPlayers().size());
    EXPECT_EQ(joinedBefore + 1, peerJoined.seen.size());

    // The computer plays both heroes to the end.
    boost::shared_ptr<REQ_BackControl> mine(new REQ_BackControl);
    mine->roleOid = hostHeroOid();
    app.sentToServer(mine);
    boost::shared_ptr<REQ_BackControl> theirs(new REQ_BackControl);
    theirs->roleOid = guest->heroOid;
    guest->send(theirs);
    ASSERT_TRUE(
        pump([&] { return ends.seen.size() == 2 && !guest->seen<NTF_BattleEnd>().empty(); }, 30000))
        << "the second battle did not finish";
    EXPECT_FALSE(guest->seen<NTF_BBAnalysis>().empty());
    EXPECT_NE(0, ends.seen.back().winnerOid);
    EXPECT_EQ(ends.seen.back().winnerOid, guest->seen<NTF_BattleEnd>().back()->winnerOid);
    EXPECT_EQ(2u, server().getPlayers().size());
}

// The other way round: a hostile host against a guest.
TEST(HostileHostTest, NestedOversizedAndLookAlikeFramesComeToNothing)
{
    ScopedGameData data;
    RelayProcess relay;
    ASSERT_NE(0, relay.port);
    HandPhone host;
    ASSERT_TRUE(host.join(relay.port));
    ASSERT_TRUE(relay.waitForLog("as host"));

    GameApp app;
    app.run();
    EventRecorder<NTF_BattleBegin> begins;
    EventRecorder<NTF_Sommon> summons;
    EventRecorder<RSP_JoinBattle> markers;
    app.installRemoteEventHandle(begins.callback());
    app.installRemoteEventHandle(summons.callback());
    app.installRemoteEventHandle(markers.callback());
    RelaySetting::getInstance().set("127.0.0.1", relay.port);
    app.useP2PClient(kRoom);
    RelaySetting::getInstance().reset();
    P2PClient& net = static_cast<P2PClient&>(*app.getNetWork());
    auto pump = [&](const std::function<bool()>& done)
    { return peertest::pumpFrames([&] { app.tick(16); }, net.peer, done, 15000); };

    ASSERT_TRUE(peertest::pumpFrames(
        [&]
        {
            app.tick(16);
            host.drain();
        },
        host.phone.peer.get(), [&] { return !host.notices.empty(); }, 15000));
    ASSERT_EQ(RelayMessage::GUEST_JOINED, host.notices[0]);
    boost::shared_ptr<RSP_PlayerEnter> admission(new RSP_PlayerEnter);
    admission->playerId = 7;
    host.send(admission);
    ASSERT_TRUE(pump([&] { return DC()->m_playerEntered; }));
    DC()->m_pvpPeerJoined = true;

    host.sendFrame(nestedFrame(NTF_BattleBegin::ID, 2000));
    host.sendFrame(nestedFrame(NTF_BattleBegin::ID, 100000));
    boost::shared_ptr<NTF_Sommon> hoard(new NTF_Sommon);
    hoard->creature = skillHoarder();
    host.sendFrame(frameBytes(hoard));
    for (unsigned char id : {ID_CONNECTION_LOST, ID_DISCONNECTION_NOTIFICATION})
    {
        host.sendFrame(Bytes{id, 0});
    }
    boost::shared_ptr<RSP_JoinBattle> marker(new RSP_JoinBattle);
    marker->battleId = 5;
    host.send(marker);
    ASSERT_TRUE(pump([&] { return !markers.seen.empty(); })) << "the guest stopped hearing";
    EXPECT_EQ(5, markers.seen[0].battleId);
    EXPECT_TRUE(begins.seen.empty());
    EXPECT_TRUE(summons.seen.empty());
    EXPECT_TRUE(net.isConnect());
    EXPECT_TRUE(DC()->m_pvpPeerJoined);
    EXPECT_FALSE(DC()->m_battleWon);
}

} // namespace
