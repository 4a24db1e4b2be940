#pragma once

#include <memory>

namespace engine
{

class Node;

// Base of every engine object: an intrusive reference count. A new object
// starts with one reference held by its creator; autorelease() hands that
// reference to the autorelease pool, which drops it at the end of the frame.
class Object
{
public:
    Object();
    virtual ~Object();

    // Takes one more reference.
    void retain();
    // Drops one reference; the object is deleted when none remain.
    void release();
    // Puts one reference into the pool: it is dropped when the pool drains.
    Object* autorelease();

    unsigned int retainCount() const { return m_refCount; }

    // True while the pool holds at least one reference of this object.
    bool isAutoreleased() const { return m_pooled > 0; }

    // The flag that weak links to this object share: true until the object
    // starts to be deleted. Made on first use.
    const std::shared_ptr<bool>& liveFlag();

private:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    friend class AutoreleasePool;

    void markDead();

    unsigned int m_refCount;
    unsigned int m_pooled;
    std::shared_ptr<bool> m_live;
};

// Member-function kinds that the engine calls back on an object.
typedef void (Object::*SEL_Schedule)(float);
typedef void (Object::*SEL_CallFunc)();
typedef void (Object::*SEL_CallFuncN)(Node*);
typedef void (Object::*SEL_CallFuncND)(Node*, void*);
typedef void (Object::*SEL_MenuHandler)(Object*);
typedef void (Object::*SEL_ControlHandler)(Object*, unsigned int);

} // namespace engine

// Turn a member function of a class derived from engine::Object into the
// matching callback kind.
#define SCHEDULE_SEL(_f) static_cast<engine::SEL_Schedule>(&_f)
#define CALLFUNC_SEL(_f) static_cast<engine::SEL_CallFunc>(&_f)
#define CALLFUNCN_SEL(_f) static_cast<engine::SEL_CallFuncN>(&_f)
#define CALLFUNCND_SEL(_f) static_cast<engine::SEL_CallFuncND>(&_f)
#define MENU_SEL(_f) static_cast<engine::SEL_MenuHandler>(&_f)
#define CONTROL_SEL(_f) static_cast<engine::SEL_ControlHandler>(&_f)
