/*
 * Holds references that are to be dropped later, one entry per reference, so an object added twice
 * is released twice. Each object's m_pooled counts its entries here and moves in step with the
 * list.
 */
#include "engine/base/AutoreleasePool.h"

#include "engine/base/Object.h"

#include <algorithm>
#include <cassert>

namespace engine
{

AutoreleasePool& AutoreleasePool::getInstance()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Object* object)
{
    assert(object != nullptr);
    // Each entry needs a reference of its own to drop.
    assert(object->m_refCount > object->m_pooled);
    ++object->m_pooled;
    m_objects.push_back(object);
}

void AutoreleasePool::drain()
{
    std::vector<Object*> objects;
    // Destructors run by release() may add to m_objects; swapping first keeps the loop's vector
    // unchanged.
    objects.swap(m_objects);
    for (Object* object : objects)
    {
        // Must come before release(), because the destructor asserts that m_pooled is zero.
        --object->m_pooled;
        object->release();
    }
}

void AutoreleasePool::drainAll()
{
    while (!m_objects.empty())
        drain();
}

bool AutoreleasePool::contains(const Object* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace engine
