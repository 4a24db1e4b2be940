/*
 * Keeps one process-wide relay address, set to the build's defaults at first use; the transports
 * read it when they start, so a later set does not move them.
 */
#include "RelaySetting.h"

#include "commonP2PFrameWork.h"

#include <cstdlib>

namespace
{
const char* const kRelayPortText = "61111";
} // namespace

RelaySetting& RelaySetting::getInstance()
{
    static RelaySetting instance;
    return instance;
}

RelaySetting::RelaySetting()
{
    reset();
}

void RelaySetting::set(const std::string& host, unsigned short port)
{
    m_host = host;
    m_port = port;
}

void RelaySetting::reset()
{
    m_host = GAME_RELAY_HOST;
    m_port = static_cast<unsigned short>(std::atoi(kRelayPortText));
}
