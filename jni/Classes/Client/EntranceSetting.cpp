#include "EntranceSetting.h"

#include "WebCall.h"
#include "engine/base/Logger.h"

#include <cstdlib>

const char* const EntranceSetting::ENVIRONMENT_VARIABLE = "GAME_ENTRANCE_HOST";

EntranceSetting& EntranceSetting::getInstance()
{
    static EntranceSetting instance;
    return instance;
}

EntranceSetting::EntranceSetting()
{
    reset();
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
        engine::logWarning("entrance: %s is not a host, the build setting stays",
                           ENVIRONMENT_VARIABLE);
        return;
    }
    m_host = value;
}
