#ifndef GAME_NETWORK_RELAYSETTING_H
#define GAME_NETWORK_RELAYSETTING_H

#include <string>

// Where the relay transports find the relay server: the build setting
// GAME_RELAY_HOST and port 61111 unless changed (a test points the transports
// at its own relay server this way).
class RelaySetting
{
public:
    static RelaySetting& getInstance();

    void set(const std::string& host, unsigned short port);
    // Back to the build setting.
    void reset();

    const std::string& host() const { return m_host; }
    unsigned short port() const { return m_port; }

private:
    RelaySetting();
    RelaySetting(const RelaySetting&) = delete;
    RelaySetting& operator=(const RelaySetting&) = delete;

    std::string m_host;
    unsigned short m_port;
};

#endif
