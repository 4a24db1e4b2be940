/*
 * Creates a new plugin per GetInstance call; the caller returns each through DestroyInstance.
 */
#include "peer/Router2.h"

namespace RakNet
{

Router2* Router2::GetInstance()
{
    return new Router2;
}

void Router2::DestroyInstance(Router2* instance)
{
    delete instance;
}

} // namespace RakNet
