#pragma once

#include "engine/nodes/Node.h"

namespace engine
{

class Sprite;

// Shows part of a sprite: a bar growing from its midpoint along the change
// rate, or a radial sweep around the midpoint. Percentage 0 to 100.
class ProgressTimer : public Node
{
public:
    enum class Type
    {
        RADIAL,
        BAR
    };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    Sprite* getSprite() const { return m_sprite; }
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    void setMidpoint(const Point& midpoint) { m_midpoint = midpoint; }
    const Point& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Point& rate) { m_barChangeRate = rate; }
    const Point& getBarChangeRate() const { return m_barChangeRate; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }

    // The bar kind draws the shown part of its sprite's picture; the radial
    // kind is not drawn.
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    Sprite* m_sprite = nullptr;
    Type m_type = Type::RADIAL;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1, 1};
    float m_percentage = 0;
    bool m_reverse = false;
};

} // namespace engine
