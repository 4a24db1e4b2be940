#ifndef GAME_CLIENT_ENTRANCESETTING_H
#define GAME_CLIENT_ENTRANCESETTING_H

#include <string>

// Build settings of the entrance service (-DGAME_ENTRANCE_HOST="...",
// -DGAME_ENTRANCE_KEY="..."): its host, with any path prefix, and the key
// sent with both entrance calls. The key is a credential: it goes only into
// the entrance calls' bodies, never into a log line.
#ifndef GAME_ENTRANCE_HOST
#define GAME_ENTRANCE_HOST "127.0.0.1:9"
#endif
#ifndef GAME_ENTRANCE_KEY
#define GAME_ENTRANCE_KEY "q7#Tm2!xKv9$Lp4@"
#endif

// Where the session finds the entrance service: the build setting unless
// changed (a test points it at its fake web service; a host program sets
// the environment value GAME_ENTRANCE_HOST, which the launch reads).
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
    const char* key() const { return GAME_ENTRANCE_KEY; }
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
