// relay-server: puts two phones into a room by name and forwards their event
// messages to each other.
//
//   relay-server [--bind ADDRESS] [--port PORT] [--timeout MS] [--max-connections N]
//
// Listens on 127.0.0.1:61111 unless told otherwise (--port 0 picks a free
// port). Prints "listening ADDRESS|PORT" once bound, then one line per join,
// leave and dropped message. Stops on SIGINT or SIGTERM.

#include "peer/RelayServer.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{

std::atomic<bool> g_stop(false);

void onSignal(int)
{
    g_stop = true;
}

bool readNumber(const char* text, unsigned long max, unsigned long& out)
{
    if (!text || !*text)
    {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != 0 || text[0] == '-' || v > max)
    {
        return false;
    }
    out = v;
    return true;
}

int usage()
{
    std::cerr << "usage: relay-server [--bind ADDRESS] [--port PORT] [--timeout MS]"
                 " [--max-connections N]"
              << std::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    RelayServer::Options options;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long n = 0;
        if (arg == "--bind" && value)
        {
            options.bindAddress = value;
        }
        else if (arg == "--port" && readNumber(value, 65535, n))
        {
            options.port = static_cast<unsigned short>(n);
        }
        else if (arg == "--timeout" && readNumber(value, 0xFFFFFFFFul, n) && n > 0)
        {
            options.timeoutMs = static_cast<RakNet::TimeMS>(n);
        }
        else if (arg == "--max-connections" && readNumber(value, 4095, n) && n > 0)
        {
            options.maxConnections = static_cast<unsigned>(n);
        }
        else
        {
            return usage();
        }
        ++i;
    }

    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_handler = onSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A closed log pipe must not end the server.
    signal(SIGPIPE, SIG_IGN);

    RelayServer server(options, [](const std::string& line) { std::cout << line << std::endl; });
    if (!server.start())
    {
        std::cerr << "relay-server: cannot listen on " << options.bindAddress << " port "
                  << options.port << std::endl;
        return 1;
    }
    std::cout << "listening " << options.bindAddress << "|" << server.port() << std::endl;
    server.run(g_stop);
    server.stop();
    std::cout << "stopped" << std::endl;
    return 0;
}
