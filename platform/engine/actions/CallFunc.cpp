/*
 * Calls a member function through whichever selector pointer was set at creation. The selector
 * target is counted in m_holds: the first hold retains it and the last drop releases it, so an
 * enclosing action's hold and the action's own hold while running share one reference. Before the
 * first hold the target is only a plain pointer.
 */
#include "engine/actions/CallFunc.h"

#include "engine/nodes/Node.h"

namespace engine
{

CallFunc* CallFunc::create(Object* target, SEL_CallFunc selector)
{
    CallFunc* a = new CallFunc;
    a->m_selectorTarget = target;
    a->m_call = selector;
    a->autorelease();
    return a;
}

CallFunc* CallFunc::create(Object* target, SEL_CallFuncN selector)
{
    CallFunc* a = new CallFunc;
    a->m_selectorTarget = target;
    a->m_callN = selector;
    a->autorelease();
    return a;
}

CallFunc* CallFunc::create(Object* target, SEL_CallFuncND selector, void* data)
{
    CallFunc* a = new CallFunc;
    a->m_selectorTarget = target;
    a->m_callND = selector;
    a->m_data = data;
    a->autorelease();
    return a;
}

CallFunc::~CallFunc()
{
    // However many holds are open, they stand for a single reference.
    if (m_holds > 0 && m_selectorTarget)
        m_selectorTarget->release();
}

void CallFunc::holdTargets()
{
    if (m_holds++ == 0 && m_selectorTarget)
        m_selectorTarget->retain();
}

void CallFunc::dropTargets()
{
    // A drop without a hold is ignored, so the unsigned counter cannot wrap below 0.
    if (m_holds == 0)
        return;
    if (--m_holds == 0 && m_selectorTarget)
        m_selectorTarget->release();
}

void CallFunc::startWithTarget(Node* target)
{
    InstantAction::startWithTarget(target);
    holdTargets();
}

void CallFunc::stop()
{
    // Read before the base stop clears m_target; a second stop then does not drop a hold that
    // belongs to an enclosing action.
    bool running = m_target != nullptr;
    InstantAction::stop();
    if (running)
        dropTargets();
}

void CallFunc::update(float)
{
    if (!m_target)
        return;
    execute();
}

void CallFunc::execute()
{
    if (!m_selectorTarget)
        return;
    // The call may stop this action; keep the object it calls alive.
    Object* object = m_selectorTarget;
    object->retain();
    // Copied before the call, since m_target may be cleared during it. The node is null when
    // execute runs outside a started action.
    Node* node = m_target;
    if (m_call)
        (object->*m_call)();
    else if (m_callN)
        (object->*m_callN)(node);
    else if (m_callND)
        (object->*m_callND)(node, m_data);
    object->release();
}

CallFunc* CallFunc::clone() const
{
    if (m_call)
        return create(m_selectorTarget, m_call);
    if (m_callN)
        return create(m_selectorTarget, m_callN);
    return create(m_selectorTarget, m_callND, m_data);
}

} // namespace engine
