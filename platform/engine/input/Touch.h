#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine
{

// One finger on the screen. Locations in view space are design units
// measured from the top-left corner of the design area, y downwards; the
// plain locations are in the engine's coordinates, y upwards.
class Touch : public Object
{
public:
    Touch() = default;

    int getId() const { return m_id; }
    // Sets the id and the view location; the old one becomes the previous.
    void setTouchInfo(int id, float x, float y);

    Point getLocationInView() const { return m_point; }
    Point getPreviousLocationInView() const { return m_previous; }
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getDelta() const { return getLocation() - getPreviousLocation(); }

private:
    int m_id = 0;
    bool m_started = false;
    Point m_point;
    Point m_previous;
};

} // namespace engine
