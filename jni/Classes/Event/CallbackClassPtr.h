#ifndef GAME_EVENT_CALLBACKCLASSPTR_H
#define GAME_EVENT_CALLBACKCLASSPTR_H

#include "CallbackBase.h"

#include <typeinfo>

// A member function of C taking an E, called with an A. The object is not
// owned. The argument is converted unchecked: whoever files the call makes
// sure only an E reaches it.
template <typename C, typename R, typename E, typename A>
class CallbackClassPtr : public CallbackBase<R, A>
{
public:
    typedef R (C::*Method)(E);

    CallbackClassPtr(C* object, Method method)
        : m_object(object)
        , m_method(method)
    {
    }

    bool operator==(const CallbackBase<R, A>& other) const override
    {
        if (typeid(other) != typeid(*this))
        {
            return false;
        }
        const CallbackClassPtr& o = static_cast<const CallbackClassPtr&>(other);
        return o.m_object == m_object && o.m_method == m_method;
    }

    R operator()(A arg) const override { return (m_object->*m_method)(static_cast<E>(arg)); }

    C* m_object;
    Method m_method;
};

#endif
