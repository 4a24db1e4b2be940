/*
 * Gives a bound call value semantics: copying, comparing and invoking a handle all go through one
 * shared pointer to the call.
 */
#ifndef GAME_EVENT_CALLBACKHANDLER_H
#define GAME_EVENT_CALLBACKHANDLER_H

#include "CallbackBase.h"

#include <boost/shared_ptr.hpp>

// A shared handle on a bound call; copies share the call.
template <typename R, typename A> class CallbackHandler
{
public:
    typedef CallbackBase<R, A> Base;
    typedef boost::shared_ptr<Base> BasePtr;

    CallbackHandler() {}
    explicit CallbackHandler(const BasePtr& base)
        : m_callbackBase(base)
    {
    }

    bool operator==(const CallbackHandler& other) const
    {
        // Two empty handles are equal, an empty and a filled one differ; past this test both
        // pointers can be dereferenced.
        if (!m_callbackBase || !other.m_callbackBase)
        {
            return !m_callbackBase && !other.m_callbackBase;
        }
        return *m_callbackBase == *other.m_callbackBase;
    }
    bool operator!=(const CallbackHandler& other) const { return !(*this == other); }

    // Needs a filled handle, since the pointer is dereferenced directly.
    R operator()(A arg) const { return (*m_callbackBase)(arg); }

    BasePtr m_callbackBase;
};

#endif
