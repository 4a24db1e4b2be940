// relay-server: puts two phones into a room by name and forwards their event
// messages to each other.
//
//   relay-server [--bind ADDRESS] [--port PORT] [--timeout MS]
//                [--max-connections N] [--max-per-address N] [--help]
//
// Listens on 127.0.0.1:61111 unless told otherwise (--port 0 picks a free
// port). Prints "listening ADDRESS|PORT" once bound, then one line per join
// and leave and rate-limited lines about dropped messages, all through a
// queue that never holds up forwarding. Stops on SIGINT or SIGTERM.

#include "LogQueue.h"
#include "peer/RelayServer.h"

#include <getopt.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{

const int kExitCannotListen = 1;
const int kExitBadArguments = 2;
const unsigned kMaxPort = 65535;
// Ceiling for both --max-connections and --max-per-address.
const unsigned kMaxConnections = 4095;
// Bounds the wait at exit when nobody reads the output, at the cost of the lines still queued.
const unsigned kLogCloseWaitMs = 1000;

// Set by the signal handler and handed to server.run. It is global because a handler takes no
// context argument.
std::atomic<bool> g_stop(false);

// Does nothing beyond the atomic store, since locking, allocating or logging could deadlock inside
// a signal handler. The shutdown work is left to main.
void onSignal(int)
{
    g_stop = true;
}

// Accepts a decimal number within min to max, both inclusive. On failure out keeps its old value.
// With a max of 65535, "61111" passes and "70000" is refused.
bool readNumber(const char* text, unsigned long min, unsigned long max, unsigned long& out)
{
    // strtoul would skip a leading space and accept a sign, even wrapping "-1" round to ULONG_MAX,
    // which must not pass as a huge number.
    if (!text || !*text || text[0] == '-' || text[0] == '+' || text[0] == ' ')
    {
        return false;
    }
    char* end = nullptr;
    // strtoul sets errno on overflow but doesn't clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    unsigned long v = std::strtoul(text, &end, 10);
    // The *end test refuses trailing text: "80x" parses as 80 but leaves end at the "x".
    if (errno != 0 || *end != 0 || v < min || v > max)
    {
        return false;
    }
    out = v;
    return true;
}

const char* const kUsage =
    "usage: relay-server [options]\n"
    "  --bind ADDRESS         numeric IPv4 address to listen on (default 127.0.0.1;\n"
    "                         0.0.0.0 for every interface)\n"
    "  --port PORT            UDP port, 0 to 65535 (default 61111; 0 picks a free port)\n"
    "  --timeout MS           silence after which a member counts as lost, 1 to 4294967295\n"
    "                         (default 10000)\n"
    "  --max-connections N    connections at once, 1 to 4095 (default 1024)\n"
    "  --max-per-address N    connections from one IP address, 1 to 4095 (default 256)\n"
    "  --help                 print this and exit\n";

// Returns the exit code so that main can report and leave in one statement.
int badArguments(const std::string& problem)
{
    std::cerr << "relay-server: " << problem << " (relay-server --help lists the options)"
              << std::endl;
    return kExitBadArguments;
}

// Carries the name and range of a numeric option from the first switch in main to the shared
// parsing and its error message.
struct NumberOption
{
    const char* name;
    unsigned long min;
    unsigned long max;
};

} // namespace

int main(int argc, char** argv)
{
    enum
    {
        // Starts at 1 and stays small, so no option collides with the ':' and '?' that getopt_long
        // returns for errors.
        OPT_BIND = 1,
        OPT_PORT,
        OPT_TIMEOUT,
        OPT_MAX_CONNECTIONS,
        OPT_MAX_PER_ADDRESS,
        OPT_HELP,
    };
    static const option longOptions[] = {
        {"bind", required_argument, nullptr, OPT_BIND},
        {"port", required_argument, nullptr, OPT_PORT},
        {"timeout", required_argument, nullptr, OPT_TIMEOUT},
        {"max-connections", required_argument, nullptr, OPT_MAX_CONNECTIONS},
        {"max-per-address", required_argument, nullptr, OPT_MAX_PER_ADDRESS},
        {"help", no_argument, nullptr, OPT_HELP},
        {nullptr, 0, nullptr, 0},
    };

    RelayServer::Options options;
    // Silences getopt's own messages; badArguments reports instead.
    opterr = 0;
    for (;;)
    {
        int index = 0;
        // The leading ":" makes a missing value come back as ':' rather than '?'. No short options
        // are defined.
        int c = getopt_long(argc, argv, ":", longOptions, &index);
        if (c == -1)
        {
            break;
        }
        const char* given = argv[optind - 1];
        NumberOption number = {nullptr, 0, 0};
        switch (c)
        {
        case OPT_HELP:
            std::cout << kUsage;
            return 0;
        case OPT_BIND:
            if (!RelayServer::isBindAddress(optarg))
            {
                return badArguments(std::string("--bind needs a numeric IPv4 address, not \"") +
                                    optarg + "\"");
            }
            options.bindAddress = optarg;
            // Continues the outer loop, because an address must not reach the number parsing
            // below.
            continue;
        case OPT_PORT:
            number = {"--port", 0, kMaxPort};
            break;
        case OPT_TIMEOUT:
            number = {"--timeout", 1, 0xFFFFFFFFul};
            break;
        case OPT_MAX_CONNECTIONS:
            number = {"--max-connections", 1, kMaxConnections};
            break;
        case OPT_MAX_PER_ADDRESS:
            number = {"--max-per-address", 1, kMaxConnections};
            break;
        case ':':
            return badArguments(std::string("missing value for ") + given);
        default:
            return badArguments(std::string("unknown option ") + given);
        }
        unsigned long n = 0;
        if (!readNumber(optarg, number.min, number.max, n))
        {
            return badArguments(std::string("bad number for ") + number.name + ": \"" + optarg +
                                "\" (" + std::to_string(number.min) + " to " +
                                std::to_string(number.max) + ")");
        }
        // Only numeric options get here, and default stands for --max-per-address. A new numeric
        // option needs a case in both switches, or its value would land in maxPerAddress. The
        // range check has already run, so the port cast loses nothing.
        switch (c)
        {
        case OPT_PORT:
            options.port = static_cast<unsigned short>(n);
            break;
        case OPT_TIMEOUT:
            options.timeoutMs = static_cast<RakNet::TimeMS>(n);
            break;
        case OPT_MAX_CONNECTIONS:
            options.maxConnections = static_cast<unsigned>(n);
            break;
        default:
            options.maxPerAddress = static_cast<unsigned>(n);
            break;
        }
    }
    if (optind < argc)
    {
        return badArguments(std::string("unexpected argument ") + argv[optind]);
    }

    struct sigaction sa;
    // Zeroing leaves the flags without SA_RESTART, so a blocking call that a signal interrupts can
    // return early instead of resuming.
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_handler = onSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A closed log pipe must not end the server.
    signal(SIGPIPE, SIG_IGN);

    // Declared before server so that it is destroyed after it: the server's callback holds a
    // reference to log.
    LogQueue log(STDOUT_FILENO);
    RelayServer server(options, [&log](const std::string& line) { log.push(line); });
    if (!server.start())
    {
        std::cerr << "relay-server: cannot listen on " << options.bindAddress << " port "
                  << options.port << std::endl;
        return kExitCannotListen;
    }
    // Asks the server for the port, since options.port is still 0 when a free one was requested.
    log.push("listening " + options.bindAddress + "|" + std::to_string(server.port()));
    server.run(g_stop);
    server.stop();
    log.push("stopped");
    // Comes last so that lines pushed during stop, and "stopped" itself, are queued before the
    // writer ends.
    log.close(kLogCloseWaitMs);
    return 0;
}
