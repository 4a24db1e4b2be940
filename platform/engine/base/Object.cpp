#include "engine/base/Object.h"

#include "engine/base/AutoreleasePool.h"

#include <cassert>

namespace engine
{

Object::Object()
    : m_refCount(1)
    , m_pooled(0)
{
}

Object::~Object()
{
    // Deleting an object that the pool still holds would leave the pool with
    // a dangling entry.
    assert(m_pooled == 0);
    markDead();
}

void Object::retain()
{
    assert(m_refCount > 0);
    ++m_refCount;
}

void Object::release()
{
    assert(m_refCount > 0);
    --m_refCount;
    if (m_refCount == 0)
    {
        // Before the destructors run: what they free may look through a
        // weak link at this object.
        markDead();
        delete this;
    }
}

Object* Object::autorelease()
{
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

const std::shared_ptr<bool>& Object::liveFlag()
{
    if (!m_live)
        m_live = std::make_shared<bool>(true);
    return m_live;
}

void Object::markDead()
{
    if (m_live)
        *m_live = false;
}

} // namespace engine
