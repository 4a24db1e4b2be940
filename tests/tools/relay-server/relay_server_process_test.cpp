#include "peer/RelayMessage.h"
#include "support/PeerTestKit.h"
#include "support/RelayTestServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

using namespace RakNet;
using peertest::ChildProcess;
using peertest::Received;
using peertest::TestPhone;

namespace
{

const char* const kLeaveFrame = "\x01leave";

std::string selfPath()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return std::string(buf, n > 0 ? size_t(n) : 0);
}

std::string frame(int n)
{
    return std::string("\x8d\x00", 2) + "frame-" + std::to_string(n);
}

std::string text(const Received& r)
{
    return std::string(r.bytes.begin(), r.bytes.end());
}

// The relay server binary on a free loopback port.
struct RelayProcess
{
    explicit RelayProcess(const std::vector<std::string>& extra = {})
        : child(args(extra))
    {
        std::string line;
        if (child.waitForLine("listening ", line, 10000))
        {
            port = static_cast<unsigned short>(std::atoi(line.substr(line.rfind('|') + 1).c_str()));
        }
    }

    static std::vector<std::string> args(const std::vector<std::string>& extra)
    {
        std::vector<std::string> a = {peertest::relayServerPath(), "--port", "0"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }

    bool waitForLog(const std::string& text)
    {
        std::string line;
        return child.waitForLine(text, line, 10000);
    }

    ChildProcess child;
    unsigned short port = 0;
};

// A guest phone in its own process: this test binary, running the child
// test below.
struct GuestProcess
{
    GuestProcess(unsigned short port, const std::string& room)
        : child({selfPath(), "--gtest_also_run_disabled_tests",
                 "--gtest_filter=RelayGuestChild.DISABLED_EchoUntilLeave"},
                {"RELAY_CHILD_PORT=" + std::to_string(port), "RELAY_CHILD_ROOM=" + room})
    {
    }
    ChildProcess child;
};

bool haveRelayBinary()
{
    return access(peertest::relayServerPath().c_str(), X_OK) == 0;
}

} // namespace

// Run only as the child of the tests below: joins a room, sends every event
// frame it receives back, and leaves when told.
TEST(RelayGuestChild, DISABLED_EchoUntilLeave)
{
    const char* port = std::getenv("RELAY_CHILD_PORT");
    const char* room = std::getenv("RELAY_CHILD_ROOM");
    if (!port || !room)
    {
        return;
    }
    TestPhone phone;
    ASSERT_TRUE(phone.connect(static_cast<unsigned short>(std::atoi(port))));
    ASSERT_TRUE(phone.send(RelayMessage::JOIN, room));
    std::cout << "child joined" << std::endl;
    for (;;)
    {
        Received r;
        ASSERT_TRUE(phone.next(r, 60000));
        if (r.id == ID_RELAY_MESSAGE || r.bytes.size() == 1)
        {
            continue;
        }
        if (text(r) == kLeaveFrame)
        {
            ASSERT_TRUE(phone.send(RelayMessage::LEAVE, room));
            phone.peer->Shutdown(100);
            std::cout << "child left" << std::endl;
            return;
        }
        ASSERT_TRUE(phone.send(RelayMessage::EVENT, room, text(r)));
    }
}

TEST(RelayServerProcess, ExchangeAcrossProcessesThenLoss)
{
    ASSERT_TRUE(haveRelayBinary());
    RelayProcess relay({"--timeout", "1500"});
    ASSERT_NE(0, relay.port);

    TestPhone host;
    ASSERT_TRUE(host.connect(relay.port));
    ASSERT_TRUE(host.send(RelayMessage::JOIN, "r1"));
    ASSERT_TRUE(relay.waitForLog("join room=r1"));
    GuestProcess guest(relay.port, "r1");
    ASSERT_TRUE(host.expectNotice(RelayMessage::GUEST_JOINED));

    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(host.send(RelayMessage::EVENT, "r1", frame(i)));
    }
    for (int i = 0; i < 50; ++i)
    {
        Received r;
        ASSERT_TRUE(host.next(r));
        EXPECT_EQ(frame(i), text(r));
    }

    guest.child.stop(SIGKILL);
    EXPECT_TRUE(host.expectNotice(RelayMessage::PEER_GONE));
    EXPECT_TRUE(relay.waitForLog("(lost)"));
}

TEST(RelayServerProcess, LeaveAndMalformedAcrossProcesses)
{
    ASSERT_TRUE(haveRelayBinary());
    RelayProcess relay;
    ASSERT_NE(0, relay.port);
    TestPhone host;
    ASSERT_TRUE(host.connect(relay.port));
    ASSERT_TRUE(host.send(RelayMessage::JOIN, "r1"));
    ASSERT_TRUE(relay.waitForLog("join room=r1"));
    GuestProcess guest(relay.port, "r1");
    ASSERT_TRUE(host.expectNotice(RelayMessage::GUEST_JOINED));

    // Nothing malformed reaches the guest, which would echo it.
    ASSERT_TRUE(host.sendRaw({131, 0, 0, 0, 2, 0, 0, 0, 200, 0, 0, 0, 'r', '1', 1}));
    ASSERT_TRUE(relay.waitForLog("drop peer="));
    ASSERT_TRUE(host.send(RelayMessage::EVENT, "r2", frame(1)));
    ASSERT_TRUE(relay.waitForLog("drop peer="));
    ASSERT_TRUE(host.send(RelayMessage::EVENT, "r1", frame(2)));
    Received r;
    ASSERT_TRUE(host.next(r));
    EXPECT_EQ(frame(2), text(r));

    ASSERT_TRUE(host.send(RelayMessage::EVENT, "r1", kLeaveFrame));
    EXPECT_TRUE(host.expectNotice(RelayMessage::PEER_GONE));
    EXPECT_TRUE(relay.waitForLog("(leave)"));
    std::string line;
    EXPECT_TRUE(guest.child.waitForLine("child left", line, 10000));
}

TEST(RelayServerProcess, CommandLine)
{
    ASSERT_TRUE(haveRelayBinary());
    std::string bin = peertest::relayServerPath();
    struct Case
    {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{bin, "--port"}, 2},
        {{bin, "--port", "70000"}, 2},
        {{bin, "--port", "-1"}, 2},
        {{bin, "--timeout", "0"}, 2},
        {{bin, "--bind", "nowhere", "--port", "0"}, 1},
        {{bin, "--unknown"}, 2},
    };
    for (const Case& c : cases)
    {
        ChildProcess p(c.args);
        std::string line;
        EXPECT_FALSE(p.waitForLine("listening", line, 5000)) << c.args.back();
        int status = p.stop(0);
        ASSERT_TRUE(WIFEXITED(status)) << c.args.back();
        EXPECT_EQ(c.code, WEXITSTATUS(status)) << c.args.back();
    }

    // A port that is taken cannot be used; a stop signal ends the server.
    RelayProcess first;
    ASSERT_NE(0, first.port);
    ChildProcess second({bin, "--port", std::to_string(first.port)});
    int status = second.stop(0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
    status = first.child.stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}
