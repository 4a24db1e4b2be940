#pragma once

#include "engine/base/Object.h"

namespace engine
{

class Node;

// Something a node does over time. The action manager starts it with its
// target, steps it every frame while the target is on stage and stops it when
// it is done or removed.
class Action : public Object
{
public:
    Action() = default;

    virtual void startWithTarget(Node* target);
    // After stop the action no longer touches its target.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds of real time.
    virtual void step(float dt);
    // Shows the state at progress t, 0 to 1.
    virtual void update(float t);
    // A fresh copy that has not run, autoreleased.
    virtual Action* clone() const = 0;

    // Composite actions call these on their parts for as long as they run,
    // so that a call-back waiting its turn keeps its object alive.
    virtual void holdTargets() {}
    virtual void dropTargets() {}

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = -1;
};

} // namespace engine
