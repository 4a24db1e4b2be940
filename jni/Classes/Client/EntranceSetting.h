#ifndef GAME_CLIENT_ENTRANCESETTING_H
#define GAME_CLIENT_ENTRANCESETTING_H

#include <string>

// Where the session finds the entrance service, and the build settings it
// sends there. The host and the key are build settings
// (-DGAME_ENTRANCE_HOST="...", -DGAME_ENTRANCE_KEY="...", defaults in the
// source file). The key is a credential: it goes only into the entrance
// calls' bodies, never into a log line.
//
// The host stays the build setting unless changed: a test points it at its
// fake web service, a host program sets the environment value
// GAME_ENTRANCE_HOST, which the launch reads.
class EntranceSetting
{
public:
    static const char* const ENVIRONMENT_VARIABLE;

    static EntranceSetting& getInstance();

    void set(const std::string& host);
    // Back to the build setting.
    void reset();
    // Takes the environment value when it is set and a valid host; a
    // refused one is logged and leaves the setting.
    void readEnvironment();

    const std::string& host() const { return m_host; }
    const char* key() const;
    // Sent as plantForm and plantform, lang and langurage, vision.
    const char* platform() const { return "tavex"; }
    const char* language() const { return "zh"; }
    const char* version() const { return "1.1.1"; }

private:
    EntranceSetting();
    EntranceSetting(const EntranceSetting&) = delete;
    EntranceSetting& operator=(const EntranceSetting&) = delete;

    std::string m_host;
};

#endif
