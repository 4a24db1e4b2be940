/*
 * Keeps one live element per target, with its actions in start order, and steps them on each
 * update. Removal during an update does not erase anything: it empties slots, marks elements dead
 * and parks references in m_dropped, so the pointers and indexes that update walks by stay valid.
 * The erasing and releasing is left to collect, which does nothing while m_updating is set.
 * Lookups by target go through find, which skips dead elements, so a target cleared during an
 * update can be given a fresh element.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/nodes/Node.h"

#include <cassert>

namespace engine
{

ActionManager& ActionManager::getInstance()
{
    static ActionManager manager;
    return manager;
}

// Actions are released without being stopped, both those in slots and those waiting in m_dropped.
ActionManager::~ActionManager()
{
    m_updating = false;
    for (Element* e : m_elements)
    {
        for (Action* a : e->actions)
            if (a)
                a->release();
        delete e;
    }
    m_elements.clear();
    for (Action* a : m_dropped)
        a->release();
}

ActionManager::Element* ActionManager::find(const Node* target) const
{
    for (Element* e : m_elements)
        if (e->target == target && !e->dead)
            return e;
    return nullptr;
}

// The paused argument counts only when the target has no live element yet; otherwise the pause
// state already set stays in force.
void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    assert(action != nullptr);
    assert(target != nullptr);
    Element* e = find(target);
    if (!e)
    {
        e = new Element{target, paused, false, {}};
        m_elements.push_back(e);
    }
    for (Action* a : e->actions)
        assert(a != action);
    action->retain();
    // Stored before it starts, so a lookup made from within startWithTarget already finds it.
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Empties the slot instead of erasing it, so indexes held by a running update still fit. The slot
// is cleared before stop is called, so a nested removal does not find the action again.
void ActionManager::drop(Element* e, std::size_t index, bool stop)
{
    Action* a = e->actions[index];
    if (!a)
        return;
    e->actions[index] = nullptr;
    if (stop)
        a->stop();
    // During an update this may be the very action whose step is still running, so its reference
    // waits for collect.
    if (m_updating)
        m_dropped.push_back(a);
    else
        a->release();
}

void ActionManager::removeAction(Action* action)
{
    for (Element* e : m_elements)
    {
        if (e->dead)
            continue;
        for (std::size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] == action)
            {
                drop(e, i, true);
                collect();
                return;
            }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* e = find(target);
    if (!e)
        return;
    // Removes the first action with this tag; later ones with the same tag keep running.
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag)
        {
            drop(e, i, true);
            break;
        }
    collect();
}

void ActionManager::removeAllActionsFromTarget(Node* target, bool stop)
{
    Element* e = find(target);
    if (!e)
        return;
    // Released only once the list is tidy: a release may destroy nodes,
    // whose own removal comes back here and may free this element.
    e->dead = true;
    for (Action*& slot : e->actions)
    {
        Action* a = slot;
        if (!a)
            continue;
        slot = nullptr;
        if (stop)
            a->stop();
        m_dropped.push_back(a);
    }
    collect();
}

void ActionManager::removeAllActions()
{
    // Releasing a target's actions may destroy other targets and change the
    // list: look for the next live target afresh each time.
    for (;;)
    {
        Element* next = nullptr;
        for (Element* e : m_elements)
            if (!e->dead)
            {
                next = e;
                break;
            }
        if (!next)
            return;
        removeAllActionsFromTarget(next->target, true);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    Element* e = find(target);
    if (e)
        for (Action* a : e->actions)
            if (a && a->getTag() == tag)
                return a;
    return nullptr;
}

unsigned int ActionManager::numberOfRunningActionsInTarget(const Node* target) const
{
    Element* e = find(target);
    unsigned int n = 0;
    if (e)
        for (Action* a : e->actions)
            if (a)
                ++n;
    return n;
}

// An element whose slots were emptied during an update still counts until collect erases it.
std::size_t ActionManager::numberOfTargets() const
{
    std::size_t n = 0;
    for (Element* e : m_elements)
        if (!e->dead)
            ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target)
{
    if (Element* e = find(target))
        e->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* e = find(target))
        e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt)
{
    assert(!m_updating);
    m_updating = true;
    // Only what runs now takes a step: actions started by this update wait
    // for the next one.
    std::vector<std::pair<Element*, std::size_t>> elements;
    // The sizes are recorded as well: if a target has two actions and the first adds a third, the
    // count stays 2.
    for (Element* e : m_elements)
        elements.emplace_back(e, e->actions.size());
    for (auto& entry : elements)
    {
        Element* e = entry.first;
        if (e->dead || e->paused)
            continue;
        Node* target = e->target;
        // Callbacks may remove or destroy the target, or stop any action.
        target->retain();
        std::size_t count = entry.second;
        // The flags are read again before each step, because the step before it may have removed
        // or paused the target.
        for (std::size_t i = 0; i < count && !e->dead && !e->paused; ++i)
        {
            Action* a = e->actions[i];
            if (!a)
                continue;
            a->step(dt);
            // The step may have dropped this action. The pointer is still good, as m_dropped holds
            // the reference, but the slot no longer matches and a second drop would release it
            // twice.
            if (!e->dead && e->actions[i] == a && a->isDone())
                drop(e, i, true);
        }
        // This may be the last reference. As m_updating is still set, a removal it causes leaves
        // the element in place.
        target->release();
    }
    m_updating = false;
    collect();
}

void ActionManager::collect()
{
    if (m_updating)
        return;
    std::vector<Action*> dropped;
    // Moved to a local list first, so a nested collect caused by a release below does not release
    // the same actions again.
    dropped.swap(m_dropped);
    for (std::size_t i = 0; i < m_elements.size();)
    {
        Element* e = m_elements[i];
        for (std::size_t j = 0; j < e->actions.size();)
        {
            if (e->actions[j])
                ++j;
            else
                e->actions.erase(e->actions.begin() + j);
        }
        if (e->dead || e->actions.empty())
        {
            for (Action* a : e->actions)
                dropped.push_back(a);
            delete e;
            m_elements.erase(m_elements.begin() + i);
        }
        else
            ++i;
    }
    // Releasing may destroy nodes, which come back here.
    for (Action* a : dropped)
        a->release();
}

} // namespace engine
