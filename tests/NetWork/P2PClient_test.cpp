/*
 * Runs a launched application as the guest of a room and checks what crosses the wire and what its
 * session is told. In the fixture tests a scripted relay takes the join message, feeds in frames
 * and notices and reads back requests, while pumped application frames let the transport receive.
 * Delivery takes time, so that something did not happen is shown by sending a later marker and
 * waiting for it. The relay address is shared process-wide and must be set before the transport
 * starts. The last two tests stand alone: one gets no connection, one runs through a real relay
 * server.
 */
#include "ClientLogic.h"
#include "GameApp.h"
#include "P2PClient.h"
#include "REQ_EnterScene.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"
#include "RelaySetting.h"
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

const char* const kRoom = "room-g";

GameEventPtr enterScene(int marker)
{
    // No sender id is set, so the id a test reads on the wire was put there by the sending path.
    boost::shared_ptr<REQ_EnterScene> e(new REQ_EnterScene);
    e->param1 = marker;
    return e;
}

GameEventPtr admission(int playerId)
{
    // The host's real admission carries the guest's id in both fields, so the hand-made one does
    // too.
    boost::shared_ptr<RSP_PlayerEnter> e(new RSP_PlayerEnter);
    e->playerId = playerId;
    e->m_playerId = playerId;
    return e;
}

GameEventPtr joined(int battleId)
{
    boost::shared_ptr<RSP_JoinBattle> e(new RSP_JoinBattle);
    e->battleId = battleId;
    return e;
}

// A launched application whose session joins a room as the guest, with the
// relay server's part (and the host's) played by the test.
class P2PClientTest : public ::testing::Test
{
protected:
    P2PClientTest()
    {
        // The recorders go in before any joining, so no early answer is missed. The address is set
        // here because useP2PClient, called later in join(), takes it from the setting.
        app.run();
        app.installRemoteEventHandle(answers.callback());
        app.installRemoteEventHandle(battles.callback());
        RelaySetting::getInstance().set("127.0.0.1", relay.port());
    }
    // The setting outlives the fixture; left in place, it would point the next test at a relay
    // that is gone.
    ~P2PClientTest() override { RelaySetting::getInstance().reset(); }

    void join()
    {
        // Checked here and not in the constructor, where gtest's fatal assertions cannot be used.
        ASSERT_TRUE(relay.started());
        app.useP2PClient(kRoom);
        ASSERT_TRUE(relay.acceptPhone(joinMessage));
    }

    P2PClient& net() { return static_cast<P2PClient&>(*app.getNetWork()); }

    bool pump(const std::function<bool()>& done, unsigned timeoutMs = 10000)
    {
        // The peer is looked up on each call, so the current transport's peer is the one waited
        // on. The result is false on time-out.
        return peertest::pumpFrames([this] { app.tick(16); }, net().peer, done, timeoutMs);
    }

    // Sends a server event that the session will certainly get, and waits
    // for it: whatever the relay sent before has been handled then.
    bool marker(int battleId)
    {
        relay.sendFrame(joined(battleId));
        // Only the newest recorded event is compared, so markers within a test need different
        // numbers: a repeated one could match the old event and return before anything new was
        // handled.
        return pump([&]
                    { return !battles.seen.empty() && battles.seen.back().battleId == battleId; });
    }

    // The markers of the requests the relay got, up to the one given.
    std::vector<int> requestsUpTo(int last)
    {
        std::vector<int> out;
        // The closing request is sent first and everything ahead of it is then read. With 1, 2, 3
        // already on their way and last = 101, the result is {1, 2, 3}. The transport must count
        // as connected, or the closing request is held back too.
        app.sentToServer(enterScene(last));
        for (;;)
        {
            GameEventPtr e = relay.nextEvent(kRoom);
            // The id is checked before the cast below, and a missing or foreign event ends the
            // loop with a failure instead of waiting on.
            if (!e || e->getId() != REQ_EnterScene::ID)
            {
                ADD_FAILURE() << "no request";
                return out;
            }
            const REQ_EnterScene& r = static_cast<REQ_EnterScene&>(*e);
            // The closing request leaves no trace, neither in the result nor in stamps.
            if (r.param1 == last)
            {
                return out;
            }
            out.push_back(r.param1);
            // Stamps pile up over several calls, so a test clears them before the call it wants to
            // check.
            stamps.push_back(r.m_playerId);
        }
    }

    // Members are built in this order and destroyed in reverse: the game data is there before the
    // application and outlives it, and the relay has its port when the constructor body asks for
    // it.
    ScopedGameData data;
    GameApp app;
    ScriptedRelay relay;
    Received joinMessage;
    EventRecorder<RSP_PlayerEnter> answers;
    EventRecorder<RSP_JoinBattle> battles;
    std::vector<int> stamps;
};

TEST_F(P2PClientTest, JoiningReachesTheRelayAndClearsTheEnteredFlag)
{
    // The flag has to be up beforehand, or finding it down after the join would prove nothing.
    ASSERT_TRUE(DC()->m_playerEntered);
    join();
    EXPECT_EQ(RelayMessage::build(RelayMessage::JOIN, kRoom), joinMessage.bytes);
    EXPECT_FALSE(DC()->m_playerEntered);
    EXPECT_TRUE(net().isConnect());
    EXPECT_EQ(2, net().getNetWorkType());
    EXPECT_EQ("127.0.0.1", net().relayHost);
    EXPECT_EQ(relay.port(), net().relayPort);
    EXPECT_EQ(DC(), net().clientLogic);
}

TEST_F(P2PClientTest, AdmissionGivesTheSessionItsIdAndRequestsGoOutWithIt)
{
    join();
    const int before = DC()->m_playerId;
    // Connected: a request goes out at once, with the old id.
    EXPECT_EQ(std::vector<int>{}, requestsUpTo(1));
    relay.sendFrame(admission(7));
    ASSERT_TRUE(pump([&] { return DC()->m_playerEntered; }));
    EXPECT_EQ(7, DC()->m_playerId);
    ASSERT_EQ(1u, answers.seen.size());
    // An admission with nothing held back only reaches the session.
    EXPECT_EQ(std::vector<int>{}, requestsUpTo(2));
    // Both calls saw just their closing request, whose stamp is not kept. The id on outgoing
    // requests is checked with the held ones in the next test.
    EXPECT_EQ(std::vector<int>{}, stamps);
    EXPECT_NE(7, before);
}

TEST_F(P2PClientTest, HeldRequestsGoOutOnceInOrderWithTheNewIdAfterAdmission)
{
    join();
    // Only the flag is cleared; the real link stays up. Requests are therefore queued while the
    // relay can still deliver the marker below.
    net().connected = false;
    app.sentToServer(enterScene(1));
    app.sentToServer(enterScene(2));
    app.sentToServer(enterScene(3));
    ASSERT_EQ(3u, net().pendingEvents.size());
    // Running frames sends nothing.
    ASSERT_TRUE(marker(40));
    net().connected = true;
    // Being connected again does not release the queue: request 100 goes straight out, ahead of
    // the held 1, 2 and 3, which wait for the admission.
    EXPECT_EQ(std::vector<int>{}, requestsUpTo(100));

    EventRecorder<RSP_PlayerEnter> seenFirst;
    // The session hears of the admission before anything held is re-sent.
    size_t heldWhenHeard = 0;
    // The queue length must be taken inside the callback, because by the time pump returns the
    // queue has been emptied.
    seenFirst.action = [&](RSP_PlayerEnter*) { heldWhenHeard = net().pendingEvents.size(); };
    app.installRemoteEventHandle(seenFirst.callback());
    relay.sendFrame(admission(7));
    ASSERT_TRUE(pump([&] { return DC()->m_playerEntered; }));
    EXPECT_EQ(3u, heldWhenHeard);
    EXPECT_TRUE(net().pendingEvents.empty());
    stamps.clear();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), requestsUpTo(101));
    // The three were queued before id 7 was known, so the stamp has to be the id held at release,
    // not the one from the time of queueing.
    EXPECT_EQ((std::vector<int>{7, 7, 7}), stamps);

    // A second admission has nothing left to send.
    relay.sendFrame(admission(8));
    ASSERT_TRUE(pump([&] { return DC()->m_playerId == 8; }));
    stamps.clear();
    EXPECT_EQ(std::vector<int>{}, requestsUpTo(102));
}

TEST_F(P2PClientTest, NoticesReachTheSession)
{
    join();
    relay.sendNotice(RelayMessage::GUEST_JOINED);
    relay.sendNotice(0);
    relay.send(Bytes{131, 0, 0, 0, 3, 0, 0}); // a no-host notice cut short
    ASSERT_TRUE(marker(1));
    EXPECT_FALSE(DC()->m_hostMissing);
    EXPECT_FALSE(DC()->m_battleWon);

    relay.sendNotice(RelayMessage::NO_HOST);
    ASSERT_TRUE(pump([&] { return DC()->m_hostMissing; }));
    EXPECT_FALSE(DC()->m_battleWon);
    EXPECT_TRUE(net().isConnect());

    // A lost peer counts as a win only while this flag is up. Handling the notice takes it down,
    // which is why the second PEER_GONE leaves m_battleWon alone.
    DC()->m_pvpPeerJoined = true;
    relay.sendNotice(RelayMessage::PEER_GONE);
    ASSERT_TRUE(pump([&] { return DC()->m_battleWon; }));
    EXPECT_FALSE(DC()->m_pvpPeerJoined);
    // A lost peer before any battle is no result.
    DC()->m_battleWon = false;
    relay.sendNotice(RelayMessage::PEER_GONE);
    ASSERT_TRUE(marker(2));
    EXPECT_FALSE(DC()->m_battleWon);
}

TEST_F(P2PClientTest, FramesThatDoNotReadWholeAreDropped)
{
    join();
    Bytes whole = testsupport::frameBytes(joined(5));
    // Tries each proper prefix, from one byte to all but the last. If one were taken for a whole
    // event, the count below would exceed one.
    for (size_t n = 1; n < whole.size(); ++n)
    {
        relay.send(Bytes(whole.begin(), whole.begin() + n));
    }
    Bytes unknown = whole;
    unknown[0] = 134;
    relay.send(unknown);
    ASSERT_TRUE(marker(6));
    ASSERT_EQ(1u, battles.seen.size());
    EXPECT_EQ(6, battles.seen[0].battleId);
}

TEST_F(P2PClientTest, LosingTheRelayHoldsRequestsAndTellsTheSession)
{
    join();
    DC()->m_pvpPeerJoined = true;
    relay.close();
    ASSERT_TRUE(pump([&] { return !net().isConnect(); }));
    EXPECT_TRUE(DC()->m_battleWon);
    app.sentToServer(enterScene(1));
    for (int i = 0; i < 5; ++i)
    {
        // The request must survive idle frames, neither dropped nor queued twice.
        app.tick(0);
    }
    EXPECT_EQ(1u, net().pendingEvents.size());
}

TEST_F(P2PClientTest, ExitLeavesTheRoomBeforeTheShutdown)
{
    join();
    // Switching transports shuts the guest's one down. The leave message has to go first, since
    // nothing can be sent once the link is closed.
    app.useLocalNetWork();
    Received r;
    ASSERT_TRUE(relay.next(r));
    EXPECT_EQ(RelayMessage::build(RelayMessage::LEAVE, kRoom), r.bytes);
    ASSERT_TRUE(relay.next(r));
    EXPECT_EQ(ID_DISCONNECTION_NOTIFICATION, r.id);
}

TEST(P2PClientUnreachableTest, NotConnectedWhenTheRelayCannotBeReached)
{
    ScopedGameData data;
    GameApp app;
    app.run();
    peertest::SilentPort silent;
    const unsigned short port = silent.port();
    ASSERT_NE(0, port);
    RelaySetting::getInstance().set("127.0.0.1", port);
    app.useP2PClient("nobody");
    // Reset before the checks, so that a failing one cannot leave the address behind.
    RelaySetting::getInstance().reset();
    P2PClient& net = static_cast<P2PClient&>(*app.getNetWork());
    EXPECT_FALSE(net.isConnect());
    app.sentToServer(enterScene(1));
    app.tick(0);
    EXPECT_EQ(1u, net.pendingEvents.size());
    EXPECT_FALSE(DC()->m_playerEntered);
}

// With our relay server: a guest alone in its room is told there is no host;
// with a hand-written host its requests reach the host phone.
TEST(P2PClientRelayTest, NoHostThenRequestsThroughTheRelay)
{
    ScopedGameData data;
    RelayTestServer relay;
    ASSERT_TRUE(relay.started());
    RelaySetting::getInstance().set("127.0.0.1", relay.port());

    TestPhone host;
    ASSERT_TRUE(host.connect(relay.port()));
    ASSERT_TRUE(host.send(RelayMessage::JOIN, "full"));
    // The second phone may join only once the first is known as host; otherwise the two roles
    // could be swapped.
    ASSERT_TRUE(relay.waitForLog("as host"));
    TestPhone other;
    ASSERT_TRUE(other.connect(relay.port()));
    ASSERT_TRUE(other.send(RelayMessage::JOIN, "full"));
    ASSERT_TRUE(host.expectNotice(RelayMessage::GUEST_JOINED));

    GameApp app;
    app.run();
    // A full room has no place for this guest.
    app.useP2PClient("full");
    // Looked up on each use, because useP2PClient is called twice and the transport may be another
    // one afterwards.
    auto net = [&] { return static_cast<P2PClient*>(app.getNetWork().get()); };
    auto pump = [&](const std::function<bool()>& done)
    {
        // At most 400 waits of 25 ms, about ten seconds, before giving up.
        for (int i = 0; i < 400 && !done(); ++i)
        {
            net()->peer->WaitForPacket(25);
            app.tick(0);
        }
        return done();
    };
    ASSERT_TRUE(pump([&] { return DC()->m_hostMissing; }));
    EXPECT_FALSE(DC()->m_playerEntered);

    // The other guest leaves; this one joins the room again.
    ASSERT_TRUE(other.send(RelayMessage::LEAVE, "full"));
    // Waiting for this notice makes sure the place is free; joining sooner could find the room
    // still full.
    ASSERT_TRUE(host.expectNotice(RelayMessage::PEER_GONE));
    app.useP2PClient("full");
    RelaySetting::getInstance().reset();
    ASSERT_TRUE(host.expectNotice(RelayMessage::GUEST_JOINED));
    ASSERT_TRUE(net()->isConnect());
    Bytes frame = testsupport::frameBytes(admission(42));
    // A phone wraps the frame in an EVENT message with the room's name, while the receiving side
    // gets the bare frame, as readFrame below shows.
    ASSERT_TRUE(host.send(RelayMessage::EVENT, "full", std::string(frame.begin(), frame.end())));
    ASSERT_TRUE(pump([&] { return DC()->m_playerEntered; }));
    EXPECT_EQ(42, DC()->m_playerId);

    app.sentToServer(enterScene(9));
    Received r;
    ASSERT_TRUE(host.next(r));
    GameEventPtr e = testsupport::readFrame(r.bytes);
    ASSERT_TRUE(e);
    ASSERT_EQ(REQ_EnterScene::ID, e->getId());
    EXPECT_EQ(42, e->m_playerId);
    EXPECT_EQ(9, static_cast<REQ_EnterScene&>(*e).param1);

    // The host leaves: the guest's session hears of it.
    DC()->m_pvpPeerJoined = true;
    ASSERT_TRUE(host.send(RelayMessage::LEAVE, "full"));
    ASSERT_TRUE(pump([&] { return DC()->m_battleWon; }));
}

} // namespace
