/*
 * Runs a launched application as the host of a room and checks how its transport links the local
 * session, the server logic and a guest behind the relay. A guest-joined notice makes the
 * transport admit a player; from then on, frames from the relay reach the server logic under that
 * player's id, and answers go to the session or to the relay by player id. Fixture tests must host
 * first and admit a guest before guest frames are taken. Later frames or notices serve as markers
 * that earlier ones were handled. The last test puts a real relay server in between.
 */
#include "ClientLogic.h"
#include "EV_PlayerEnter.h"
#include "GameApp.h"
#include "P2PServer.h"
#include "REQ_EnterScene.h"
#include "REQ_SelectRole.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"
#include "RelaySetting.h"
#include "Role.h"
#include "ServerLogic.h"
#include "peer/RelayMessage.h"
#include "support/EventRecorder.h"
#include "support/FrameBytes.h"
#include "support/PeerTestKit.h"
#include "support/RelayTestServer.h"
#include "support/ScopedGameData.h"
#include "support/ScriptedRelay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace RakNet;
using peertest::Received;
using peertest::RelayTestServer;
using peertest::ScriptedRelay;
using peertest::TestPhone;
using testsupport::Bytes;
using testsupport::EventRecorder;

namespace
{

const char* const kRoom = "room-h";

GameEventPtr enterScene(int stamp, int marker)
{
    // The stamp is what the sender claims to be. Tests fill it with foreign ids to show that the
    // host replaces it.
    boost::shared_ptr<REQ_EnterScene> e(new REQ_EnterScene);
    e->m_playerId = stamp;
    e->param1 = marker;
    return e;
}

// A launched application whose session hosts through the relay transport,
// with the relay server's part played by the test.
class P2PServerTest : public ::testing::Test
{
protected:
    P2PServerTest()
    {
        // These two recorders must be in place before hosting, because start-up itself enters the
        // local player and raises both events.
        app.run();
        app.installRemoteEventHandle(enters.callback());
        app.installRemoteEventHandle(answers.callback());
        RelaySetting::getInstance().set("127.0.0.1", relay.port());
    }
    // The destructor also runs after a failed assertion, so the shared setting is cleared for the
    // next test either way.
    ~P2PServerTest() override { RelaySetting::getInstance().reset(); }

    // Hosts the room and takes the transport's connection and join message.
    void host()
    {
        ASSERT_TRUE(relay.started());
        app.useP2PServer(kRoom);
        ASSERT_TRUE(relay.acceptPhone(join));
        // This recorder can only be installed now, as the server logic is reached through the
        // hosting transport. Start-up events on the server side are therefore not in atServer.
        server().installRemoteEventHandle(atServer.callback());
    }

    P2PServer& net() { return static_cast<P2PServer&>(*app.getNetWork()); }
    ServerLogic& server() { return *net().serverLogic; }

    // Runs the application's frames until done holds; false on time-out.
    bool pump(const std::function<bool()>& done, unsigned timeoutMs = 10000)
    {
        return peertest::pumpFrames([this] { app.tick(16); }, net().peer, done, timeoutMs);
    }

    // Admits a guest through a guest-joined notice; its player id.
    int admitGuest()
    {
        // The count is taken before the notice goes out, so the wait is for exactly one more
        // player, however many are there already.
        const size_t before = net().players.size();
        EXPECT_TRUE(relay.sendNotice(RelayMessage::GUEST_JOINED));
        EXPECT_TRUE(pump([&] { return net().players.size() == before + 1; }));
        // The players are ordered by id and a new guest gets a higher one than those before, so
        // the last key is the newest guest.
        return net().players.rbegin()->first;
    }

    // Sends a frame that the server will certainly take, and waits for it:
    // whatever was sent before has been handled once it arrives.
    bool marker(int value)
    {
        // The stamp 0 does not matter, since the host overwrites it. A guest must have been
        // admitted, or the frame is dropped and the wait times out. Values must differ within a
        // test, because only the newest recorded one is compared.
        relay.sendFrame(enterScene(0, value));
        return pump([&] { return !atServer.seen.empty() && atServer.seen.back().param1 == value; });
    }

    // Data comes before the application so that it is ready first and destroyed last; the relay is
    // built before the constructor body reads its port.
    ScopedGameData data;
    GameApp app;
    ScriptedRelay relay;
    Received join;
    EventRecorder<EV_PlayerEnter> enters;
    EventRecorder<RSP_PlayerEnter> answers;
    EventRecorder<REQ_EnterScene> atServer;
};

TEST_F(P2PServerTest, StartUpJoinsTheRoomAndEntersTheLocalPlayer)
{
    host();
    EXPECT_EQ(RelayMessage::build(RelayMessage::JOIN, kRoom), join.bytes);
    EXPECT_EQ(2, net().getNetWorkType());
    EXPECT_TRUE(net().isConnect());
    ASSERT_EQ(1u, net().players.size());
    const int local = net().players.begin()->first;
    EXPECT_TRUE(net().players.begin()->second.isLocal);
    // The local player has no address, which sets it apart from guests, who carry the relay's.
    EXPECT_EQ("", net().players.begin()->second.address);
    EXPECT_EQ(local, DC()->m_playerId);
    ASSERT_EQ(1u, answers.seen.size());
    EXPECT_EQ(local, answers.seen[0].playerId);
    ASSERT_EQ(1u, enters.seen.size());
    EXPECT_EQ(local, enters.seen[0].playerId);
    // The server logic keeps its own player list beside the transport's; after start-up both hold
    // one player.
    EXPECT_EQ(1u, server().getPlayers().size());

    // A second start-up changes nothing.
    RakPeerInterface* peer = net().peer;
    // Calling it again reports success with 0 but keeps the peer, the players and the first room
    // name; "other" is ignored.
    EXPECT_EQ(0, net().serverInit(DC(), "other"));
    EXPECT_EQ(peer, net().peer);
    EXPECT_EQ(1u, net().players.size());
    EXPECT_TRUE(net().roomName == kRoom);
}

TEST_F(P2PServerTest, GuestJoinedNoticeAdmitsTheGuestThroughTheRelay)
{
    host();
    const int local = DC()->m_playerId;
    const int guest = admitGuest();
    EXPECT_EQ(local + 1, guest);
    EXPECT_FALSE(net().players[guest].isLocal);
    EXPECT_EQ(relay.port(), net().relayServerAddress().GetPort());
    // A guest behind the relay has no address of its own here, so the relay's stands in, with the
    // port written after a '|'.
    EXPECT_EQ(net().relayServerAddress().ToString(true, '|'), net().players[guest].address);
    EXPECT_TRUE(server().findPlayer(guest));

    // Both players hear of the entry; the guest alone gets its admission.
    GameEventPtr first = relay.nextEvent(kRoom);
    // The order on the wire is fixed: first the entry, which goes to both players, then the
    // admission meant for the guest.
    ASSERT_TRUE(first);
    ASSERT_EQ(EV_PlayerEnter::ID, first->getId());
    EXPECT_EQ(guest, static_cast<EV_PlayerEnter&>(*first).playerId);
    GameEventPtr second = relay.nextEvent(kRoom);
    ASSERT_TRUE(second);
    ASSERT_EQ(RSP_PlayerEnter::ID, second->getId());
    EXPECT_EQ(guest, static_cast<RSP_PlayerEnter&>(*second).playerId);
    EXPECT_EQ(guest, second->m_playerId);
    ASSERT_EQ(2u, enters.seen.size());
    EXPECT_EQ(guest, enters.seen[1].playerId);
    // The local session keeps its own id.
    EXPECT_EQ(local, DC()->m_playerId);
    // Still the one answer from start-up: the guest's admission must not reach the local session,
    // which would take over the wrong id.
    EXPECT_EQ(1u, answers.seen.size());
}

TEST_F(P2PServerTest, FramesFromTheGuestCarryTheIdItWasAdmittedWith)
{
    host();
    const int local = DC()->m_playerId;

    // Nobody is admitted yet: the frame is not taken.
    relay.sendFrame(enterScene(local, 1));
    const int guest = admitGuest();
    ASSERT_TRUE(marker(2));
    ASSERT_EQ(1u, atServer.seen.size());

    // Covers the host's id, the guest's own, and ids that belong to nobody. Stamp -1 travels with
    // marker 9 and 9999 with marker 10009, so each arrival can be matched to its frame.
    const int stamps[] = {local, guest, -1, 0, 9999};
    for (int stamp : stamps)
    {
        // Cleared before sending, so that the wait ends on this frame and not on the one before.
        atServer.seen.clear();
        relay.sendFrame(enterScene(stamp, 10 + stamp));
        ASSERT_TRUE(pump([&] { return !atServer.seen.empty(); })) << "stamp " << stamp;
        EXPECT_EQ(guest, atServer.seen[0].m_playerId) << "stamp " << stamp;
        EXPECT_EQ(10 + stamp, atServer.seen[0].param1);
    }
}

TEST_F(P2PServerTest, ForgedSelectRoleCannotTakeTheHostsPlayer)
{
    host();
    const int local = DC()->m_playerId;
    const int guest = admitGuest();
    boost::shared_ptr<REQ_SelectRole> forged(new REQ_SelectRole);
    forged->m_playerId = local;
    forged->role = RolePtr(new Role);
    relay.sendFrame(forged);
    // Waiting for the guest's role first shows that the request was handled; only then does the
    // host's missing role mean anything.
    ASSERT_TRUE(pump([&] { return bool(server().findPlayerRole(guest)); }));
    EXPECT_FALSE(server().findPlayerRole(local));
}

TEST_F(P2PServerTest, FramesThatDoNotReadWholeAreDropped)
{
    host();
    admitGuest();
    Bytes whole = testsupport::frameBytes(enterScene(0, 5));
    Bytes unknown = whole;
    unknown[0] = 134; // an id with no prototype
    unknown[1] = 0;
    std::vector<Bytes> bad;
    // Each proper prefix of a good frame, from one byte up to all but the last.
    for (size_t n = 1; n < whole.size(); ++n)
    {
        bad.push_back(Bytes(whole.begin(), whole.begin() + n));
    }
    bad.push_back(unknown);
    Bytes badString = testsupport::frameBytes(GameEventPtr(new REQ_SelectRole));
    badString.resize(8); // the role's class name length, then nothing
    // Claims a string of 1073741824 bytes with none behind it, so reading has to fail on the
    // missing bytes.
    testsupport::putInt(badString, 1 << 30);
    bad.push_back(badString);
    for (const Bytes& b : bad)
    {
        relay.send(b);
    }
    // The marker is sent last. As it is the single event recorded, none of the bad frames got
    // through, and the link survived them.
    ASSERT_TRUE(marker(77));
    ASSERT_EQ(1u, atServer.seen.size());
    EXPECT_EQ(2u, net().players.size());
}

TEST_F(P2PServerTest, SentToClientGoesHereThereOrNowhere)
{
    host();
    const int local = DC()->m_playerId;
    const int guest = admitGuest();
    ASSERT_TRUE(relay.nextEvent(kRoom)); // the entry and the admission
    ASSERT_TRUE(relay.nextEvent(kRoom));

    EventRecorder<RSP_JoinBattle> joined;
    app.installRemoteEventHandle(joined.callback());
    boost::shared_ptr<RSP_JoinBattle> forLocal(new RSP_JoinBattle);
    forLocal->battleId = 3;
    // Delivery to the local player happens within the call; no frame has to run before the
    // recorder has it.
    net().sentToClient(forLocal, local);
    ASSERT_EQ(1u, joined.seen.size());
    EXPECT_EQ(3, joined.seen[0].battleId);
    // The session gets an object of its own, so a change on one side cannot show on the other.
    EXPECT_NE(static_cast<const void*>(forLocal.get()), joined.addresses[0]);

    boost::shared_ptr<RSP_JoinBattle> nowhere(new RSP_JoinBattle);
    nowhere->battleId = 4;
    // No player has this id. The event must vanish, not fall back to the session or the relay.
    net().sentToClient(nowhere, guest + 10);
    boost::shared_ptr<RSP_JoinBattle> forGuest(new RSP_JoinBattle);
    forGuest->battleId = 5;
    net().sentToClient(forGuest, guest);

    // The first message the relay gets after the admission is the guest's.
    GameEventPtr got = relay.nextEvent(kRoom);
    ASSERT_TRUE(got);
    ASSERT_EQ(RSP_JoinBattle::ID, got->getId());
    EXPECT_EQ(5, static_cast<RSP_JoinBattle&>(*got).battleId);
    // The session still has just battle 3: neither 4 nor 5 came here, and the relay saw 5 as its
    // next event, so 3 and 4 never went out.
    EXPECT_EQ(1u, joined.seen.size());
}

TEST_F(P2PServerTest, PeerGoneNoticeTellsTheSessionAndRemovesTheGuest)
{
    host();
    const int guest = admitGuest();
    // Without this flag the loss of the guest would not be counted as a win.
    DC()->m_pvpPeerJoined = true;
    relay.sendNotice(RelayMessage::PEER_GONE);
    ASSERT_TRUE(pump([&] { return net().players.size() == 1; }));
    EXPECT_TRUE(DC()->m_battleWon);
    EXPECT_FALSE(DC()->m_pvpPeerJoined);
    // The server keeps its player; what is sent to it goes nowhere.
    EXPECT_TRUE(server().findPlayer(guest));
    // Sent while no guest is admitted, so it must be dropped even though it carries the former
    // guest's id. The notice after it shows when it has been handled.
    relay.sendFrame(enterScene(guest, 1));
    relay.sendNotice(RelayMessage::GUEST_JOINED);
    ASSERT_TRUE(pump([&] { return net().players.size() == 2; }));
    EXPECT_TRUE(atServer.seen.empty());
}

TEST_F(P2PServerTest, NoticesOfOtherKindsAndShortNoticesChangeNothing)
{
    host();
    // The host acts on neither NO_HOST, which is for guests, nor on unknown kinds, including a
    // negative one.
    const int kinds[] = {0, RelayMessage::NO_HOST, 4, -1};
    for (int kind : kinds)
    {
        relay.sendNotice(kind);
    }
    relay.send(Bytes{131, 0, 0, 0, 1, 0, 0}); // a guest-joined notice cut short
    relay.send(Bytes{131});
    // The valid notice doubles as the marker. One player more than the local one means that
    // nothing before it admitted anybody.
    admitGuest();
    EXPECT_EQ(2u, net().players.size());
    EXPECT_FALSE(DC()->m_battleWon);
}

TEST_F(P2PServerTest, LostRelayTellsTheSessionAndDropsTheFirstGuestBehindIt)
{
    host();
    const int first = admitGuest();
    const int second = admitGuest();
    // Both guests share the relay's address, so the address alone cannot tell them apart. The
    // checks after the loss depend on this.
    EXPECT_EQ(net().players[first].address, net().players[second].address);
    // Frames from the relay stand for the guest admitted last.
    ASSERT_TRUE(marker(1));
    EXPECT_EQ(second, atServer.seen.back().m_playerId);

    DC()->m_pvpPeerJoined = true;
    relay.close();
    // Three players become two: the loss removes one guest for the address, the one with the lower
    // id, and the later guest stays listed.
    ASSERT_TRUE(pump([&] { return net().players.size() == 2; }));
    EXPECT_EQ(0u, net().players.count(first));
    EXPECT_EQ(1u, net().players.count(second));
    EXPECT_TRUE(DC()->m_battleWon);
    EXPECT_FALSE(DC()->m_pvpPeerJoined);
}

TEST_F(P2PServerTest, OtherSystemsCannotConnectToTheHost)
{
    host();
    peertest::PeerHandle stranger = peertest::startPeer();
    ASSERT_TRUE(stranger);
    const unsigned short hostPort = net().peer->GetMyBoundAddress().GetPort();
    // Four attempts, 250 ms apart. If they all go unanswered, the stranger's own peer reports the
    // failure, so the wait below ends in that case as well.
    ASSERT_EQ(CONNECTION_ATTEMPT_STARTED,
              stranger->Connect("127.0.0.1", hostPort, nullptr, 0, nullptr, 0, 4, 250));
    Received r;
    bool answered = false;
    ASSERT_TRUE(pump(
        [&]
        {
            // Polls without waiting, so the host's frames keep running and it has its chance to
            // respond.
            answered = peertest::next(stranger.get(), r, 0);
            return answered;
        }));
    EXPECT_NE(ID_CONNECTION_REQUEST_ACCEPTED, r.id);
    EXPECT_EQ(1u, net().players.size());
    // The single connection is the one to the relay.
    EXPECT_EQ(1, net().peer->NumberOfConnections());
}

TEST_F(P2PServerTest, ExitLeavesTheRoomBeforeTheShutdown)
{
    host();
    // Leaving the hosting transport must send the leave message while the link is still up, ahead
    // of the disconnect.
    app.useLocalNetWork();
    Received r;
    ASSERT_TRUE(relay.next(r));
    EXPECT_EQ(RelayMessage::build(RelayMessage::LEAVE, kRoom), r.bytes);
    ASSERT_TRUE(relay.next(r));
    EXPECT_EQ(ID_DISCONNECTION_NOTIFICATION, r.id);
    // Type 0 is the local transport, so the switch was completed.
    EXPECT_EQ(0, app.getNetWork()->getNetWorkType());
}

// With our relay server between the host and a hand-written guest phone.
TEST(P2PServerRelayTest, GuestIsAdmittedCannotPoseAsTheHostAndItsLeavingIsHeard)
{
    ScopedGameData data;
    RelayTestServer relay;
    ASSERT_TRUE(relay.started());
    RelaySetting::getInstance().set("127.0.0.1", relay.port());
    GameApp app;
    app.run();
    app.useP2PServer("duel");
    RelaySetting::getInstance().reset();
    P2PServer& net = static_cast<P2PServer&>(*app.getNetWork());
    const int local = DC()->m_playerId;
    // The guest may join only after the relay has made this application the host, or it could take
    // that role itself.
    ASSERT_TRUE(relay.waitForLog("as host"));
    auto pump = [&](const std::function<bool()>& done)
    {
        // Gives up after 400 waits of up to 25 ms, about ten seconds.
        for (int i = 0; i < 400 && !done(); ++i)
        {
            net.peer->WaitForPacket(25);
            app.tick(16);
        }
        return done();
    };

    TestPhone guest;
    ASSERT_TRUE(guest.connect(relay.port()));
    ASSERT_TRUE(guest.send(RelayMessage::JOIN, "duel"));
    ASSERT_TRUE(pump([&] { return net.players.size() == 2; }));
    const int guestId = net.players.rbegin()->first;

    // The guest hears of its entry and gets its id.
    Received r;
    ASSERT_TRUE(guest.next(r));
    GameEventPtr e = testsupport::readFrame(r.bytes);
    ASSERT_TRUE(e);
    EXPECT_EQ(EV_PlayerEnter::ID, e->getId());
    ASSERT_TRUE(guest.next(r));
    e = testsupport::readFrame(r.bytes);
    ASSERT_TRUE(e);
    ASSERT_EQ(RSP_PlayerEnter::ID, e->getId());
    EXPECT_EQ(guestId, static_cast<RSP_PlayerEnter&>(*e).playerId);

    // A role selected in the host's name becomes the guest's.
    boost::shared_ptr<REQ_SelectRole> forged(new REQ_SelectRole);
    forged->m_playerId = local;
    forged->role = RolePtr(new Role);
    Bytes frame = testsupport::frameBytes(forged);
    // The relay passes on the content without touching the claimed id, so putting the guest's own
    // id in is left to the host.
    ASSERT_TRUE(guest.send(RelayMessage::EVENT, "duel", std::string(frame.begin(), frame.end())));
    ASSERT_TRUE(pump([&] { return bool(net.serverLogic->findPlayerRole(guestId)); }));
    EXPECT_FALSE(net.serverLogic->findPlayerRole(local));

    // No battle was started, so the flag is set by hand to make the guest's leaving count as a
    // win.
    DC()->m_pvpPeerJoined = true;
    ASSERT_TRUE(guest.send(RelayMessage::LEAVE, "duel"));
    ASSERT_TRUE(pump([&] { return net.players.size() == 1; }));
    EXPECT_TRUE(DC()->m_battleWon);
    EXPECT_FALSE(DC()->m_pvpPeerJoined);
}

} // namespace
