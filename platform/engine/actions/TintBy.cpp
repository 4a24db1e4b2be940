/*
 * Shifts a node's colour by signed channel amounts, measured from the colour it has at start.
 * update recomputes each channel from that stored colour, so startWithTarget must come first.
 */
#include "engine/actions/TintBy.h"

#include "engine/nodes/Node.h"

#include <algorithm>

namespace engine
{

namespace
{
// The sum is taken as int and clamped before narrowing, so it cannot wrap: 200 with delta 100
// gives 250 at t 0.5 and 255, not 44, at t 1.
uint8_t channel(uint8_t from, short delta, float t)
{
    int v = static_cast<int>(from + delta * t);
    return static_cast<uint8_t>(std::min(255, std::max(0, v)));
}
} // namespace

TintBy* TintBy::create(float duration, short dr, short dg, short db)
{
    TintBy* a = new TintBy;
    a->initWithDuration(duration);
    a->m_dr = dr;
    a->m_dg = dg;
    a->m_db = db;
    a->autorelease();
    return a;
}

void TintBy::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    m_from = target->getColor();
}

void TintBy::update(float t)
{
    if (!m_target)
        return;
    m_target->setColor(Color3B(channel(m_from.r, m_dr, t), channel(m_from.g, m_dg, t),
                               channel(m_from.b, m_db, t)));
}

TintBy* TintBy::clone() const
{
    return create(m_duration, m_dr, m_dg, m_db);
}

TintBy* TintBy::reverse() const
{
    return create(m_duration, static_cast<short>(-m_dr), static_cast<short>(-m_dg),
                  static_cast<short>(-m_db));
}

} // namespace engine
