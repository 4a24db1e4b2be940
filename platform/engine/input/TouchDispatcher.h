#pragma once

#include <cstddef>
#include <set>
#include <vector>

namespace engine
{

class Touch;
class TouchDelegate;
class TouchEvent;

// How a delegate is ordered against the delegates registered before it.
enum class TouchCover
{
    // Equal priorities in the order of registration.
    NONE,
    // A popup that covers what was registered before it: it goes ahead of
    // the delegates of its own priority registered before it. Of two such
    // delegates of one priority the later goes first.
    COVERS,
    // Gives way to every covering delegate registered after it: it is
    // offered a touch only after that delegate, whatever their priorities.
    YIELDS
};

// Hands touches to targeted delegates in increasing order of priority
// number; equal priorities go in the order of registration, except where a
// covering delegate changes it (see TouchCover). A delegate that swallows
// and claims a touch keeps it from every delegate after it.
// Delegates added during a dispatch get touches from the next dispatch on;
// delegates removed during a dispatch get nothing more, not even the rest of
// that dispatch. The dispatcher holds no reference on its delegates.
class TouchDispatcher
{
public:
    static TouchDispatcher& getInstance();

    // A delegate that is already registered keeps its place.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches,
                             TouchCover cover = TouchCover::NONE);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);

    bool isRegistered(const TouchDelegate* delegate) const;
    int getPriority(const TouchDelegate* delegate) const;
    std::size_t delegateCount() const;
    // Delegates in the order they are offered touches.
    std::vector<TouchDelegate*> getDelegates() const;

    // While disabled (during a scene transition) touches are dropped.
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    void touchBegan(Touch* touch, TouchEvent* event);
    void touchMoved(Touch* touch, TouchEvent* event);
    void touchEnded(Touch* touch, TouchEvent* event);
    void touchCancelled(Touch* touch, TouchEvent* event);

    // Drops a delegate that is being destroyed, if the dispatcher exists.
    static void forget(TouchDelegate* delegate);

private:
    struct Handler
    {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        TouchCover cover;
        // The priority it is ordered by: a yielding delegate's is raised to
        // that of the covering delegates registered after it.
        int rank;
        unsigned long order;
        bool removed;
        std::set<Touch*> claimed;
    };
    enum Phase
    {
        BEGAN,
        MOVED,
        ENDED,
        CANCELLED
    };

    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void dispatch(Phase phase, Touch* touch, TouchEvent* event);
    Handler* find(const TouchDelegate* delegate) const;
    void sort();
    void flush();

    std::vector<Handler*> m_handlers;
    std::vector<Handler*> m_toAdd;
    bool m_locked = false;
    bool m_dispatchEvents = true;
    unsigned long m_nextOrder = 0;
};

} // namespace engine
