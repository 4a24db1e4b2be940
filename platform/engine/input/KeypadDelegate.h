#pragma once

namespace engine
{

// Receives the device keys (the Android back key).
class KeypadDelegate
{
public:
    virtual void onBackKey() {}
    virtual void onMenuKey() {}

protected:
    KeypadDelegate() = default;
    // A delegate going away leaves the dispatcher.
    virtual ~KeypadDelegate();
};

} // namespace engine
