#pragma once

#include "peer/PluginInterface2.h"

namespace RakNet
{

// Routing plugin. Attached by the relay transports; it has no work to do, so
// it holds nothing and does nothing.
class Router2 : public PluginInterface2
{
public:
    static Router2* GetInstance();
    static void DestroyInstance(Router2* instance);
};

} // namespace RakNet
