#pragma once

#include <string>

namespace engine
{

// Something the application ticks once per rendered frame, before the
// director's main loop.
class Tickable
{
public:
    virtual std::string getName() const = 0;
    // Elapsed milliseconds; the frame loop always passes 16.
    virtual void tick(unsigned long elapsed) = 0;

protected:
    ~Tickable() = default;
};

} // namespace engine
