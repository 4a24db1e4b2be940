#pragma once

#include <cstddef>
#include <vector>

namespace engine
{

class Object;

// The pool of references handed over by Object::autorelease(). The frame
// loop drains it once at the end of every frame.
class AutoreleasePool
{
public:
    static AutoreleasePool& getInstance();

    void addObject(Object* object);

    // Drops every reference the pool holds. Objects autoreleased while the
    // pool drains (by destructors) stay for the next drain.
    void drain();

    // Drains until the pool is empty.
    void drainAll();

    std::size_t size() const { return m_objects.size(); }
    bool contains(const Object* object) const;

private:
    AutoreleasePool() = default;
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    std::vector<Object*> m_objects;
};

} // namespace engine
