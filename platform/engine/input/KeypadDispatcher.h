#pragma once

#include <cstddef>
#include <vector>

namespace engine
{

class KeypadDelegate;

// Delivers the device keys to every registered delegate, in the order of
// registration. Changes during a delivery apply as the touch dispatcher's
// do: additions from the next key on, removals at once.
class KeypadDispatcher
{
public:
    static KeypadDispatcher& getInstance();

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;
    std::size_t delegateCount() const;

    void dispatchBackKey();
    void dispatchMenuKey();

    static void forget(KeypadDelegate* delegate);

private:
    struct Entry
    {
        KeypadDelegate* delegate;
        bool removed;
    };

    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void dispatch(bool back);
    void flush();

    std::vector<Entry> m_entries;
    std::vector<Entry> m_toAdd;
    bool m_locked = false;
};

} // namespace engine
