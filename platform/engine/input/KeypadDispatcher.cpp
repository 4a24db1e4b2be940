/*
 * Passes key presses to registered delegates while letting them register and unregister from
 * inside their callbacks. During a delivery m_locked keeps m_entries from changing size: additions
 * wait in m_toAdd and removals only set a mark. flush() applies both once the outermost delivery
 * has ended.
 */
#include "engine/input/KeypadDispatcher.h"

#include "engine/input/KeypadDelegate.h"

#include <cassert>

namespace engine
{

namespace
{
// Tells forget() whether the dispatcher exists, so a delegate destroyed before its first use or
// after its destruction at exit does not touch it.
bool g_alive = false;
}

KeypadDispatcher& KeypadDispatcher::getInstance()
{
    static KeypadDispatcher dispatcher;
    g_alive = true;
    return dispatcher;
}

KeypadDispatcher::~KeypadDispatcher()
{
    g_alive = false;
}

void KeypadDispatcher::forget(KeypadDelegate* delegate)
{
    if (g_alive)
        getInstance().removeDelegate(delegate);
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate)
{
    assert(delegate != nullptr);
    // A delegate removed during this delivery does not count as registered, so it can be added
    // again and gets a fresh entry at the end.
    if (isRegistered(delegate))
        return;
    if (m_locked)
        m_toAdd.push_back(Entry{delegate, false});
    else
        m_entries.push_back(Entry{delegate, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate)
{
    for (Entry& e : m_entries)
        if (e.delegate == delegate)
            e.removed = true;
    for (Entry& e : m_toAdd)
        if (e.delegate == delegate)
            e.removed = true;
    // Does nothing during a delivery; the mark alone then keeps the delegate from being called,
    // even if it is deleted right away.
    flush();
}

void KeypadDispatcher::removeAllDelegates()
{
    for (Entry& e : m_entries)
        e.removed = true;
    for (Entry& e : m_toAdd)
        e.removed = true;
    flush();
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const
{
    for (const Entry& e : m_entries)
        if (e.delegate == delegate && !e.removed)
            return true;
    for (const Entry& e : m_toAdd)
        if (e.delegate == delegate && !e.removed)
            return true;
    return false;
}

std::size_t KeypadDispatcher::delegateCount() const
{
    std::size_t n = 0;
    for (const Entry& e : m_entries)
        n += e.removed ? 0 : 1;
    for (const Entry& e : m_toAdd)
        n += e.removed ? 0 : 1;
    return n;
}

void KeypadDispatcher::dispatchBackKey()
{
    dispatch(true);
}

void KeypadDispatcher::dispatchMenuKey()
{
    dispatch(false);
}

void KeypadDispatcher::dispatch(bool back)
{
    // A callback may dispatch another key. Only the outermost call unlocks, so the inner one
    // cannot erase entries the outer loop still indexes.
    bool outer = !m_locked;
    m_locked = true;
    // Indexes stay valid: nothing is erased while locked.
    std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (m_entries[i].removed)
            continue;
        KeypadDelegate* d = m_entries[i].delegate;
        if (back)
            d->onBackKey();
        else
            d->onMenuKey();
    }
    if (outer)
    {
        m_locked = false;
        flush();
    }
}

void KeypadDispatcher::flush()
{
    if (m_locked)
        return;
    // Entries removed while still waiting are moved too, then filtered out below; the order of
    // registration is kept.
    for (const Entry& e : m_toAdd)
        m_entries.push_back(e);
    m_toAdd.clear();
    std::vector<Entry> kept;
    for (const Entry& e : m_entries)
        if (!e.removed)
            kept.push_back(e);
    m_entries.swap(kept);
}

} // namespace engine
