/*
 * Starts the relay server binary as a real child process and checks it from outside, by its log
 * lines, its exit codes and the frames that come back. The host phone lives in the test process;
 * the guest is this same executable started again with a filter that picks the echo test, and it
 * gets port and room through the environment. The host joins first and the guest is started only
 * after the server has logged that join, so an event the host sends travels to the guest and
 * returns as an echo. The command line test needs no phones and looks at output and exit status
 * alone.
 */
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

// Its first byte is 1 while frame() starts with 0x8d, so no numbered frame can be taken for the
// order to leave. It is longer than one byte, so the guest's skip of one-byte packets lets it
// through.
const char* const kLeaveFrame = "\x01leave";

std::string selfPath()
{
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure returns -1 and yields an empty path.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return std::string(buf, n > 0 ? size_t(n) : 0);
}

std::string frame(int n)
{
    // The length 2 is given because the literal holds a zero byte; without it the string would end
    // after 0x8d. frame(7) is 0x8d, 0x00, then "frame-7".
    return std::string("\x8d\x00", 2) + "frame-" + std::to_string(n);
}

std::string text(const Received& r)
{
    // Built from the whole byte range, so the zero byte inside a frame survives and a comparison
    // with frame() covers the full content.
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
            // The port follows the last bar: a line ending in "|40123" gives 40123. If no such
            // line comes in time, port keeps its initial 0, which the tests check before they
            // connect.
            port = static_cast<unsigned short>(std::atoi(line.substr(line.rfind('|') + 1).c_str()));
        }
    }

    static std::vector<std::string> args(const std::vector<std::string>& extra)
    {
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The real
        // number is then known only from the server's log.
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
    // Both options are needed: gtest skips a DISABLED_ test even when the filter names it.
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
    // Without both variables the test passes at once, so running all disabled tests by hand does
    // not fail here.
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
        // When the host falls silent for this long the assertion ends the test, so a forgotten
        // child does not wait forever.
        ASSERT_TRUE(phone.next(r, 60000));
        // Notices and one-byte packets are not events. Echoing them would put frames into the
        // host's stream that it never sent.
        if (r.id == ID_RELAY_MESSAGE || r.bytes.size() == 1)
        {
            continue;
        }
        if (text(r) == kLeaveFrame)
        {
            ASSERT_TRUE(phone.send(RelayMessage::LEAVE, room));
            // RakNet's Shutdown waits up to the given time for queued messages, which lets the
            // LEAVE go out before the connection closes.
            phone.peer->Shutdown(100);
            // std::endl flushes, so the parent waiting for this text sees it without delay.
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
    // Starting the guest before this point could let it join first, and then the host would not be
    // the one told of a guest.
    ASSERT_TRUE(relay.waitForLog("join room=r1"));
    GuestProcess guest(relay.port, "r1");
    ASSERT_TRUE(host.expectNotice(RelayMessage::GUEST_JOINED));

    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(host.send(RelayMessage::EVENT, "r1", frame(i)));
    }
    // All 50 frames are sent before the first is read. The i-th reply must be frame(i), so a lost,
    // doubled or reordered frame shows up as a mismatch.
    for (int i = 0; i < 50; ++i)
    {
        Received r;
        ASSERT_TRUE(host.next(r));
        EXPECT_EQ(frame(i), text(r));
    }

    // SIGKILL leaves the guest no chance to send LEAVE. The server has to notice the silence
    // itself, for which the test shortens its timeout to 1500, and it logs "(lost)" instead of
    // "(leave)".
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
    // This frame is well formed but names a room the host never joined, so it tests the room check
    // and not the parsing.
    ASSERT_TRUE(host.send(RelayMessage::EVENT, "r2", frame(1)));
    ASSERT_TRUE(relay.waitForLog("drop peer="));
    // A good frame after the bad ones shows that the host is still connected. Had frame(1) been
    // passed on, its echo would arrive first and fail the comparison below.
    ASSERT_TRUE(host.send(RelayMessage::EVENT, "r1", frame(2)));
    Received r;
    ASSERT_TRUE(host.next(r));
    EXPECT_EQ(frame(2), text(r));

    // For the server this is an ordinary event; it is the guest that reacts, by sending LEAVE. The
    // same PEER_GONE notice therefore follows, but with the other reason in the log.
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
    // Exit code 2 stands for a command line that is refused, 1 for a valid one whose address
    // cannot be used, and 0 for help.
    struct Case
    {
        std::vector<std::string> args;
        int code;
        const char* says; // on standard error, or standard output for --help
    } cases[] = {
        {{"--help"}, 0, "--max-per-address N"},
        {{"--port"}, 2, "missing value for --port"},
        {{"--port", "70000"}, 2, "bad number for --port: \"70000\""},
        {{"--port=-1"}, 2, "bad number for --port: \"-1\""},
        {{"--port", "12x"}, 2, "bad number for --port"},
        {{"--timeout", "0"}, 2, "bad number for --timeout"},
        {{"--max-connections", "4096"}, 2, "bad number for --max-connections"},
        {{"--max-per-address=0"}, 2, "bad number for --max-per-address"},
        {{"--bind", "", "--port", "0"}, 2, "--bind needs a numeric IPv4 address, not \"\""},
        {{"--bind=", "--port", "0"}, 2, "--bind needs a numeric IPv4 address"},
        {{"--bind", "nowhere", "--port", "0"}, 2, "not \"nowhere\""},
        {{"--bind", "1.2.3", "--port", "0"}, 2, "not \"1.2.3\""},
        {{"--bind", "192.0.2.1", "--port", "0"}, 1, "cannot listen on 192.0.2.1"},
        {{"--unknown"}, 2, "unknown option --unknown"},
        {{"--port", "0", "stray"}, 2, "unexpected argument stray"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> argv = {bin};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess p(argv, {}, true);
        std::string line;
        EXPECT_TRUE(p.waitForLine(c.says, line, 5000)) << c.args.front();
        // The matched line must not be the start-up line. "cannot listen on" does not contain
        // "listening", so the bind case passes too.
        EXPECT_EQ(std::string::npos, line.find("listening")) << c.args.front();
        int status = p.stop(0);
        // WEXITSTATUS has a meaning only after a normal exit, so this comes first; it also catches
        // a child that died from a signal.
        ASSERT_TRUE(WIFEXITED(status)) << c.args.front();
        EXPECT_EQ(c.code, WEXITSTATUS(status)) << c.args.front();
    }

    // --opt=value works; a port that is taken cannot be used; a stop signal
    // ends the server after its last line.
    ChildProcess first({bin, "--port=0", "--bind=127.0.0.1", "--max-per-address=4"});
    std::string line;
    ASSERT_TRUE(first.waitForLine("listening 127.0.0.1|", line, 10000));
    std::string port = line.substr(line.rfind('|') + 1);
    // The port text is passed on exactly as the first server printed it, while that server still
    // holds the port.
    ChildProcess second({bin, "--port", port});
    int status = second.stop(0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
    // The signal is sent directly so that the last line can be read before the status is
    // collected. A normal exit with 0 shows that the server handles SIGTERM, whose default action
    // would end it by signal.
    kill(first.pid(), SIGTERM);
    EXPECT_TRUE(first.waitForLine("stopped", line, 10000));
    status = first.stop(0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}
