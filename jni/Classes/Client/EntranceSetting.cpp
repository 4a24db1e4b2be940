/*
 * Holds the one entrance host of the process, starting from the build setting; readEnvironment
 * replaces it only with a value that WebCall accepts as a service host, and reset brings the build
 * setting back.
 */
#include "EntranceSetting.h"

#include "WebCall.h"
#include "engine/base/Logger.h"

#include <cstdlib>

#ifndef GAME_ENTRANCE_HOST
// Nothing answers here: a build without the setting calls no outside host.
#define GAME_ENTRANCE_HOST "127.0.0.1:9"
#endif
#ifndef GAME_ENTRANCE_KEY
#define GAME_ENTRANCE_KEY "q7#Tm2!xKv9$Lp4@"
#endif

const char* const EntranceSetting::ENVIRONMENT_VARIABLE = "GAME_ENTRANCE_HOST";

EntranceSetting& EntranceSetting::getInstance()
{
    // Built on the first call, with the host already set by the constructor.
    static EntranceSetting instance;
    return instance;
}

EntranceSetting::EntranceSetting()
{
    reset();
}

const char* EntranceSetting::key() const
{
    return GAME_ENTRANCE_KEY;
}

void EntranceSetting::set(const std::string& host)
{
    m_host = host;
}

void EntranceSetting::reset()
{
    m_host = GAME_ENTRANCE_HOST;
}

void EntranceSetting::readEnvironment()
{
    const char* value = std::getenv(ENVIRONMENT_VARIABLE);
    if (value == NULL)
    {
        return;
    }
    if (!WebCall::isServiceHost(value))
    {
        // The message names only the variable, so the refused text does not reach the log.
        engine::logWarning("entrance: %s is not a host, the build setting stays",
                           ENVIRONMENT_VARIABLE);
        return;
    }
    m_host = value;
}
