#pragma once

#include "engine/input/KeypadDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/nodes/Node.h"

namespace engine
{

// A window-sized node that can take touches and the back key. With touches
// enabled it registers with the touch dispatcher while it is on stage (see
// registerWithTouchDispatcher); with the keypad enabled it gets the back key
// while on stage.
class Layer : public Node, public TouchDelegate, public KeypadDelegate
{
public:
    static Layer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // The registration made when touches are enabled: by default a targeted
    // delegate with the layer's touch priority and swallow flag.
    virtual void registerWithTouchDispatcher();

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows) { m_swallowsTouches = swallows; }
    bool isSwallowsTouches() const { return m_swallowsTouches; }

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

private:
    bool m_touchEnabled = false;
    int m_touchPriority = 0;
    bool m_swallowsTouches = false;
    bool m_keypadEnabled = false;
};

} // namespace engine
