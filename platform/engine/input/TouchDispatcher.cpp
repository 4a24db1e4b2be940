/*
 * Keeps a ranked list of delegates and walks it for a touch phase, remembering per delegate which
 * touches it claimed so that moves and ends go back to the claimers. While a dispatch runs the
 * lists are locked: additions wait in m_toAdd, removals just set a flag, and new priorities wait
 * for the next sort. The outermost dispatch then unlocks and calls flush, which merges, deletes
 * and sorts. The handler records belong to the dispatcher, the delegates do not.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

#include <algorithm>
#include <cassert>

namespace engine
{

namespace
{
// True from the first getInstance until the destructor, so forget neither creates the dispatcher
// nor reaches it after static destruction.
bool g_alive = false;
}

TouchDispatcher& TouchDispatcher::getInstance()
{
    static TouchDispatcher dispatcher;
    g_alive = true;
    return dispatcher;
}

TouchDispatcher::~TouchDispatcher()
{
    g_alive = false;
    for (Handler* h : m_handlers)
        delete h;
    for (Handler* h : m_toAdd)
        delete h;
}

void TouchDispatcher::forget(TouchDelegate* delegate)
{
    if (g_alive)
        getInstance().removeDelegate(delegate);
}

// Removed records are skipped, so a delegate dropped during a dispatch can be added again before
// its old record is deleted.
TouchDispatcher::Handler* TouchDispatcher::find(const TouchDelegate* delegate) const
{
    for (Handler* h : m_handlers)
        if (h->delegate == delegate && !h->removed)
            return h;
    for (Handler* h : m_toAdd)
        if (h->delegate == delegate && !h->removed)
            return h;
    return nullptr;
}

void TouchDispatcher::sort()
{
    for (Handler* h : m_handlers)
    {
        // Rebuilt from the plain priority on each sort, so a lifted rank falls back once the
        // covering delegate is gone. A yielding delegate of priority 0 with a later covering one
        // of priority 5 gets rank 5; with a covering one of -1 it stays at 0.
        h->rank = h->priority;
        if (h->cover != TouchCover::YIELDS)
            continue;
        for (const Handler* above : m_handlers)
            if (above->cover == TouchCover::COVERS && !above->removed && above->order > h->order)
                h->rank = std::max(h->rank, above->priority);
    }
    std::stable_sort(m_handlers.begin(), m_handlers.end(),
                     [](const Handler* a, const Handler* b)
                     {
                         if (a->rank != b->rank)
                             return a->rank < b->rank;
                         bool aCovers = a->cover == TouchCover::COVERS;
                         bool bCovers = b->cover == TouchCover::COVERS;
                         // On equal rank covering delegates go first, which puts a yielding
                         // delegate lifted to the same rank behind them.
                         if (aCovers != bCovers)
                             return aCovers;
                         if (aCovers)
                             return a->order > b->order;
                         return a->order < b->order;
                     });
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches, TouchCover cover)
{
    assert(delegate != nullptr);
    if (find(delegate))
        return;
    Handler* h =
        new Handler{delegate, priority, swallowsTouches, cover, priority, m_nextOrder++, false, {}};
    if (m_locked)
        m_toAdd.push_back(h);
    else
    {
        m_handlers.push_back(h);
        sort();
    }
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate)
{
    Handler* h = find(delegate);
    if (!h)
        return;
    h->removed = true;
    // Does nothing while locked; the flagged record stays allocated because the running dispatch
    // still holds a pointer to it.
    flush();
}

void TouchDispatcher::removeAllDelegates()
{
    for (Handler* h : m_handlers)
        h->removed = true;
    for (Handler* h : m_toAdd)
        h->removed = true;
    flush();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate)
{
    Handler* h = find(delegate);
    if (!h)
        return;
    h->priority = priority;
    if (!m_locked)
        sort();
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const
{
    return find(delegate) != nullptr;
}

int TouchDispatcher::getPriority(const TouchDelegate* delegate) const
{
    Handler* h = find(delegate);
    assert(h != nullptr);
    return h->priority;
}

std::size_t TouchDispatcher::delegateCount() const
{
    return getDelegates().size();
}

std::vector<TouchDelegate*> TouchDispatcher::getDelegates() const
{
    std::vector<TouchDelegate*> out;
    for (Handler* h : m_handlers)
        if (!h->removed)
            out.push_back(h->delegate);
    for (Handler* h : m_toAdd)
        if (!h->removed)
            out.push_back(h->delegate);
    return out;
}

void TouchDispatcher::flush()
{
    if (m_locked)
        return;
    // Merged before the sweep, so a delegate both added and removed in one dispatch is deleted
    // here too.
    for (Handler* h : m_toAdd)
        m_handlers.push_back(h);
    m_toAdd.clear();
    for (std::size_t i = 0; i < m_handlers.size();)
    {
        if (m_handlers[i]->removed)
        {
            delete m_handlers[i];
            m_handlers.erase(m_handlers.begin() + i);
        }
        else
            ++i;
    }
    sort();
}

void TouchDispatcher::touchBegan(Touch* touch, TouchEvent* event)
{
    dispatch(BEGAN, touch, event);
}

void TouchDispatcher::touchMoved(Touch* touch, TouchEvent* event)
{
    dispatch(MOVED, touch, event);
}

void TouchDispatcher::touchEnded(Touch* touch, TouchEvent* event)
{
    dispatch(ENDED, touch, event);
}

void TouchDispatcher::touchCancelled(Touch* touch, TouchEvent* event)
{
    dispatch(CANCELLED, touch, event);
}

void TouchDispatcher::dispatch(Phase phase, Touch* touch, TouchEvent* event)
{
    assert(touch != nullptr);
    if (!m_dispatchEvents)
        return;
    // A nested dispatch (a handler injecting a touch) sees the same list.
    bool outer = !m_locked;
    m_locked = true;
    // Keeps the touch alive if a callback drops the last other reference.
    touch->retain();
    std::vector<Handler*> handlers = m_handlers;
    for (Handler* h : handlers)
    {
        if (h->removed)
            continue;
        bool claimed = false;
        if (phase == BEGAN)
        {
            claimed = h->delegate->onTouchBegan(touch, event);
            // A delegate that removed itself in the callback gets no claim, though its answer
            // still counts for swallowing below.
            if (claimed && !h->removed)
                h->claimed.insert(touch);
        }
        else if (h->claimed.count(touch))
        {
            claimed = true;
            if (phase == MOVED)
                h->delegate->onTouchMoved(touch, event);
            else
            {
                // The claim ends before the callback, so a nested move or end of this touch does
                // not reach the delegate again.
                h->claimed.erase(touch);
                if (phase == ENDED)
                    h->delegate->onTouchEnded(touch, event);
                else
                    h->delegate->onTouchCancelled(touch, event);
            }
        }
        if (claimed && h->swallows)
            break;
    }
    touch->release();
    if (outer)
    {
        // Unlocked first, because flush returns at once while the lock is set.
        m_locked = false;
        flush();
    }
}

} // namespace engine
