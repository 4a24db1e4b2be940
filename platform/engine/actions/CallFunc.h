#pragma once

#include "engine/actions/InstantAction.h"

namespace engine
{

// Calls a member function of a target object: without arguments, with the
// node that runs the action, or with that node and a data pointer. While
// the action runs it holds a reference on the target object.
class CallFunc : public InstantAction
{
public:
    static CallFunc* create(Object* target, SEL_CallFunc selector);
    static CallFunc* create(Object* target, SEL_CallFuncN selector);
    static CallFunc* create(Object* target, SEL_CallFuncND selector, void* data);
    ~CallFunc() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void holdTargets() override;
    void dropTargets() override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

    Object* getSelectorTarget() const { return m_selectorTarget; }
    void* getData() const { return m_data; }

    // Runs the call at once, outside any action update.
    void execute();

private:
    Object* m_selectorTarget = nullptr;
    SEL_CallFunc m_call = nullptr;
    SEL_CallFuncN m_callN = nullptr;
    SEL_CallFuncND m_callND = nullptr;
    void* m_data = nullptr;
    unsigned int m_holds = 0;
};

} // namespace engine
