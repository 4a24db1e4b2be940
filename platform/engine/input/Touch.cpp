/*
 * Keeps a finger's last two view positions and converts them to engine coordinates when asked.
 */
#include "engine/input/Touch.h"

#include "engine/app/Director.h"

namespace engine
{

void Touch::setTouchInfo(int id, float x, float y)
{
    m_id = id;
    // The first call has no earlier point, so both are equal and the delta is zero.
    m_previous = m_started ? m_point : Point(x, y);
    m_point = Point(x, y);
    m_started = true;
}

Point Touch::getLocation() const
{
    return Director::getInstance().convertToGL(m_point);
}

Point Touch::getPreviousLocation() const
{
    return Director::getInstance().convertToGL(m_previous);
}

} // namespace engine
