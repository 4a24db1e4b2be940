#ifndef GAME_EVENT_CALLBACKBASE_H
#define GAME_EVENT_CALLBACKBASE_H

// A bound call taking one argument.
template <typename R, typename A> class CallbackBase
{
public:
    virtual ~CallbackBase() {}
    virtual bool operator==(const CallbackBase& other) const = 0;
    virtual R operator()(A arg) const = 0;
};

#endif
