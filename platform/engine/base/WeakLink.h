#pragma once

#include "engine/base/Object.h"

#include <memory>

namespace engine
{

// A link to an object that does not keep it alive: get() gives null once
// the object has started to be deleted. For a pointer to a node that may go
// before the holder does (a page's menu, a dialog's screen, the target of a
// call-back that an answer or a box runs later).
template <class T>
class WeakLink
{
public:
    WeakLink() = default;
    explicit WeakLink(T* target) { reset(target); }

    WeakLink& operator=(T* target)
    {
        reset(target);
        return *this;
    }

    void reset(T* target = nullptr)
    {
        m_target = target;
        m_live = target ? static_cast<Object*>(target)->liveFlag() : std::shared_ptr<bool>();
    }

    T* get() const { return m_live && *m_live ? m_target : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_target = nullptr;
    std::shared_ptr<bool> m_live;
};

} // namespace engine
