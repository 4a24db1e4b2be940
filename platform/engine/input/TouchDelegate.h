#pragma once

namespace engine
{

class Touch;
class TouchEvent;

// Receives the touches it claims: a delegate that answers true to the
// beginning of a touch gets its moves and its end.
class TouchDelegate
{
public:
    virtual bool onTouchBegan(Touch*, TouchEvent*) { return false; }
    virtual void onTouchMoved(Touch*, TouchEvent*) {}
    virtual void onTouchEnded(Touch*, TouchEvent*) {}
    virtual void onTouchCancelled(Touch*, TouchEvent*) {}

protected:
    TouchDelegate() = default;
    // A delegate going away leaves the dispatcher.
    virtual ~TouchDelegate();
};

} // namespace engine
