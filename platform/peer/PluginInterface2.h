#pragma once

namespace RakNet
{

// Base of the objects a peer accepts through AttachPlugin. The peer keeps the
// pointer only to know what is attached; it never calls into a plugin and
// never frees it.
class PluginInterface2
{
public:
    virtual ~PluginInterface2() {}
};

} // namespace RakNet
