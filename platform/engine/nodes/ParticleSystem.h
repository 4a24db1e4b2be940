#pragma once

#include "engine/nodes/Node.h"

#include <string>
#include <vector>

namespace engine
{

class Texture2D;

// A particle emitter: while active (for its duration, or for ever with
// DURATION_INFINITY) it emits at its emission rate up to its total, and
// each particle lives its life (the variances are kept but not drawn on, so
// the count is deterministic). When it is no longer active and the last
// particle has died it has finished, and removes itself from its parent
// when told to. It runs while on stage.
// Drawn, each particle is a point (its texture, else a dot) that leaves the
// emitter in a fixed spread of directions around its angle, falls with the
// gravity, and turns from the start to the end colour and size over its
// life.
class ParticleSystem : public Node
{
public:
    static const float DURATION_INFINITY;
    static const float START_SIZE_EQUAL_TO_END_SIZE;

    // From a property-list file; a file that is missing or unreadable is
    // logged and gives a short default burst.
    static ParticleSystem* create(const std::string& plist);
    static ParticleSystem* createWithTotalParticles(unsigned int total);
    ~ParticleSystem() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt);
    void draw(Renderer& renderer, const DrawState& state) override;

    bool isActive() const { return m_active; }
    bool isFinished() const { return !m_active && m_particles.empty(); }
    unsigned int getParticleCount() const { return static_cast<unsigned int>(m_particles.size()); }
    void stopSystem() { m_active = false; }
    void resetSystem();
    void setAutoRemoveOnFinish(bool remove) { m_autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }

    unsigned int getTotalParticles() const { return m_total; }
    void setDuration(float d) { m_duration = d; }
    float getDuration() const { return m_duration; }
    void setGravity(const Point& g) { m_gravity = g; }
    const Point& getGravity() const { return m_gravity; }
    void setAngle(float a) { m_angle = a; }
    float getAngle() const { return m_angle; }
    void setAngleVar(float a) { m_angleVar = a; }
    void setSpeed(float s) { m_speed = s; }
    float getSpeed() const { return m_speed; }
    void setSpeedVar(float s) { m_speedVar = s; }
    void setRadialAccel(float a) { m_radialAccel = a; }
    float getRadialAccel() const { return m_radialAccel; }
    void setRadialAccelVar(float a) { m_radialAccelVar = a; }
    void setTangentialAccel(float a) { m_tangentialAccel = a; }
    float getTangentialAccel() const { return m_tangentialAccel; }
    void setTangentialAccelVar(float a) { m_tangentialAccelVar = a; }
    void setPosVar(const Point& v) { m_posVar = v; }
    const Point& getPosVar() const { return m_posVar; }
    void setLife(float l) { m_life = l; }
    float getLife() const { return m_life; }
    void setLifeVar(float l) { m_lifeVar = l; }
    float getLifeVar() const { return m_lifeVar; }
    void setStartSpin(float s) { m_startSpin = s; }
    void setStartSpinVar(float s) { m_startSpinVar = s; }
    void setEndSpin(float s) { m_endSpin = s; }
    void setEndSpinVar(float s) { m_endSpinVar = s; }
    float getEndSpinVar() const { return m_endSpinVar; }
    void setStartColor(const Color4F& c) { m_startColor = c; }
    const Color4F& getStartColor() const { return m_startColor; }
    void setStartColorVar(const Color4F& c) { m_startColorVar = c; }
    void setEndColor(const Color4F& c) { m_endColor = c; }
    const Color4F& getEndColor() const { return m_endColor; }
    void setEndColorVar(const Color4F& c) { m_endColorVar = c; }
    void setStartSize(float s) { m_startSize = s; }
    float getStartSize() const { return m_startSize; }
    void setStartSizeVar(float s) { m_startSizeVar = s; }
    void setEndSize(float s) { m_endSize = s; }
    float getEndSize() const { return m_endSize; }
    void setEmissionRate(float r) { m_emissionRate = r; }
    float getEmissionRate() const { return m_emissionRate; }
    void setBlendAdditive(bool additive) { m_additive = additive; }
    bool isBlendAdditive() const { return m_additive; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    const std::string& getFile() const { return m_file; }

private:
    struct Particle
    {
        double left;
        double age;
        unsigned int serial;
    };

    ParticleSystem() = default;
    bool loadFile(const std::string& plist);

    std::string m_file;
    unsigned int m_total = 0;
    float m_duration = DURATION_INFINITY;
    Point m_gravity;
    float m_angle = 0, m_angleVar = 0, m_speed = 0, m_speedVar = 0;
    float m_radialAccel = 0, m_radialAccelVar = 0, m_tangentialAccel = 0, m_tangentialAccelVar = 0;
    Point m_posVar;
    float m_life = 1, m_lifeVar = 0;
    float m_startSpin = 0, m_startSpinVar = 0, m_endSpin = 0, m_endSpinVar = 0;
    Color4F m_startColor, m_startColorVar, m_endColor, m_endColorVar;
    float m_startSize = 0, m_startSizeVar = 0, m_endSize = START_SIZE_EQUAL_TO_END_SIZE;
    float m_emissionRate = 0;
    bool m_additive = false;
    Texture2D* m_texture = nullptr;

    bool m_active = true;
    bool m_autoRemove = false;
    double m_elapsed = 0;
    double m_emitCounter = 0;
    unsigned int m_emitted = 0;
    std::vector<Particle> m_particles;
};

} // namespace engine
